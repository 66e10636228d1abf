/*
 * Turns a view model's class name into a view item, with a text item as the fallback.
 */
#include "app/ViewLocator.h"

#include <QMetaType>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>

namespace kv {

QString ViewLocator::ViewTypeName(const QObject* data)
{
    return QString::fromLatin1(data->metaObject()->className()).replace(QLatin1String("ViewModel"), QLatin1String("View"));
}

bool ViewLocator::Match(const QObject* data) { return data && data->inherits("kv::ViewModelBase"); }

std::unique_ptr<QQuickItem> ViewLocator::Build(const QObject* data) const
{
    if (!data) return nullptr;
    const QString name = ViewTypeName(data);
    // The pointer type is looked up: kv::MixerViewModel asks for "kv::MixerView*". An unregistered
    // name gives an invalid type and falls through to the text.
    const QMetaType type = QMetaType::fromName((name + QLatin1Char('*')).toLatin1());
    if (const QMetaObject* mo = type.isValid() ? type.metaObject() : nullptr;
        mo && mo->inherits(&QQuickItem::staticMetaObject)) {
        // Needs an invokable constructor without arguments; otherwise the result is null and the
        // text is built. The inherits test above makes the static cast valid.
        if (QObject* view = mo->newInstance()) return std::unique_ptr<QQuickItem>(static_cast<QQuickItem*>(view));
    }
    QQmlComponent text(&engine_);
    text.setData("import QtQuick\nText {}\n", QUrl());
    auto item = std::unique_ptr<QQuickItem>(qobject_cast<QQuickItem*>(text.create()));
    if (item) item->setProperty("text", QStringLiteral("Not Found: ") + name);
    return item;
}

} // namespace kv
