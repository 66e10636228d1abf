/*
 * Publishes theme resources to QML as a property map. Construction creates the catalogue's keys,
 * fills in the values already known and then follows valueChanged, so each later change passes
 * through Refresh and ToQml into the map.
 */
#include "app/ThemeObject.h"

#include "controls/AttachedServices.h"
#include "viewmodels/themes/ThemeDictionary.h"
#include "viewmodels/themes/ThemeService.h"

#include <QColor>
#include <QPointF>
#include <QQmlEngine>
#include <QVariantList>
#include <QVariantMap>

namespace kv {

ThemeObject::ThemeObject(ThemeResources& resources, QObject* parent)
    : QQmlPropertyMap(this, parent), resources_(resources)
{
    // Keys are created with an invalid value first, so QML can bind to them before a theme
    // supplies one.
    for (const QString& key : ThemeCatalogue::Get().Keys()) insert(key, QVariant());
    for (const QString& key : resources_.Keys()) Refresh(key);
    connect(&resources_, &ThemeResources::valueChanged, this, &ThemeObject::Refresh);
}

ThemeObject* ThemeObject::create(QQmlEngine* qmlEngine, QJSEngine*)
{
    // The resources of the application whose services the engine carries; an engine without one sees
    // keys without values.
    static ThemeResources none;
    // ThemeObject keeps a reference to the resources, which is why the fallback above is static
    // and not a local that would dangle.
    const UiServices* services = AttachedUiServices(qmlEngine);
    return new ThemeObject(services && services->Themes ? services->Themes->Resources() : none);
}

QVariant ThemeObject::ToQml(const ThemeValue& value)
{
    switch (value.Kind) {
    case ThemeKind::SolidColorBrush:
    // fromRgba keeps the alpha channel, so translucent colours stay translucent.
    case ThemeKind::Color: return QColor::fromRgba(value.Color);
    case ThemeKind::Double: return value.Number;
    case ThemeKind::Bool: return value.Flag;
    case ThemeKind::String:
    case ThemeKind::BoxShadows: return value.Text;
    case ThemeKind::LinearGradientBrush: {
        const ThemeGradient& g = value.Gradient;
        QVariantList stops;
        for (const ThemeGradientStop& s : g.Stops)
            stops.append(QVariantMap{{QStringLiteral("position"), s.Offset},
                                     {QStringLiteral("color"), QColor::fromRgba(s.Color)}});
        return QVariantMap{{QStringLiteral("start"), QPointF(g.StartX, g.StartY)},
                           {QStringLiteral("end"), QPointF(g.EndX, g.EndY)},
                           {QStringLiteral("absolute"), g.IsAbsolute},
                           {QStringLiteral("stops"), stops}};
    }
    }
    // A kind outside the cases gives an invalid variant, which QML sees as undefined.
    return {};
}

// The map stores what this returns after a write from QML; returning the present value discards
// the write.
QVariant ThemeObject::updateValue(const QString& key, const QVariant&) { return value(key); }

void ThemeObject::Refresh(const QString& key)
{
    // A key for which the resources hold no value keeps its last one in the map.
    if (const auto v = resources_.Value(key)) insert(key, ToQml(*v));
}

} // namespace kv
