/*
 * Exposes the converter functions of the kv namespace to QML as methods of one singleton. Most
 * methods forward to the free function of the same name and adapt types on the way: doubles are
 * narrowed to float, small structs become lists, and colours become QColor. Two things hold state:
 * the theme variant, read from the App and re-announced when it changes, and a set of brush values
 * cached on the script engine.
 */
#include "app/ConvertersObject.h"

#include "app/App.h"
#include "app/ThemeObject.h"
#include "core/localisation/LocalizationService.h"
#include "viewmodels/converters/ValueConverters.h"

#include <QJSEngine>

#include <array>

namespace kv {

namespace {

// Lives as a child of its engine, so the values go with it.
class SegmentBrushCache : public QObject {
public:
    // One slot per SegmentBrush value, indexed by the enumerator's number, so the valid range is 0
    // to 8. A tenth brush needs a larger array.
    std::array<QJSValue, 9> values;
};

} // namespace

QJSValue ConvertersObject::SegmentBrushScript(QJSEngine& engine, SegmentBrush brush)
{
    static const QString name = QStringLiteral("kvSegmentBrushes");
    // The cache class has no Q_OBJECT, so it is found by object name and cast statically. No other
    // direct child of the engine may carry this name.
    auto* cache = static_cast<SegmentBrushCache*>(engine.findChild<QObject*>(name, Qt::FindDirectChildrenOnly));
    if (!cache) {
        cache = new SegmentBrushCache;
        cache->setObjectName(name);
        // A QJSValue belongs to the engine that made it, which is why the cache hangs on the
        // engine and is not a static: a second engine builds its own nine.
        cache->setParent(&engine);
        for (std::size_t i = 0; i < cache->values.size(); ++i)
            cache->values[i] = engine.toScriptValue(ThemeObject::ToQml(SegmentBrushValue(static_cast<SegmentBrush>(i))));
    }
    return cache->values[static_cast<std::size_t>(brush)];
}

// The reverse of RequestedThemeVariant(). The match is case-sensitive, so "dark" gives Default, as
// does an unknown or empty name.
ThemeVariant ConvertersObject::VariantFromName(const QString& name)
{
    if (name == QLatin1String("Light")) return ThemeVariant::Light;
    if (name == QLatin1String("Dark")) return ThemeVariant::Dark;
    return ThemeVariant::Default;
}

// Neither the app nor the localization service is owned, so both must outlive this object. The app
// may be null; the variant then stays "Default".
ConvertersObject::ConvertersObject(App* app, LocalizationService& localization, QObject* parent)
    : QObject(parent), app_(app), localization_(localization)
{
    if (app_) connect(app_, &App::requestedThemeVariantChanged, this, &ConvertersObject::requestedThemeVariantChanged);
}

ConvertersObject* ConvertersObject::create(QQmlEngine*, QJSEngine*)
{
    // Called by the QML engine for the singleton; the object has no parent here, and the engine
    // takes ownership.
    return new ConvertersObject(App::Current(), LocalizationService::Instance());
}

QString ConvertersObject::RequestedThemeVariant() const
{
    switch (app_ ? app_->RequestedThemeVariant() : ThemeVariant::Default) {
    case ThemeVariant::Light: return QStringLiteral("Light");
    case ThemeVariant::Dark: return QStringLiteral("Dark");
    case ThemeVariant::Default: break;
    }
    return QStringLiteral("Default");
}

bool ConvertersObject::EqualsConverter(const QVariant& value, const QVariant& parameter) const
{
    // The kv:: prefix matters throughout these forwarders: where the parameters match, an
    // unqualified name would find the member itself and recurse without end.
    return kv::EqualsConverter(value, parameter);
}

double ConvertersObject::FloatToPercentageConverter(double value) const
{
    // Narrowed before it is wrapped, so the converter finds a float in the variant and not a
    // double.
    return kv::FloatToPercentageConverter(QVariant(static_cast<float>(value)));
}

QString ConvertersObject::IconNameToGeometryConverter(const QVariant& value, const QVariant& parameter) const
{
    return kv::IconNameToGeometryConverter(value, parameter);
}

bool ConvertersObject::LevelPeakSegmentConverter(double level, const QVariant& parameter) const
{
    return kv::LevelPeakSegmentConverter(static_cast<float>(level), ParseSegmentParameter(parameter, kPeakSegmentDefaultCount));
}

QJSValue ConvertersObject::LevelSegmentColorConverter(double level, const QVariant& parameter, const QString& variant) const
{
    // Null when this object does not belong to an engine, for instance when C++ constructs it
    // directly; the caller then gets undefined.
    QJSEngine* engine = qjsEngine(this);
    if (!engine) return {};
    // The float level, the parsed segment parameter and the variant select one of nine brushes,
    // and the cached script value for it is returned, so a meter update builds no new brush
    // object.
    return SegmentBrushScript(*engine, kv::LevelSegmentColorConverter(static_cast<float>(level),
                                                                      ParseSegmentParameter(parameter, kColorSegmentDefaultCount),
                                                                      VariantFromName(variant)));
}

QVariantList ConvertersObject::LevelToRowDefinitionsConverter(double level) const
{
    const StarRows rows = kv::LevelToRowDefinitionsConverter(level);
    // The order is the contract: QML reads index 0 as the top weight and index 1 as the bottom
    // one.
    return {rows.Top, rows.Bottom};
}

QVariantList ConvertersObject::PlayProgressToColumnDefinitionsConverter(double progress) const
{
    const PlayheadWeights columns = kv::PlayProgressToColumnDefinitionsConverter(progress);
    return {columns.Played, columns.Rest};
}

QString ConvertersObject::LocalizedPageNameConverter(const QVariantList& values) const
{
    return kv::LocalizedPageNameConverter(values);
}

QColor ConvertersObject::MonitorModeColorConverter(const QVariant& value) const
{
    return QColor::fromRgba(kv::MonitorModeColorConverter(value));
}

QVariant ConvertersObject::NowPlayingDisplayConverter(const QVariant& value, const QString& language) const
{
    // The language is an argument so that a binding naming it runs again when the language
    // changes, even if the value stays the same.
    return kv::NowPlayingDisplayConverter(value, language);
}

QString ConvertersObject::NowPlayingHeaderConverter(const QVariant& value, const QString& language) const
{
    return kv::NowPlayingHeaderConverter(value, language);
}

QString ConvertersObject::NowPlayingTitleConverter(const QVariant& value, const QString& language) const
{
    return kv::NowPlayingTitleConverter(value, language);
}

int ConvertersObject::SortModeCursorConverter(const QVariant& value) const { return kv::SortModeCursorConverter(value); }

QString ConvertersObject::TranslationConverter(const QVariantList& values) const
{
    // Uses the service given to the constructor, so an instance built with another service
    // translates through that one.
    return kv::TranslationConverter(localization_, values);
}

} // namespace kv
