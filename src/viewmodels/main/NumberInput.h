#pragma once
// Numbers an operator types: the delay of a timed start and the values of number boxes, read in the UI
// culture (its decimal and group separators).
#include <QLocale>
#include <QString>

#include <optional>

namespace kv {

// A number as an operator types it: blanks around it, a sign, the culture's decimal point and group
// separators, an exponent. Nothing for anything else or a value that is not finite.
std::optional<double> ParseCultureNumber(const QString& text, const QLocale& culture);

// The delay of a timed start: a number of the culture greater than 0.
std::optional<double> ParseTimedStartSeconds(const QString& text, const QLocale& culture);

// A number box's typed text, taken within the box's bounds.
std::optional<double> ParseNumberBox(const QString& text, double minimum, double maximum, const QLocale& culture);
// A typed number only when it lies within the inclusive bounds; nothing otherwise (never clamped).
std::optional<double> ParseNumberWithin(const QString& text, double minimum, double maximum, const QLocale& culture);

// A spin step of a number box, counted in decimal as the operator reads the box (2.3 + 0.1 is 2.4, not
// 2.3999...): the value and the sum are taken to 15 significant digits; the result held within the bounds.
double StepNumberBox(double value, double step, double minimum, double maximum);

} // namespace kv
