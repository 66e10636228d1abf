#pragma once
// Observable base: every change carries the property's name, and the property's own NOTIFY
// signal follows so that QML bindings update.
#include <QObject>
#include <QPointer>
#include <QString>

#include <cmath>
#include <initializer_list>
#include <type_traits>
#include <utility>

namespace kv {

class ObservableObject : public QObject {
    Q_OBJECT
public:
    explicit ObservableObject(QObject* parent = nullptr);

signals:
    void propertyChanging(const QString& propertyName);
    void propertyChanged(const QString& propertyName);

protected:
    void OnPropertyChanging(const QString& propertyName);
    // Raises the generic signal, then the NOTIFY signal of the Q_PROPERTY of that name, if any.
    void OnPropertyChanged(const QString& propertyName);

    void RaisePropertyChanging(std::initializer_list<const char*> names);
    void RaisePropertyChanged(std::initializer_list<const char*> names);

    // Default equality of the property types: ordinal text where a null text differs from an
    // empty one, identity for objects, plain value equality for numbers with NaN equal to NaN.
    template <class T>
    static bool AreEqual(const T& a, const T& b)
    {
        if constexpr (std::is_floating_point_v<T>) {
            if (std::isnan(a) && std::isnan(b)) return true;
            return a == b;
        } else if constexpr (std::is_same_v<T, QString>) {
            return a.isNull() == b.isNull() && a == b;
        } else {
            return a == b;
        }
    }

    // The setter pattern: equal value -> nothing; else "changing" for the property and its
    // dependents, store, hook(old, new), "changed" for the property and its dependents.
    // The first name is the property itself.
    template <class T, class Hook>
    bool SetProperty(T& field, const T& value, std::initializer_list<const char*> names, Hook&& hook)
    {
        if (AreEqual(field, value)) return false;
        RaisePropertyChanging(names);
        T old = std::exchange(field, value);
        if constexpr (std::is_invocable_v<Hook, const T&, const T&>) {
            hook(old, field);
        } else {
            hook(field);
        }
        RaisePropertyChanged(names);
        return true;
    }

    template <class T>
    bool SetProperty(T& field, const T& value, std::initializer_list<const char*> names)
    {
        return SetProperty(field, value, names, [](const T&) {});
    }

private:
    void EmitNotifySignal(const QString& propertyName);
};

} // namespace kv
