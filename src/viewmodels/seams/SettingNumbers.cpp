/*
 * Parses stored numbers by passing the separators of Qt's default locale to the core parsers. That
 * locale is not the culture installed through InstallUiCulture.
 */
#include "viewmodels/seams/SettingNumbers.h"

#include "core/util/NumberText.h"

#include <QLocale>

#include <cstdint>
#include <limits>

namespace kv {

std::optional<double> ParseSettingNumber(const std::string& text)
{
    const QLocale locale;
    return ParseSettingDouble(text, locale.decimalPoint().toStdString(), locale.groupSeparator().toStdString());
}

std::optional<int> ParseSettingInt(const std::string& text)
{
    const QLocale locale;
    const std::optional<std::int64_t> value =
        ParseSettingInteger(text, locale.decimalPoint().toStdString(), locale.groupSeparator().toStdString());
    // The 64-bit result is checked before it is narrowed: 3000000000 parses but does not fit an
    // int, so it yields nothing.
    if (!value || *value < std::numeric_limits<int>::min() || *value > std::numeric_limits<int>::max())
        return std::nullopt;
    return static_cast<int>(*value);
}

} // namespace kv
