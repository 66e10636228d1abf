/*
 * Wraps a function and an optional predicate as an object that bindings can run. The factories
 * adapt simpler signatures to the QVariant one and leave the predicate empty.
 */
#include "viewmodels/mvvm/RelayCommand.h"

namespace kv {

RelayCommand::RelayCommand(Action action, Predicate canExecute, QObject* parent)
    : QObject(parent), action_(std::move(action)), canExecute_(std::move(canExecute))
{
}

RelayCommand* RelayCommand::Create(QObject* parent, std::function<void()> action)
{
    return new RelayCommand([action = std::move(action)](const QVariant&) { action(); }, {}, parent);
}

RelayCommand* RelayCommand::CreateWithText(QObject* parent, std::function<void(const QString&)> action)
{
    return new RelayCommand(
        [action = std::move(action)](const QVariant& p) { action(p.isNull() ? QString() : p.toString()); },
        {}, parent);
}

bool RelayCommand::canExecuteWith(const QVariant& parameter) const
{
    // An empty predicate means the command is allowed.
    return !canExecute_ || canExecute_(parameter);
}

void RelayCommand::execute(const QVariant& parameter)
{
    // Asked again here, so callers that ignored canExecute are refused too.
    if (!canExecuteWith(parameter)) return;
    if (action_) action_(parameter);
}

} // namespace kv
