#pragma once
// The user's interface culture: the decimal separator of the few numbers shown "in the current
// culture" and the order in which texts sort. Tests install a fixed culture.
#include "core/util/NumberText.h"

#include <QCollator>
#include <QLocale>
#include <QString>
#include <QVariantList>

#include <optional>

namespace kv {

// The installed culture, else the system's.
QLocale UiCulture();
// Installing nothing restores the system's culture.
void InstallUiCulture(std::optional<QLocale> culture);

// The culture's symbols for number texts (decimal point, group separator, signs).
NumberSymbols UiNumberSymbols();

// Number texts with the culture's symbols; the digits themselves never depend on the process locale.
// Standard F with `decimals` places.
QString CultureFixedDecimal(double value, int decimals);
// A standard specifier or a custom pattern ("F1", "0.0"), or a composite format with the number as
// argument 0 ("{0:0.0} dB"); see FormatNumber. A single-precision value keeps its own precision.
QString CultureNumberText(double value, QStringView format);
QString CultureNumberText(float value, QStringView format);
// A composite format ("{0}: {1:0.0}s") or a bare specifier applied to argument 0. Numbers are formatted
// (as single precision when `singlePrecision`), other values placed as their text.
QString CultureFormat(QStringView format, const QVariantList& arguments, bool singlePrecision);

// "i" or "-i" with white space around it, in the culture's signs; group separators are refused.
std::optional<int> CultureParseInt(QStringView text);

// Culture-aware comparison of texts, the culture's default (case-insensitive first) order.
QCollator UiCollator();

} // namespace kv
