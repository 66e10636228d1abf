/*
 * Gives QML number formatting through the Culture functions; the two format-string methods first
 * turn their value into an argument list, so a single number and an array both work.
 */
#include "app/NumberTextObject.h"

#include "viewmodels/seams/Culture.h"

#include <QJSValue>
#include <QVariantList>

namespace kv {

namespace {
QVariantList Arguments(const QVariant& value)
{
    if (value.typeId() == QMetaType::QVariantList) return value.toList();
    // A script array can arrive still wrapped, so it is unwrapped before the list test: [1, 2]
    // gives two arguments, 5 gives one.
    if (value.typeId() == qMetaTypeId<QJSValue>()) {
        const QVariant plain = value.value<QJSValue>().toVariant();
        return plain.typeId() == QMetaType::QVariantList ? plain.toList() : QVariantList{plain};
    }
    return {value};
}
} // namespace

// Each call makes a new object without a parent, so the caller must own it.
NumberTextObject* NumberTextObject::create(QQmlEngine*, QJSEngine*) { return new NumberTextObject(); }

QString NumberTextObject::FormatFixed(double value, int decimals) const { return CultureFixedDecimal(value, decimals); }

QString NumberTextObject::Format(const QString& format, const QVariant& value) const
{
    return CultureFormat(format, Arguments(value), false);
}

QString NumberTextObject::FormatSingle(const QString& format, const QVariant& value) const
{
    return CultureFormat(format, Arguments(value), true);
}

} // namespace kv
