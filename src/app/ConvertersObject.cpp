#include "app/ConvertersObject.h"

#include "app/App.h"
#include "app/ThemeObject.h"
#include "core/localisation/LocalizationService.h"
#include "viewmodels/converters/ValueConverters.h"

#include <array>

namespace kv {

namespace {

// The nine segment brushes in their QML form, built once: the meters ask for them on every level change.
const QVariant& SegmentBrushQml(SegmentBrush brush)
{
    static const std::array<QVariant, 9> values = [] {
        std::array<QVariant, 9> v;
        for (std::size_t i = 0; i < v.size(); ++i) v[i] = ThemeObject::ToQml(SegmentBrushValue(static_cast<SegmentBrush>(i)));
        return v;
    }();
    return values[static_cast<std::size_t>(brush)];
}


} // namespace

ConvertersObject::ConvertersObject(App* app, LocalizationService& localization, QObject* parent)
    : QObject(parent), app_(app), localization_(localization)
{
    if (app_) connect(app_, &App::requestedThemeVariantChanged, this, &ConvertersObject::requestedThemeVariantChanged);
}

ConvertersObject* ConvertersObject::create(QQmlEngine*, QJSEngine*)
{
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
    return kv::EqualsConverter(value, parameter);
}

double ConvertersObject::FloatToPercentageConverter(double value) const
{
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

QVariant ConvertersObject::LevelSegmentColorConverter(double level, const QVariant& parameter, const QString& variant) const
{
    const ThemeVariant v = variant == QLatin1String("Light") ? ThemeVariant::Light : ThemeVariant::Dark;
    return SegmentBrushQml(kv::LevelSegmentColorConverter(
        static_cast<float>(level), ParseSegmentParameter(parameter, kColorSegmentDefaultCount), v));
}

QVariantList ConvertersObject::LevelToRowDefinitionsConverter(double level) const
{
    const StarRows rows = kv::LevelToRowDefinitionsConverter(level);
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
    return kv::TranslationConverter(localization_, values);
}

} // namespace kv
