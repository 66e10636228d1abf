#pragma once
// `NumberText` in QML: number texts by the rule of their format string, with the interface culture's
// decimal separator. Never format a shown number in JavaScript.
//   NumberText.Format("{0:0.0} LUFS", viewModel.TargetLoudnessLUFS)    a double property
//   NumberText.FormatSingle("{0:0.0} dB", viewModel.Band0)              a single-precision property
//   NumberText.Format("{0}: {1:0.0}s", [Loc.Item["btn_autofade"], viewModel.GlobalAutofadeTime])
//   NumberText.Format("F1", value), NumberText.FormatFixed(value, 1)
// Standard specifiers ("F1", "N2", "P0") round the exact binary value; custom patterns ("0.0", "00",
// "+0.0;-0.0;0.0") round to 15 significant digits first (7 for FormatSingle).
#include <QObject>
#include <QString>
#include <QVariant>
#include <QtQml/qqmlregistration.h>

class QQmlEngine;
class QJSEngine;

namespace kv {

class NumberTextObject : public QObject {
    Q_OBJECT
    QML_NAMED_ELEMENT(NumberText)
    QML_SINGLETON

public:
    using QObject::QObject;

    static NumberTextObject* create(QQmlEngine* qmlEngine, QJSEngine* jsEngine);

    // Standard F with `decimals` places.
    Q_INVOKABLE QString FormatFixed(double value, int decimals) const;
    // `value`: one number (argument 0) or a list of arguments (numbers and texts).
    Q_INVOKABLE QString Format(const QString& format, const QVariant& value) const;
    // The same for values of single-precision properties.
    Q_INVOKABLE QString FormatSingle(const QString& format, const QVariant& value) const;
};

} // namespace kv
