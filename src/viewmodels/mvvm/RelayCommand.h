#pragma once
// A command object for bindings: execute(parameter) runs the action when canExecute allows it.
#include <QObject>
#include <QString>
#include <QVariant>

#include <functional>

namespace kv {

class RelayCommand : public QObject {
    Q_OBJECT
    Q_PROPERTY(bool canExecute READ canExecute NOTIFY canExecuteChanged)
public:
    using Action = std::function<void(const QVariant&)>;
    using Predicate = std::function<bool(const QVariant&)>;

    explicit RelayCommand(Action action, Predicate canExecute = {}, QObject* parent = nullptr);

    // Parameterless command.
    static RelayCommand* Create(QObject* parent, std::function<void()> action);
    // Command whose parameter is a text (a language code, a group letter).
    static RelayCommand* CreateWithText(QObject* parent, std::function<void(const QString&)> action);
    // Command whose parameter is an object of type T; any other parameter arrives as nullptr.
    template <class T>
    static RelayCommand* CreateWithObject(QObject* parent, std::function<void(T*)> action)
    {
        return new RelayCommand(
            [action = std::move(action)](const QVariant& p) { action(qobject_cast<T*>(p.value<QObject*>())); },
            {}, parent);
    }

    bool canExecute() const { return canExecuteWith(QVariant()); }
    Q_INVOKABLE bool canExecuteWith(const QVariant& parameter) const;
    Q_INVOKABLE void execute(const QVariant& parameter = QVariant());

    void NotifyCanExecuteChanged() { emit canExecuteChanged(); }

signals:
    void canExecuteChanged();

private:
    Action action_;
    Predicate canExecute_;
};

} // namespace kv
