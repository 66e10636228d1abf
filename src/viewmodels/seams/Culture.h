#pragma once
// The user's interface culture: the decimal separator of the few numbers shown "in the current
// culture" and the order in which texts sort. View models are given the culture (UiServices); each
// function below that takes none reads the installed one, for the QML boundary.
#include "core/util/NumberText.h"

#include <QLocale>
#include <QString>
#include <QVariantList>

#include <optional>
#include <utility>

namespace kv {

// The culture as a service: what a view model is given to format and sort with.
class ICulture {
public:
    virtual ~ICulture() = default;
    virtual QLocale Locale() const = 0;
};

// The program's: the installed culture, else the system's (the one the QML converters use too).
class ProcessCulture final : public ICulture {
public:
    QLocale Locale() const override;
};

// One culture that changes only when it is told to.
class FixedCulture final : public ICulture {
public:
    explicit FixedCulture(QLocale locale = QLocale::c()) : locale_(std::move(locale)) {}
    QLocale Locale() const override { return locale_; }
    void Set(QLocale locale) { locale_ = std::move(locale); }

private:
    QLocale locale_;
};

// The installed culture, else the system's.
QLocale UiCulture();
// Installing nothing restores the system's culture.
void InstallUiCulture(std::optional<QLocale> culture);

// The culture's symbols for number texts (decimal point, group separator, signs).
NumberSymbols UiNumberSymbols();
NumberSymbols CultureNumberSymbols(const QLocale& culture);

// Number texts with the culture's symbols; the digits themselves never depend on the process locale.
// Standard F with `decimals` places.
QString CultureFixedDecimal(double value, int decimals);
QString CultureFixedDecimal(double value, int decimals, const QLocale& culture);
// A standard specifier or a custom pattern ("F1", "0.0"), or a composite format with the number as
// argument 0 ("{0:0.0} dB"); see FormatNumber. A single-precision value keeps its own precision.
QString CultureNumberText(double value, QStringView format);
QString CultureNumberText(float value, QStringView format);
QString CultureNumberText(double value, QStringView format, const QLocale& culture);
QString CultureNumberText(float value, QStringView format, const QLocale& culture);
// A composite format ("{0}: {1:0.0}s") or a bare specifier applied to argument 0. Numbers are formatted
// (as single precision when `singlePrecision`), other values placed as their text.
QString CultureFormat(QStringView format, const QVariantList& arguments, bool singlePrecision);
QString CultureFormat(QStringView format, const QVariantList& arguments, bool singlePrecision, const QLocale& culture);

// "i" or "-i" with white space around it, in the culture's signs; group separators are refused.
std::optional<int> CultureParseInt(QStringView text);
std::optional<int> CultureParseInt(QStringView text, const QLocale& culture);


} // namespace kv
