/*
 * Reads QVariant inputs by their stored type and computes brushes, weights and texts from them.
 * The level segment converters come in pairs: the QVariant form runs SegmentLevel and
 * ParseSegmentParameter, then calls the typed form, which holds the arithmetic. The status line
 * converters recognise fixed prefixes and take the words to show from LocalizationService through
 * the Text helpers. The brush and prefix tables are built on first use and only read afterwards.
 */
#include "viewmodels/converters/ValueConverters.h"

#include "core/icons/IconRepository.h"
#include "core/localisation/LocalizationService.h"
#include "viewmodels/seams/Culture.h"

#include <QStringView>

#include <algorithm>
#include <array>

namespace kv {

namespace {

bool IsText(const QVariant& value) { return value.typeId() == QMetaType::QString; }

// The gradient line runs from (0, 0) to (1, 0), so the first colour lies at the left edge and the
// last at the right.
ThemeValue Gradient(quint32 top, quint32 middle, quint32 bottom)
{
    ThemeGradient g;
    g.StartX = 0;
    g.StartY = 0;
    g.EndX = 1;
    g.EndY = 0;
    g.Stops = {{0.0, top}, {0.5, middle}, {1.0, bottom}};
    return ThemeValue::FromGradient(g);
}

// The order must match SegmentBrush, whose values index this array: three lit brushes, three dim
// dark ones, three dim light ones, each group as green, yellow, red.
const std::array<ThemeValue, 9>& SegmentBrushes()
{
    static const std::array<ThemeValue, 9> brushes{
        Gradient(0xFF34D399, 0xFF10B981, 0xFF047857), // green lit
        Gradient(0xFFFDE047, 0xFFFBBF24, 0xFFD97706), // yellow lit
        Gradient(0xFFFCA5A5, 0xFFEF4444, 0xFFB91C1C), // red lit
        ThemeValue::FromBrush(0xFF0D261C),            // dim, dark variant
        ThemeValue::FromBrush(0xFF26200B),
        ThemeValue::FromBrush(0xFF2D0A0A),
        ThemeValue::FromBrush(0xFFD1FAE5),            // dim, light variant
        ThemeValue::FromBrush(0xFFFEF9C3),
        ThemeValue::FromBrush(0xFFFEE2E2),
    };
    return brushes;
}

bool StartsWith(const QString& text, QLatin1String prefix) { return text.startsWith(prefix, Qt::CaseInsensitive); }

bool IsNone(const QString& text) { return text.compare(QLatin1String("None"), Qt::CaseInsensitive) == 0; }

// An exact match: other Chinese language codes are not treated as Chinese here.
bool IsChinese(const QString& language) { return language == QLatin1String("zh-CN"); }

QString Text(const char* key, const QString& language)
{
    return QString::fromStdString(LocalizationService::ItemIn(key, language.toStdString()));
}

// The language's text of the key with {0} replaced by the value.
QString Text(const char* key, const QString& language, const QString& value)
{
    return QString::fromStdString(
        FormatText(LocalizationService::ItemIn(key, language.toStdString()), value.toStdString()));
}

} // namespace

// A null QString still counts as present, because its variant is valid and holds a text type.
bool IsConverterValuePresent(const QVariant& value)
{
    return value.isValid() && value.typeId() != QMetaType::Nullptr;
}

QString ConverterText(const QVariant& value)
{
    if (!IsConverterValuePresent(value)) return {};
    switch (value.typeId()) {
    case QMetaType::QString: return value.toString();
    // Spelled out because QVariant's own text for a bool is lower case.
    case QMetaType::Bool: return value.toBool() ? QStringLiteral("True") : QStringLiteral("False");
    case QMetaType::Double: return CultureNumberText(value.toDouble(), u"");
    case QMetaType::Float: return CultureNumberText(value.toFloat(), u"");
    default: return value.toString();
    }
}

// Comparing texts lets different types match: the integer 1 equals "1", and true equals "True" but
// not "true". Two absent values are not equal.
bool EqualsConverter(const QVariant& value, const QVariant& parameter)
{
    if (!IsConverterValuePresent(value) || !IsConverterValuePresent(parameter)) return false;
    return ConverterText(value) == ConverterText(parameter);
}

double FloatToPercentageConverter(const QVariant& value)
{
    if (value.typeId() != QMetaType::Float) return 0;
    // The product is rounded to single precision before it is widened, so 0.1f gives 10 and not
    // 10.000000149.
    return static_cast<double>(value.toFloat() * 100.0f);
}

QString IconNameToGeometryConverter(const QVariant& value, const QVariant& parameter)
{
    QString name;
    // The type decides, not the content: an empty text value still keeps the parameter from being
    // used.
    if (IsText(value)) name = value.toString();
    else if (IsText(parameter)) name = parameter.toString();
    // Held in a local because the string_view passed to Find points into its bytes.
    const QByteArray utf8 = name.toUtf8();
    const auto data = IconRepository::Find(std::string_view(utf8.constData(), static_cast<std::size_t>(utf8.size())));
    return data ? QString::fromUtf8(data->data(), static_cast<qsizetype>(data->size())) : QString();
}

// Integers fall under the default too, so an int 1 reads as level 0.
float SegmentLevel(const QVariant& value)
{
    switch (value.typeId()) {
    case QMetaType::Float: return value.toFloat();
    case QMetaType::Double: return static_cast<float>(value.toDouble());
    default: return 0.0f;
    }
}

// With a default of 8, "3" gives {3, 8} and "3,20" gives {3, 20}. The default stands only when
// there is no comma; an unreadable count after one becomes 0.
SegmentSlot ParseSegmentParameter(const QVariant& parameter, int defaultCount)
{
    SegmentSlot slot{0, defaultCount};
    if (!IsText(parameter)) return slot;
    const QString text = parameter.toString();
    const QStringView view(text);
    const qsizetype comma = view.indexOf(u',');
    if (comma < 0) {
        slot.Index = CultureParseInt(view).value_or(0);
        return slot;
    }
    // Parts after the second are ignored.
    const qsizetype next = view.indexOf(u',', comma + 1);
    slot.Index = CultureParseInt(view.left(comma)).value_or(0);
    // Without a second comma the length -1 takes the rest of the text. In "3,8,x" the commas are
    // at 1 and 3, so the length is 1 and the count is 8.
    slot.Count = CultureParseInt(view.mid(comma + 1, next < 0 ? -1 : next - comma - 1)).value_or(0);
    return slot;
}

// Lights one segment, not a filled bar. With 8 segments, level 0.5 lights segment 4 (0.5 to 0.625)
// but not segment 3, whose upper bound is excluded. A level above 1 lights none of them.
bool LevelPeakSegmentConverter(float level, SegmentSlot slot)
{
    if (level <= 0.01f) return false;
    // Float division: a count of 0 gives infinities or NaN, which light nothing.
    const float lo = static_cast<float>(slot.Index) / static_cast<float>(slot.Count);
    const float hi = static_cast<float>(slot.Index + 1) / static_cast<float>(slot.Count);
    // Without the inclusive top, a full level of 1.0 would light no segment.
    if (slot.Index == slot.Count - 1) return lo <= level && level <= hi;
    return lo <= level && level < hi;
}

bool LevelPeakSegmentConverter(const QVariant& value, const QVariant& parameter)
{
    return LevelPeakSegmentConverter(SegmentLevel(value), ParseSegmentParameter(parameter, kPeakSegmentDefaultCount));
}

const ThemeValue& SegmentBrushValue(SegmentBrush brush) { return SegmentBrushes()[static_cast<std::size_t>(brush)]; }

// Fills the bar up to the level. With 20 segments, 0 to 11 are green, 12 to 15 yellow and 16 to 19
// red; level 0.5 lights 0 to 9, since segment 10 starts at exactly 0.5.
SegmentBrush LevelSegmentColorConverter(float level, SegmentSlot slot, ThemeVariant variant)
{
    const float t = static_cast<float>(slot.Index) / static_cast<float>(slot.Count);
    const int zone = t >= 0.8f ? 2 : t >= 0.6f ? 1 : 0; // red, yellow, green
    if (level > t) return static_cast<SegmentBrush>(zone);
    // Offsets of the dim groups in SegmentBrush. An unlit yellow segment in the light variant
    // gives 6 + 1 = 7, YellowDimLight.
    const int dim = variant == ThemeVariant::Light ? 6 : 3;
    return static_cast<SegmentBrush>(dim + zone);
}

SegmentBrush LevelSegmentColorConverter(const QVariant& value, const QVariant& parameter, ThemeVariant variant)
{
    return LevelSegmentColorConverter(SegmentLevel(value), ParseSegmentParameter(parameter, kColorSegmentDefaultCount),
                                      variant);
}

double ConverterNumber(const QVariant& value)
{
    switch (value.typeId()) {
    case QMetaType::Float: return static_cast<double>(value.toFloat());
    case QMetaType::Double: return value.toDouble();
    default: return 0.0;
    }
}

// Level 0.25 gives 0.75 above and 0.25 below. The floor of 0.001 keeps both weights positive at
// the ends: level 1 gives 0.001 and 1.
StarRows LevelToRowDefinitionsConverter(double level)
{
    // NaN reads as silence rather than reaching the layout.
    const double l = level > 0 ? std::min(level, 1.0) : 0.0;
    return {std::max(1.0 - l, 0.001), std::max(l, 0.001)};
}

PlayheadWeights PlayProgressToColumnDefinitionsConverter(double progress) { return PlayheadColumnWeights(progress); }

QString LocalizedPageNameConverter(const QVariantList& values)
{
    if (values.isEmpty()) return {};
    const QString name = ConverterText(values[0]);
    const QString language = values.size() >= 2 ? ConverterText(values[1]) : QStringLiteral("en");
    // A name such as "Page Intro" passes this test but does not parse as a number, so it falls
    // through and is returned as it stands.
    if (name.size() > 4 && StartsWith(name, QLatin1String("Page "))) {
        if (const auto number = CultureParseInt(QStringView(name).mid(5)))
            return Text("page_name_numbered", language, QString::number(*number));
    }
    return name;
}

// Returns a QVariant so that a value it does not translate keeps its type. "Cued: None" takes the
// key label_cued_none, while "Cued: Intro" puts "Intro" into label_cued.
QVariant NowPlayingDisplayConverter(const QVariant& value, const QString& language)
{
    if (!IsChinese(language) || !IsText(value)) return value;
    const QString text = value.toString();
    const auto rest = [&](QLatin1String prefix) { return text.mid(prefix.size()).trimmed(); };
    if (const QLatin1String p("Now Playing:"); StartsWith(text, p)) {
        const QString r = rest(p);
        return IsNone(r) ? Text("label_now_playing_none", language) : Text("label_now_playing", language, r);
    }
    if (const QLatin1String p("Cued:"); StartsWith(text, p)) {
        const QString r = rest(p);
        return IsNone(r) ? Text("label_cued_none", language) : Text("label_cued", language, r);
    }
    // A scheduled line has no separate wording for "None"; whatever follows the prefix is
    // inserted.
    if (const QLatin1String p("Scheduled:"); StartsWith(text, p)) return Text("label_scheduled", language, rest(p));
    return value;
}

QString NowPlayingHeaderConverter(const QVariant& value, const QString& language)
{
    if (IsText(value)) {
        const QString text = value.toString();
        if (StartsWith(text, QLatin1String("Cued:"))) return Text("now_playing_header_cued", language);
        if (StartsWith(text, QLatin1String("Scheduled:")))
            return Text("now_playing_header_scheduled", language);
    }
    // Reached by values that are not text and by lines with neither prefix, so "playing" is the
    // fallback.
    return Text("now_playing_header_playing", language);
}

QString NowPlayingTitleConverter(const QVariant& value, const QString& language)
{
    const QString none = Text("now_playing_title_none", language);
    if (!IsText(value)) return none;
    QString title = value.toString();
    // The Chinese prefixes, with full-width and ASCII colon, let a line that is already translated
    // lose its prefix as well.
    static const std::array<QString, 5> prefixes{QStringLiteral("Now Playing:"), QStringLiteral("Cued:"),
                                                 QStringLiteral("Scheduled:"), QStringLiteral("当前播放："),
                                                 QStringLiteral("当前播放:")};
    for (const QString& prefix : prefixes) {
        if (title.startsWith(prefix, Qt::CaseInsensitive)) {
            title = title.mid(prefix.size()).trimmed();
            // One prefix at most is removed, so a title that itself begins with "Cued:" keeps
            // those words.
            break;
        }
    }
    return IsNone(title) ? none : title;
}

QString TranslationConverter(const LocalizationService& localization, const QVariantList& values)
{
    if (values.isEmpty()) return {};
    // Named so that the bytes outlive the string_view made from them; further values are not read.
    const QByteArray key = ConverterText(values[0]).toUtf8();
    return QString::fromStdString(localization.Item(std::string_view(key.constData(), static_cast<std::size_t>(key.size()))));
}

quint32 MonitorModeColorConverter(const QVariant& value)
{
    // The type is checked first because toBool would also accept numbers and texts.
    return value.typeId() == QMetaType::Bool && value.toBool() ? 0xFFEA580C : 0xFF3F3F46;
}

Qt::CursorShape SortModeCursorConverter(const QVariant& value)
{
    return value.typeId() == QMetaType::Bool && value.toBool() ? Qt::PointingHandCursor : Qt::ArrowCursor;
}

} // namespace kv
