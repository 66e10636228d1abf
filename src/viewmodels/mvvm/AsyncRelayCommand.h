#pragma once
// A command whose work finishes later (a picker, a scan on a worker). While a run is pending the
// command refuses another and reports itself not executable, so every button bound to it is
// disabled until the run calls its completion. UI thread only.
#include "viewmodels/mvvm/RelayCommand.h"

#include <functional>
#include <memory>

namespace kv {

class AsyncRelayCommand : public RelayCommand {
    Q_OBJECT
    Q_PROPERTY(bool isRunning READ IsRunning NOTIFY canExecuteChanged)
public:
    // Call once when the run has ended; later calls, and calls after the command is gone, do nothing.
    using Completion = std::function<void()>;
    using AsyncAction = std::function<void(const QVariant& parameter, Completion done)>;

    explicit AsyncRelayCommand(AsyncAction action, QObject* parent = nullptr);

    // Parameterless command.
    static AsyncRelayCommand* Create(QObject* parent, std::function<void(Completion done)> action);
    // Command whose parameter is an object of type T; any other parameter arrives as nullptr.
    template <class T>
    static AsyncRelayCommand* CreateWithObject(QObject* parent, std::function<void(T*, Completion done)> action)
    {
        return new AsyncRelayCommand(
            [action = std::move(action)](const QVariant& p, Completion done) {
                action(qobject_cast<T*>(p.value<QObject*>()), std::move(done));
            },
            parent);
    }

    bool IsRunning() const { return running_; }

signals:
    // A run has ended.
    void completed();

private:
    void Run(const QVariant& parameter);

    AsyncAction asyncAction_;
    bool running_ = false;
};

} // namespace kv
