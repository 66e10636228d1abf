/*
 * Formats and parses numbers with the symbols of one locale. The installed culture sits in a
 * single optional behind a mutex; functions that are given no culture take a copy of it through
 * UiCulture and go on as if it had been passed in. Formatting turns the locale into NumberSymbols
 * and the format into UTF-8, then leaves the text to FormatNumber or FormatComposite. Parsing
 * tries plain ASCII digits first and asks the locale only when those do not cover the whole text.
 */
#include "viewmodels/seams/Culture.h"

#include <QByteArray>

#include <algorithm>
#include <climits>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

namespace kv {

namespace {
std::mutex g_mutex;
// Guarded by g_mutex. Empty means nothing is installed, and the system's locale is then looked up
// on each call rather than stored here.
std::optional<QLocale> g_culture;
} // namespace

QLocale UiCulture()
{
    std::lock_guard lock(g_mutex);
    // The result is a copy made under the lock, so a caller keeps one consistent culture even if
    // another is installed meanwhile.
    return g_culture ? *g_culture : QLocale::system();
}

QLocale ProcessCulture::Locale() const { return UiCulture(); }

void InstallUiCulture(std::optional<QLocale> culture)
{
    std::lock_guard lock(g_mutex);
    g_culture = std::move(culture);
}

NumberSymbols UiNumberSymbols() { return CultureNumberSymbols(UiCulture()); }

NumberSymbols CultureNumberSymbols(const QLocale& culture)
{
    NumberSymbols symbols;
    symbols.DecimalPoint = culture.decimalPoint().toStdString();
    symbols.GroupSeparator = culture.groupSeparator().toStdString();
    symbols.NegativeSign = culture.negativeSign().toStdString();
    symbols.PercentSymbol = culture.percent().toStdString();
    // The culture's percent layout is not known here; the sign follows the number directly.
    symbols.PercentSpace = false;
    symbols.PositiveInfinity = "\u221E";
    // Built from the culture's own minus, so it must come after NegativeSign is set.
    symbols.NegativeInfinity = symbols.NegativeSign + "\u221E";
    return symbols;
}

QString CultureFixedDecimal(double value, int decimals) { return CultureFixedDecimal(value, decimals, UiCulture()); }

QString CultureFixedDecimal(double value, int decimals, const QLocale& culture)
{
    // The precision becomes part of the specifier: 2 gives "F2", while -1 is clamped to "F0" and
    // 120 to "F99".
    return CultureNumberText(value, QString(QLatin1Char('F') + QString::number(std::clamp(decimals, 0, 99))), culture);
}

namespace {
// Shared by the double and float overloads. T stays as it came, so a float is not widened before
// it reaches the formatter.
template <class T>
QString cultureNumberText(T value, QStringView format, const QLocale& culture)
{
    const QByteArray utf8 = format.toUtf8();
    // The view points into utf8, which therefore has to stay alive until the formatter returns.
    const std::string_view text(utf8.constData(), static_cast<std::size_t>(utf8.size()));
    const NumberSymbols symbols = CultureNumberSymbols(culture);
    // One brace anywhere decides the route: "{0:0.0} dB" is composite with the value as argument
    // 0, "F1" goes to FormatNumber as it stands.
    const std::string out = text.find('{') != std::string_view::npos ? FormatComposite(text, {value}, symbols)
                                                                     : FormatNumber(value, text, symbols);
    return QString::fromStdString(out);
}
} // namespace

QString CultureNumberText(double value, QStringView format) { return cultureNumberText(value, format, UiCulture()); }
QString CultureNumberText(float value, QStringView format) { return cultureNumberText(value, format, UiCulture()); }
QString CultureNumberText(double value, QStringView format, const QLocale& culture)
{
    return cultureNumberText(value, format, culture);
}
QString CultureNumberText(float value, QStringView format, const QLocale& culture)
{
    return cultureNumberText(value, format, culture);
}

QString CultureFormat(QStringView format, const QVariantList& arguments, bool singlePrecision)
{
    return CultureFormat(format, arguments, singlePrecision, UiCulture());
}

QString CultureFormat(QStringView format, const QVariantList& arguments, bool singlePrecision, const QLocale& culture)
{
    // The texts must outlive the argument views.
    std::vector<QByteArray> texts;
    texts.reserve(static_cast<std::size_t>(arguments.size()));
    std::vector<FormatArgument> args;
    args.reserve(static_cast<std::size_t>(arguments.size()));
    for (const QVariant& a : arguments) {
        // Only the listed numeric types count as numbers. A bool, for instance, takes the default
        // branch and is placed as its text.
        switch (a.typeId()) {
        case QMetaType::Int:
        case QMetaType::UInt:
        case QMetaType::LongLong:
        case QMetaType::ULongLong:
        case QMetaType::Double:
        case QMetaType::Float:
            if (singlePrecision) args.emplace_back(a.toFloat());
            else args.emplace_back(a.toDouble());
            break;
        default:
            texts.push_back(a.toString().toUtf8());
            args.emplace_back(std::string_view(texts.back().constData(), static_cast<std::size_t>(texts.back().size())));
            break;
        }
    }
    const QByteArray utf8 = format.toUtf8();
    std::string_view text(utf8.constData(), static_cast<std::size_t>(utf8.size()));
    const NumberSymbols symbols = CultureNumberSymbols(culture);
    // Without a brace the format is a specifier for the first argument and further arguments are
    // ignored. With no argument at all the format itself is the result.
    if (text.find('{') == std::string_view::npos) {
        if (args.empty()) return format.toString();
        const FormatArgument& a = args.front();
        switch (a.Type) {
        case FormatArgument::Kind::Double: return QString::fromStdString(FormatNumber(a.Double, text, symbols));
        case FormatArgument::Kind::Single: return QString::fromStdString(FormatNumber(a.Single, text, symbols));
        // A text has no use for a number specifier, so it is returned unchanged.
        case FormatArgument::Kind::Text: return QString::fromUtf8(a.Text.data(), static_cast<qsizetype>(a.Text.size()));
        }
    }
    return QString::fromStdString(FormatComposite(text, args.data(), args.size(), symbols));
}

std::optional<int> CultureParseInt(QStringView text) { return CultureParseInt(text, UiCulture()); }

std::optional<int> CultureParseInt(QStringView text, const QLocale& uiCulture)
{
    const QStringView trimmed = text.trimmed();
    // Plain ASCII digits with an optional sign read the same in every culture: no locale needed.
    qsizetype i = 0;
    bool negative = false;
    // Steps over one ASCII sign and remembers a minus. The index i then marks the first digit;
    // trimmed itself keeps the sign for the locale parse below.
    if (i < trimmed.size() && (trimmed[i] == u'-' || trimmed[i] == u'+')) negative = trimmed[i++] == u'-';
    if (i < trimmed.size()) {
        long long value = 0;
        qsizetype j = i;
        // Stopping once the value passes INT_MAX keeps the long long from overflowing on long
        // input. "99999999999" stops after ten of its eleven digits, so j falls short of the end
        // and the text goes on to the locale parse, which refuses it too.
        for (; j < trimmed.size() && trimmed[j] >= u'0' && trimmed[j] <= u'9' && value <= INT_MAX; ++j)
            value = value * 10 + (trimmed[j].unicode() - u'0');
        if (j == trimmed.size()) {
            if (negative) value = -value;
            // Checked after the sign is applied, because the negative range is one larger:
            // "-2147483648" is accepted, "2147483648" is not.
            if (value < INT_MIN || value > INT_MAX) return std::nullopt;
            return static_cast<int>(value);
        }
    }
    QLocale culture = uiCulture;
    // Without this option a grouped text such as "1,234" could be read as 1234 in a culture that
    // groups with commas.
    culture.setNumberOptions(culture.numberOptions() | QLocale::RejectGroupSeparator);
    bool ok = false;
    // Reached by empty text, a lone sign, other signs or digits and stray characters; ok tells
    // which of them the culture reads as an int.
    const int value = culture.toInt(trimmed, &ok);
    return ok ? std::optional<int>(value) : std::nullopt;
}


} // namespace kv
