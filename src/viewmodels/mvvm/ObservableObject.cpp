/*
 * Turns a property name into signals: first the generic one carrying the name, then the NOTIFY
 * signal looked up by that name in the meta-object. The Raise methods do this for several names,
 * in list order.
 */
#include "viewmodels/mvvm/ObservableObject.h"

#include <QMetaMethod>
#include <QMetaProperty>

namespace kv {

ObservableObject::ObservableObject(QObject* parent) : QObject(parent) {}

void ObservableObject::OnPropertyChanging(const QString& propertyName)
{
    emit propertyChanging(propertyName);
}

void ObservableObject::OnPropertyChanged(const QString& propertyName)
{
    emit propertyChanged(propertyName);
    EmitNotifySignal(propertyName);
}

void ObservableObject::RaisePropertyChanging(std::initializer_list<const char*> names)
{
    for (const char* name : names) OnPropertyChanging(QString::fromLatin1(name));
}

void ObservableObject::RaisePropertyChanged(std::initializer_list<const char*> names)
{
    for (const char* name : names) OnPropertyChanged(QString::fromLatin1(name));
}

void ObservableObject::EmitNotifySignal(const QString& propertyName)
{
    // An empty name reaches listeners of the generic signal only.
    if (propertyName.isEmpty()) return;
    // metaObject() is virtual, so properties declared in subclasses are found too.
    const QMetaObject* mo = metaObject();
    int index = mo->indexOfProperty(propertyName.toLatin1().constData());
    if (index < 0) return;
    QMetaMethod notify = mo->property(index).notifySignal();
    // Every NOTIFY signal of these classes is parameterless.
    if (notify.isValid() && notify.parameterCount() == 0) notify.invoke(this, Qt::DirectConnection);
}

} // namespace kv
