#pragma once
// `Converters` in QML: the value converters of the views, one function each, under their own names.
// Every input that can change is an argument, so a binding re-evaluates when it changes:
//   Converters.LevelSegmentColorConverter(level, "3,30", Converters.RequestedThemeVariant)
//   Converters.NowPlayingTitleConverter(viewModel.NowPlayingText, Loc.CurrentLanguage)
// Numbers arrive from QML as doubles; the single-precision converters narrow them, as the
// properties they are bound to are single precision.
#include <QColor>
#include <QJSValue>
#include <QObject>
#include <QString>
#include <QVariant>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

class QQmlEngine;
class QJSEngine;

namespace kv {

enum class SegmentBrush;
enum class ThemeVariant;
class App;
class LocalizationService;

class ConvertersObject : public QObject {
    Q_OBJECT
    QML_NAMED_ELEMENT(Converters)
    QML_SINGLETON
    // "Light", "Dark" or "Default" (before any theme), as the running theme asks for.
    Q_PROPERTY(QString RequestedThemeVariant READ RequestedThemeVariant NOTIFY requestedThemeVariantChanged)

public:
    ConvertersObject(App* app, LocalizationService& localization, QObject* parent = nullptr);

    static ConvertersObject* create(QQmlEngine* qmlEngine, QJSEngine* jsEngine);

    QString RequestedThemeVariant() const;
    static ThemeVariant VariantFromName(const QString& name);

    // The nine segment brushes as script values, built once per engine.
    static QJSValue SegmentBrushScript(QJSEngine& engine, SegmentBrush brush);

    Q_INVOKABLE bool EqualsConverter(const QVariant& value, const QVariant& parameter) const;
    Q_INVOKABLE double FloatToPercentageConverter(double value) const;
    // Path data for IconPath; "" for no icon.
    Q_INVOKABLE QString IconNameToGeometryConverter(const QVariant& value, const QVariant& parameter = {}) const;
    Q_INVOKABLE bool LevelPeakSegmentConverter(double level, const QVariant& parameter) const;
    // A colour for a dim segment, a gradient as Theme gives them ({start, end, stops}) for a lit one;
    // either fits BrushRectangle.brush. The nine values are built once per engine: a meter asks on every
    // level change, and a script object built per call would keep the garbage collector busy.
    Q_INVOKABLE QJSValue LevelSegmentColorConverter(double level, const QVariant& parameter, const QString& variant) const;
    // [top, bottom] star weights.
    Q_INVOKABLE QVariantList LevelToRowDefinitionsConverter(double level) const;
    // [played, unplayed] star weights.
    Q_INVOKABLE QVariantList PlayProgressToColumnDefinitionsConverter(double progress) const;
    // [page name, Loc.CurrentLanguage]
    Q_INVOKABLE QString LocalizedPageNameConverter(const QVariantList& values) const;
    Q_INVOKABLE QColor MonitorModeColorConverter(const QVariant& value) const;
    Q_INVOKABLE QVariant NowPlayingDisplayConverter(const QVariant& value, const QString& language) const;
    Q_INVOKABLE QString NowPlayingHeaderConverter(const QVariant& value, const QString& language) const;
    Q_INVOKABLE QString NowPlayingTitleConverter(const QVariant& value, const QString& language) const;
    // A Qt.CursorShape.
    Q_INVOKABLE int SortModeCursorConverter(const QVariant& value) const;
    // [key, Loc.CurrentLanguage]
    Q_INVOKABLE QString TranslationConverter(const QVariantList& values) const;

signals:
    void requestedThemeVariantChanged();

private:
    App* app_;
    LocalizationService& localization_;
};

} // namespace kv
