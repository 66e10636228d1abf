#pragma once
// `CellStyle` in QML: the resolved look of one sound cell or super cell, following its button, the
// pointer and the theme. The rules are the look resolvers'; this object only feeds them and turns
// their colour sources into colours.
#include <QColor>
#include <QObject>
#include <QPointer>
#include <QQmlPropertyMap>
#include <QString>
#include <QtQml/qqmlregistration.h>

namespace kv {

class SoundButtonViewModel;

class CellStyle : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QObject* button READ Button WRITE SetButton NOTIFY inputsChanged)
    Q_PROPERTY(QObject* theme READ Theme WRITE SetTheme NOTIFY inputsChanged)
    Q_PROPERTY(bool hovered READ Hovered WRITE SetHovered NOTIFY inputsChanged)
    Q_PROPERTY(bool pressed READ Pressed WRITE SetPressed NOTIFY inputsChanged)
    Q_PROPERTY(bool superCell READ SuperCell WRITE SetSuperCell NOTIFY inputsChanged)

    // The look. Each value announces only its own real change: a cell given another button re-binds and
    // redraws only what differs (a played mark changes the edge alone).
    Q_PROPERTY(QColor surface READ Surface NOTIFY surfaceChanged)
    Q_PROPERTY(QColor edge READ Edge NOTIFY edgeChanged)
    Q_PROPERTY(double edgeWidth READ EdgeWidth NOTIFY edgeWidthChanged)
    Q_PROPERTY(QString shadow READ Shadow NOTIFY shadowChanged)
    Q_PROPERTY(QColor text READ Text NOTIFY textChanged)
    Q_PROPERTY(bool lifted READ Lifted NOTIFY liftedChanged)
    Q_PROPERTY(double scale READ Scale NOTIFY liftedChanged)
    Q_PROPERTY(int z READ Z NOTIFY liftedChanged)
    Q_PROPERTY(bool cuedIcon READ CuedIcon NOTIFY cuedIconChanged)
    Q_PROPERTY(QColor badgeBackground READ BadgeBackground NOTIFY badgeBackgroundChanged)
    Q_PROPERTY(bool flatBadges READ FlatBadges NOTIFY flatBadgesChanged)
    Q_PROPERTY(double badgeTextOpacity READ BadgeTextOpacity CONSTANT)
    // Length of the surface, edge, shadow and lift glides; 0 while transitions are off.
    Q_PROPERTY(int transitionMs READ TransitionMs CONSTANT)

    // What the face shows of its button, read once per change of the button or its state. Each value
    // announces only a real change, so that a cell given another button redoes only what differs.
    Q_PROPERTY(bool hasFile READ HasFile NOTIFY hasFileChanged)
    Q_PROPERTY(int displayIndex READ DisplayIndex NOTIFY displayIndexChanged)
    Q_PROPERTY(QString title READ Title NOTIFY titleChanged)
    Q_PROPERTY(QString durationText READ DurationText NOTIFY durationTextChanged)
    Q_PROPERTY(QString hotkey READ Hotkey NOTIFY hotkeyChanged)
    // The hotkey badge's text: the last key shown, kept while the badge hides, so that hiding it lays out
    // and resizes nothing.
    Q_PROPERTY(QString hotkeyLabel READ HotkeyLabel NOTIFY hotkeyLabelChanged)
    Q_PROPERTY(bool locked READ Locked NOTIFY lockedChanged)
    Q_PROPERTY(bool playing READ Playing NOTIFY playingChanged)
    Q_PROPERTY(bool played READ Played NOTIFY playedChanged)
    Q_PROPERTY(bool looping READ Looping NOTIFY loopingChanged)
    Q_PROPERTY(bool inPlaylist READ InPlaylist NOTIFY inPlaylistChanged)

public:
    explicit CellStyle(QObject* parent = nullptr);

    // Tests turn the glides off so that a state shows at once.
    static void SetTransitionsEnabled(bool enabled);
    static constexpr int kTransitionMs = 120;

    QObject* Button() const;
    void SetButton(QObject* button);
    QObject* Theme() const { return theme_; }
    void SetTheme(QObject* theme);
    bool Hovered() const { return hovered_; }
    void SetHovered(bool value);
    bool Pressed() const { return pressed_; }
    void SetPressed(bool value);
    bool SuperCell() const { return superCell_; }
    void SetSuperCell(bool value);

    QColor Surface() const { return surface_; }
    QColor Edge() const { return edge_; }
    double EdgeWidth() const { return edgeWidth_; }
    QString Shadow() const { return shadow_; }
    QColor Text() const { return text_; }
    bool Lifted() const { return lifted_; }
    double Scale() const;
    int Z() const;
    bool CuedIcon() const { return cuedIcon_; }
    QColor BadgeBackground() const { return badgeBackground_; }
    bool FlatBadges() const { return flatBadges_; }
    double BadgeTextOpacity() const;
    int TransitionMs() const;

    bool HasFile() const { return hasFile_; }
    int DisplayIndex() const { return displayIndex_; }
    QString Title() const { return title_; }
    QString DurationText() const { return durationText_; }
    QString Hotkey() const { return hotkey_; }
    QString HotkeyLabel() const { return hotkeyLabel_; }
    bool Locked() const { return locked_; }
    bool Playing() const { return playing_; }
    bool Played() const { return played_; }
    bool Looping() const { return looping_; }
    bool InPlaylist() const { return inPlaylist_; }

signals:
    void inputsChanged();
    void surfaceChanged();
    void edgeChanged();
    void edgeWidthChanged();
    void shadowChanged();
    void textChanged();
    void liftedChanged();
    void cuedIconChanged();
    void badgeBackgroundChanged();
    void flatBadgesChanged();
    void hasFileChanged();
    void displayIndexChanged();
    void titleChanged();
    void durationTextChanged();
    void hotkeyChanged();
    void hotkeyLabelChanged();
    void lockedChanged();
    void playingChanged();
    void playedChanged();
    void loopingChanged();
    void inPlaylistChanged();

private:
    void Update();
    void ButtonChanged(const QString& propertyName);
    void UpdateFace();

    QPointer<SoundButtonViewModel> button_;
    QPointer<QQmlPropertyMap> theme_;
    QMetaObject::Connection buttonConnection_;
    QMetaObject::Connection themeConnection_;
    bool hovered_ = false;
    bool pressed_ = false;
    bool superCell_ = false;

    QColor surface_;
    QColor edge_;
    double edgeWidth_ = 1;
    QString shadow_;
    QColor text_;
    bool lifted_ = false;
    bool cuedIcon_ = false;
    QColor badgeBackground_;
    bool flatBadges_ = false;

    bool hasFile_ = false;
    int displayIndex_ = 0;
    QString title_;
    QString durationText_;
    QString hotkey_;
    QString hotkeyLabel_;
    bool locked_ = false;
    bool playing_ = false;
    bool played_ = false;
    bool looping_ = false;
    bool inPlaylist_ = false;
};

} // namespace kv
