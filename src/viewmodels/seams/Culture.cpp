#include "viewmodels/seams/Culture.h"

#include "viewmodels/TimeText.h"

#include <mutex>

namespace kv {

namespace {
std::mutex g_mutex;
std::optional<QLocale> g_culture;
} // namespace

QLocale UiCulture()
{
    std::lock_guard lock(g_mutex);
    return g_culture ? *g_culture : QLocale::system();
}

void InstallUiCulture(std::optional<QLocale> culture)
{
    std::lock_guard lock(g_mutex);
    g_culture = std::move(culture);
}

QString CultureFixedDecimal(double value, int decimals)
{
    QString text = FixedDecimal(value, decimals);
    const QString separator = UiCulture().decimalPoint();
    if (separator != QLatin1String(".")) text.replace(QLatin1Char('.'), separator);
    return text;
}

QCollator UiCollator() { return QCollator(UiCulture()); }

} // namespace kv
