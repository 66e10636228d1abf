#pragma once
// The looks of the main window's shared controls: for each family, its style rules in sheet order, and the
// colours of each face part (surface, edge, text) and the face opacity they give a control in a state.
// A rule applies to the control itself or to its presenter; while a presenter rule matches, it wins over
// the control's own value. Within one level the last matching rule wins.
#include "viewmodels/themes/ThemeResources.h"

#include <QSet>
#include <QString>
#include <optional>

namespace kv {

// A theme key, looked up when the colour is needed, or a fixed colour.
struct FaceColor {
    QString Key;
    quint32 Fixed = 0;

    static FaceColor Theme(const char* key) { return {QString::fromLatin1(key), 0}; }
    static FaceColor Argb(quint32 argb) { return {QString(), argb}; }
    bool IsTheme() const { return !Key.isEmpty(); }
    bool operator==(const FaceColor&) const = default;
};

enum class FaceFamily {
    ControlButton,   // "control-btn", with the "accent-red" button and the "accent-amber" toggle
    GroupToggle,     // "group-btn"
    PlainToggle,     // a toggle on the toolkit's template, with the window's checked colours
    ParamToggle,     // "param-toggle", with "duck-toggle"
    ParamButton,     // "param-btn"
    TimerModeButton, // "timer-mode-btn", with "active"
    FlatSwitch,      // "flat-switch"
    ListEntry,       // a list entry of the window
    MenuItem,        // an item of a menu or menu bar
    MenuFrame,       // the pop-up frame of a menu
    VolumeThumb,     // the cap of a "volume-slider"
    MasterThumb,     // the cap of a "master-slider"
    FaderTrack,      // both track halves of a fader
};

// Family by its name in QML: "control-btn", "group-btn", "plain-toggle", "param-toggle", "param-btn",
// "timer-mode-btn", "flat-switch", "list-entry", "menu-item", "menu", "volume-thumb", "master-thumb",
// "fader-track".
std::optional<FaceFamily> FaceFamilyFromName(const QString& name);

struct FaceState {
    bool Toggle = false;   // a toggle button rather than a button
    bool Checked = false;
    bool Hovered = false;
    bool Pressed = false;
    QString Accent;        // "red" or "amber"
    bool Duck = false;
    bool Active = false;
    bool Selected = false;
};

struct FaceSpec {
    std::optional<FaceColor> Surface, Edge, Text;
    double Opacity = 1;
    bool operator==(const FaceSpec&) const = default;
};

// The winning value of each part. With resources, a rule's theme key that the resources do not hold yet is
// skipped, so the value of the rule below stays; without, every key counts as present.
FaceSpec ResolveFace(FaceFamily family, const FaceState& state, const ThemeResources* resources = nullptr);

// Every theme key a family's rules name (a theme switch touching none of them leaves its faces alone).
const QSet<QString>& FaceKeys(FaceFamily family);

// The ARGB value of a part: a fixed colour as it is, a theme colour or brush by its key (a gradient by its
// first stop); transparent for none or a key without a colour.
quint32 FaceArgb(const std::optional<FaceColor>& color, const ThemeResources& resources);

} // namespace kv
