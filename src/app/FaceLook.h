/*
 * Turns a control's state, written as QML properties, into three colours and an opacity. Each
 * input setter stores its value, emits inputChanged and runs Update, which resolves the face and
 * emits faceChanged only when one of the four results differs. classBegin runs before the
 * properties are set and swaps the empty theme for the application's, so the first resolve already
 * sees real values.
 */
#pragma once
// `FaceLook` in QML: the colours and opacity of one control's face in its current state, from the
// family's style rules and the application's theme values; follows a theme switch at once.
#include "viewmodels/controls/FaceStyles.h"

#include <QColor>
#include <QObject>
#include <QPointer>
#include <QQmlParserStatus>
#include <QtQml/qqmlregistration.h>

namespace kv {

class FaceLook : public QObject, public QQmlParserStatus {
    Q_OBJECT
    Q_INTERFACES(QQmlParserStatus)
    QML_ELEMENT
    Q_PROPERTY(QString family READ family WRITE setFamily NOTIFY inputChanged)
    Q_PROPERTY(bool toggle MEMBER toggle_ WRITE setToggle NOTIFY inputChanged)
    Q_PROPERTY(bool checked MEMBER checked_ WRITE setChecked NOTIFY inputChanged)
    Q_PROPERTY(bool hovered MEMBER hovered_ WRITE setHovered NOTIFY inputChanged)
    Q_PROPERTY(bool pressed MEMBER pressed_ WRITE setPressed NOTIFY inputChanged)
    Q_PROPERTY(QString accent MEMBER accent_ WRITE setAccent NOTIFY inputChanged)
    Q_PROPERTY(bool duck MEMBER duck_ WRITE setDuck NOTIFY inputChanged)
    Q_PROPERTY(bool active MEMBER active_ WRITE setActive NOTIFY inputChanged)
    Q_PROPERTY(bool selected MEMBER selected_ WRITE setSelected NOTIFY inputChanged)
    Q_PROPERTY(QColor surface READ surface NOTIFY faceChanged)
    Q_PROPERTY(QColor edge READ edge NOTIFY faceChanged)
    Q_PROPERTY(QColor text READ text NOTIFY faceChanged)
    Q_PROPERTY(qreal faceOpacity READ faceOpacity NOTIFY faceChanged)

public:
    explicit FaceLook(QObject* parent = nullptr);

    QString family() const { return familyName_; }
    void setFamily(const QString& family);
    void setToggle(bool v) { Set(toggle_, v); }
    void setChecked(bool v) { Set(checked_, v); }
    void setHovered(bool v) { Set(hovered_, v); }
    void setPressed(bool v) { Set(pressed_, v); }
    void setAccent(const QString& v) { Set(accent_, v); }
    void setDuck(bool v) { Set(duck_, v); }
    void setActive(bool v) { Set(active_, v); }
    void setSelected(bool v) { Set(selected_, v); }

    QColor surface() const { return QColor::fromRgba(surface_); }
    QColor edge() const { return QColor::fromRgba(edge_); }
    QColor text() const { return QColor::fromRgba(text_); }
    qreal faceOpacity() const { return opacity_; }

    void classBegin() override;
    void componentComplete() override {}

signals:
    void inputChanged();
    void faceChanged();

private:
    // An equal value stops here, so a binding that yields the same state again costs no resolve.
    // The member is written before the signal, so handlers read the new value.
    template <class V>
    void Set(V& member, const V& value)
    {
        if (member == value) return;
        member = value;
        emit inputChanged();
        Update();
    }
    void Update();
    void OnThemeValueChanged(const QString& key);

    // Never null: starts at a shared empty set and may be pointed at the theme service's values by
    // classBegin. Not owned.
    const ThemeResources* resources_;
    QString familyName_;
    // Empty while the family name is missing or unknown; Update then returns early and the last
    // face stays.
    std::optional<FaceFamily> family_;
    bool toggle_ = false, checked_ = false, hovered_ = false, pressed_ = false;
    QString accent_;
    bool duck_ = false, active_ = false, selected_ = false;
    // Packed ARGB. Zero is fully transparent, which is what the getters give before the first
    // resolve.
    quint32 surface_ = 0, edge_ = 0, text_ = 0;
    qreal opacity_ = 1;
};

} // namespace kv
