#pragma once
// Texts of the parameter bar, its flyouts and the footer, and the numbers an operator types into
// them. Numbers are shown and read in the UI culture (its decimal and group separators).
#include <QLocale>
#include <QString>

#include <optional>

namespace kv {

// A mode toggle's label: "Autofade: 1.0s" for ("Autofade", 1.0, 1, "s"), "Duck: 70%" for ("Duck", 70, 0, "%").
QString ParameterToggleText(const QString& label, double value, int decimals, const QString& unit);
// A value beside a fader: "1.0s", "38%", "38 %".
QString ParameterValueText(double value, int decimals, const QString& unit);

// A number as an operator types it: blanks around it, a sign, the culture's decimal point and group
// separators, an exponent. Nothing for anything else or a value that is not finite.
std::optional<double> ParseCultureNumber(const QString& text, const QLocale& culture);

// The delay of a timed start: a number of the culture greater than 0.
std::optional<double> ParseTimedStartSeconds(const QString& text, const QLocale& culture);

// A number box: the value as a whole number, and a typed text taken within the box's bounds.
QString NumberBoxText(double value);
std::optional<double> ParseNumberBox(const QString& text, double minimum, double maximum, const QLocale& culture);

} // namespace kv
