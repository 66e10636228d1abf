#pragma once
// `Theme` in QML: one object with a property for every theme key, present from start-up (undefined until
// a value arrives), so a binding to a key that only a later theme defines still updates.
#include "viewmodels/themes/ThemeResources.h"

#include <QQmlPropertyMap>
#include <QVariant>
#include <QtQml/qqmlregistration.h>

class QQmlEngine;
class QJSEngine;

namespace kv {

class ThemeObject : public QQmlPropertyMap {
    Q_OBJECT
    QML_NAMED_ELEMENT(Theme)
    QML_SINGLETON

public:
    explicit ThemeObject(ThemeResources& resources, QObject* parent = nullptr);

    static ThemeObject* create(QQmlEngine* qmlEngine, QJSEngine* jsEngine);

    // The resources whose keys this object carries.
    const ThemeResources& Resources() const { return resources_; }

    // Brushes and colours become colours, gradients a map {start, end, absolute, stops: [{position, color}]},
    // box shadows their text.
    static QVariant ToQml(const ThemeValue& value);

protected:
    // Windows only read the theme.
    QVariant updateValue(const QString& key, const QVariant& input) override;

private:
    void Refresh(const QString& key);

    ThemeResources& resources_;
};

} // namespace kv
