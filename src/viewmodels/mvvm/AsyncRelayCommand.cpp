/*
 * Run raises running_ and hands the action a completion that lowers it again. The predicate given
 * to the base reads that flag, so execute turns calls away in between.
 */
#include "viewmodels/mvvm/AsyncRelayCommand.h"

#include <QPointer>

namespace kv {

AsyncRelayCommand::AsyncRelayCommand(AsyncAction action, QObject* parent)
    : RelayCommand([this](const QVariant& p) { Run(p); }, [this](const QVariant&) { return !running_; }, parent),
      asyncAction_(std::move(action))
{
}

AsyncRelayCommand* AsyncRelayCommand::Create(QObject* parent, std::function<void(Completion done)> action)
{
    return new AsyncRelayCommand([action = std::move(action)](const QVariant&, Completion done) { action(std::move(done)); },
                                 parent);
}

void AsyncRelayCommand::Run(const QVariant& parameter)
{
    running_ = true;
    NotifyCanExecuteChanged();
    auto finished = std::make_shared<bool>(false);
    // All copies share `finished`, so only the first call counts; `self` turns null with the
    // command.
    Completion done = [self = QPointer<AsyncRelayCommand>(this), finished] {
        if (*finished || !self) return;
        *finished = true;
        // Lowered before the signals, so a slot may already execute again.
        self->running_ = false;
        self->NotifyCanExecuteChanged();
        emit self->completed();
    };
    if (asyncAction_) asyncAction_(parameter, done);
    else done();
}

} // namespace kv
