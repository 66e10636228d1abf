#pragma once
// The user's interface culture: the decimal separator of the few numbers shown "in the current
// culture" and the order in which texts sort. Tests install a fixed culture.
#include <QCollator>
#include <QLocale>
#include <QString>

#include <optional>

namespace kv {

// The installed culture, else the system's.
QLocale UiCulture();
// Installing nothing restores the system's culture.
void InstallUiCulture(std::optional<QLocale> culture);

// Fixed number of decimals (halves away from zero) with the culture's decimal separator; the
// digits themselves never depend on the process locale.
QString CultureFixedDecimal(double value, int decimals);

// Culture-aware comparison of texts, the culture's default (case-insensitive first) order.
QCollator UiCollator();

} // namespace kv
