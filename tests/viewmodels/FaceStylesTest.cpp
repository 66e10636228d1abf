// The faces of the shared controls against the window's style tables: surface, edge, text and opacity of
// every family in each state the tables name, and the lower rule's value where a theme lacks a key.
#include "viewmodels/controls/FaceStyles.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

using namespace kv;

namespace {

// A part as the tables write it: a theme key name or "#AARRGGBB"; "" for no value.
std::string Describe(const std::optional<FaceColor>& c)
{
    // No colour at all reads as "", so a row can state that a face leaves that part unset. A theme
    // colour gives its key name and not the colour behind it, which lets the tables be checked
    // with no theme loaded.
    if (!c) return "";
    if (c->IsTheme()) return c->Key.toStdString();
    return FormatArgb(c->Fixed).toStdString();
}

// One line of a style table: family and state go into ResolveFace, and surface, edge, text and
// opacity are what must come out. The name only labels a failure.
struct Row {
    const char* name;
    FaceFamily family;
    FaceState state;
    const char* surface;
    const char* edge;
    const char* text;
    double opacity;
};

// The arguments go into FaceState in this same order, so a swapped pair of flags compiles and
// tests another state. The last four are off by default: S(true, true, false, false, "", true) is
// a checked toggle with duck set, neither hovered nor pressed.
FaceState S(bool toggle, bool checked, bool hovered, bool pressed, const char* accent = "", bool duck = false,
            bool active = false, bool selected = false)
{
    return FaceState{toggle, checked, hovered, pressed, QString::fromLatin1(accent), duck, active, selected};
}

void Check(const Row& row)
{
    // The rows of all the tables fail on the same lines below, so only this trace tells which row
    // was wrong.
    SCOPED_TRACE(row.name);
    // No theme resources are passed here, so the keys come back as the tables name them, whether
    // or not a theme would have them.
    const FaceSpec face = ResolveFace(row.family, row.state);
    EXPECT_EQ(Describe(face.Surface), row.surface);
    EXPECT_EQ(Describe(face.Edge), row.edge);
    EXPECT_EQ(Describe(face.Text), row.text);
    // The double comparison allows for rounding in the last places, which values such as 0.9 need
    // if they are ever computed and not copied.
    EXPECT_DOUBLE_EQ(face.Opacity, row.opacity);
}

constexpr auto CB = FaceFamily::ControlButton;

} // namespace

// The pressed rows set hovered as well, since the pointer is over a button while it is held down;
// they prove that pressed wins. A checked toggle keeps its accent surface and answers the pointer
// through opacity instead, 0.9 hovered and 0.8 pressed. Of the two accents tried, "amber" changes
// nothing, while "red" swaps all three colours for fixed ones in each state.
TEST(FaceStyles, ControlButtonsFollowTheButtonTable)
{
    // "#00FFFFFF" is not the same as "": it is a fixed colour with alpha 00, so the part is set
    // but fully transparent. The plain toggle uses it when off.
    const Row rows[] = {
        {"button at rest", CB, S(false, false, false, false), "ThemeMenuBackgroundBrush", "ThemeBorderBrush", "ThemeForegroundBrush", 1},
        {"button hovered", CB, S(false, false, true, false), "ThemeControlHoverBrush", "ThemeBorderBrush", "ThemeForegroundBrush", 1},
        {"button pressed", CB, S(false, false, true, true), "ThemeControlPressedBrush", "ThemeBorderBrush", "ThemeForegroundBrush", 1},
        {"unchecked toggle looks like a button", CB, S(true, false, true, false), "ThemeControlHoverBrush", "ThemeBorderBrush", "ThemeForegroundBrush", 1},
        {"checked toggle", CB, S(true, true, false, false), "ThemeDisplayAccentBrush", "ThemeDisplayAccentBrush", "ThemeBackgroundBrush", 1},
        {"checked toggle hovered", CB, S(true, true, true, false), "ThemeDisplayAccentBrush", "ThemeDisplayAccentBrush", "ThemeBackgroundBrush", 0.9},
        {"checked toggle pressed", CB, S(true, true, true, true), "ThemeDisplayAccentBrush", "ThemeDisplayAccentBrush", "ThemeBackgroundBrush", 0.8},
        {"talk toggle checked shows the accent", CB, S(true, true, false, false, "amber"), "ThemeDisplayAccentBrush", "ThemeDisplayAccentBrush", "ThemeBackgroundBrush", 1},
        {"talk toggle off", CB, S(true, false, false, false, "amber"), "ThemeMenuBackgroundBrush", "ThemeBorderBrush", "ThemeForegroundBrush", 1},
        {"STOP at rest", CB, S(false, false, false, false, "red"), "#FF991B1B", "#FF7F1D1D", "#FFFFFFFF", 1},
        {"STOP hovered", CB, S(false, false, true, false, "red"), "#FFDC2626", "#FF991B1B", "#FFFFFFFF", 1},
        {"STOP pressed", CB, S(false, false, true, true, "red"), "#FF7F1D1D", "#FF450A0A", "#FFFFFFFF", 1},
        {"group at rest", FaceFamily::GroupToggle, S(true, false, false, false), "ThemeMenuBackgroundBrush", "ThemeBorderBrush", "ThemeForegroundBrush", 1},
        {"group selected", FaceFamily::GroupToggle, S(true, true, false, false), "ThemeDisplayAccentBrush", "ThemeDisplayAccentBrush", "ThemeBackgroundBrush", 1},
        {"group selected hovered", FaceFamily::GroupToggle, S(true, true, true, false), "ThemeDisplayAccentBrush", "ThemeDisplayAccentBrush", "ThemeBackgroundBrush", 0.9},
        {"group selected pressed", FaceFamily::GroupToggle, S(true, true, true, true), "ThemeDisplayAccentBrush", "ThemeDisplayAccentBrush", "ThemeBackgroundBrush", 0.8},
        {"plain toggle off", FaceFamily::PlainToggle, S(true, false, false, false), "#00FFFFFF", "#00FFFFFF", "ThemeForegroundBrush", 1},
        {"plain toggle on", FaceFamily::PlainToggle, S(true, true, false, false), "#FFEA580C", "#FFEA580C", "#FFFFFFFF", 1},
        {"plain toggle on hovered", FaceFamily::PlainToggle, S(true, true, true, false), "#FFF59E0B", "#FFEA580C", "#FFFFFFFF", 1},
        {"plain toggle on pressed", FaceFamily::PlainToggle, S(true, true, true, true), "#FFB45309", "#FFEA580C", "#FFFFFFFF", 1},
    };
    // Check only uses EXPECT macros, so a wrong row is reported and the rows after it still run.
    for (const Row& row : rows) Check(row);
}

// These families carry no text, hence "" in that column. A pressed fader cap goes back to its
// resting surface and changes only its edge, although hovered is still set. The master cap has
// fixed colours in its three states, so no theme can alter it, and the track keeps one surface
// with no edge even when hovered and pressed.
TEST(FaceStyles, FaderCapsFollowTheFaderTable)
{
    const Row rows[] = {
        {"cap", FaceFamily::VolumeThumb, S(false, false, false, false), "ThemeFaderThumbBackgroundBrush", "ThemeFaderThumbBorderBrush", "", 1},
        {"cap hovered", FaceFamily::VolumeThumb, S(false, false, true, false), "ThemeFaderThumbHoverBackgroundBrush", "ThemeFaderThumbHoverBorderBrush", "", 1},
        {"cap pressed: indicator edge", FaceFamily::VolumeThumb, S(false, false, true, true), "ThemeFaderThumbBackgroundBrush", "ThemeFaderThumbIndicatorBrush", "", 1},
        {"master cap", FaceFamily::MasterThumb, S(false, false, false, false), "#FFB91C1C", "#FF7F1D1D", "", 1},
        {"master cap hovered", FaceFamily::MasterThumb, S(false, false, true, false), "#FFDC2626", "#FF991B1B", "", 1},
        {"master cap pressed", FaceFamily::MasterThumb, S(false, false, true, true), "#FF991B1B", "#FF7F1D1D", "", 1},
        {"track, pressed too", FaceFamily::FaderTrack, S(false, false, true, true), "ThemeFaderTrackBorderBrush", "", "", 1},
    };
    for (const Row& row : rows) Check(row);
}

// Hovering a parameter toggle gives it a surface and an edge, but the text depends on its state:
// off turns to the foreground colour, on keeps its own. Duck counts only while checked, so "duck
// off" equals "off". An active timer mode keeps the accent under the pointer and only fades to
// 0.9, and a selected list entry ignores the hover brush.
TEST(FaceStyles, ParameterTogglesAndSmallControlsFollowTheirTables)
{
    constexpr auto PT = FaceFamily::ParamToggle;
    const Row rows[] = {
        {"off", PT, S(true, false, false, false), "#00FFFFFF", "#00FFFFFF", "ThemeDisplayParamOffBrush", 1},
        {"off hovered", PT, S(true, false, true, false), "ThemeControlHoverBrush", "ThemeBorderBrush", "ThemeForegroundBrush", 1},
        {"on", PT, S(true, true, false, false), "#00FFFFFF", "#00FFFFFF", "ThemeDisplayParamOnBrush", 1},
        {"on hovered", PT, S(true, true, true, false), "ThemeControlHoverBrush", "ThemeBorderBrush", "ThemeDisplayParamOnBrush", 1},
        {"duck on", PT, S(true, true, false, false, "", true), "#00FFFFFF", "#00FFFFFF", "ThemeDisplayParamDuckBrush", 1},
        {"duck on hovered", PT, S(true, true, true, false, "", true), "ThemeControlHoverBrush", "ThemeBorderBrush", "ThemeDisplayParamDuckBrush", 1},
        {"duck off", PT, S(true, false, false, false, "", true), "#00FFFFFF", "#00FFFFFF", "ThemeDisplayParamOffBrush", 1},
        {"param button", FaceFamily::ParamButton, S(false, false, false, false), "#00FFFFFF", "#00FFFFFF", "ThemeDisplayParamOffBrush", 1},
        {"param button hovered", FaceFamily::ParamButton, S(false, false, true, false), "ThemeControlHoverBrush", "ThemeBorderBrush", "ThemeDisplayParamOnBrush", 1},
        {"timer mode", FaceFamily::TimerModeButton, S(false, false, false, false), "ThemeMenuBackgroundBrush", "ThemeBorderBrush", "ThemeFooterMutedBrush", 1},
        {"timer mode active", FaceFamily::TimerModeButton, S(false, false, false, false, "", false, true), "ThemeDisplayAccentBrush", "ThemeBorderBrush", "ThemeBackgroundBrush", 1},
        {"timer mode active hovered", FaceFamily::TimerModeButton, S(false, false, true, false, "", false, true), "ThemeDisplayAccentBrush", "ThemeBorderBrush", "ThemeBackgroundBrush", 0.9},
        {"flat switch", FaceFamily::FlatSwitch, S(false, false, false, false), "#00FFFFFF", "#00FFFFFF", "ThemeForegroundBrush", 1},
        {"flat switch hovered", FaceFamily::FlatSwitch, S(false, false, true, false), "#00FFFFFF", "#00FFFFFF", "ThemeForegroundBrush", 0.8},
        {"flat switch pressed", FaceFamily::FlatSwitch, S(false, false, true, true), "#00FFFFFF", "#00FFFFFF", "ThemeForegroundBrush", 0.6},
        {"list entry", FaceFamily::ListEntry, S(false, false, false, false), "#00FFFFFF", "#00FFFFFF", "ThemeForegroundBrush", 1},
        {"list entry hovered", FaceFamily::ListEntry, S(false, false, true, false), "ThemeControlHoverBrush", "#00FFFFFF", "ThemeForegroundBrush", 1},
        {"list entry selected", FaceFamily::ListEntry, S(false, false, true, false, "", false, false, true), "ThemeDisplayAccentBrush", "#00FFFFFF", "ThemeBackgroundBrush", 1},
    };
    for (const Row& row : rows) Check(row);
}

TEST(FaceStyles, AKeyTheThemeLacksLeavesTheLowerRulesValue)
{
    // Six keys are present, all with the same colour, so the checks have to tell the parts apart
    // by key. Left out are ThemeFaderThumbHoverBorderBrush and ThemeControlHoverBrush, the two
    // that the hovered states below ask for.
    ThemeResources resources;
    for (const char* key : {"ThemeFaderThumbBackgroundBrush", "ThemeFaderThumbBorderBrush", "ThemeFaderThumbHoverBackgroundBrush",
                            "ThemeMenuBackgroundBrush", "ThemeBorderBrush", "ThemeForegroundBrush"})
        resources.Set(QString::fromLatin1(key), ThemeValue::FromBrush(0xFF102030u));
    // Like Cyber HUD: no hover edge for the fader cap.
    const FaceSpec cap = ResolveFace(FaceFamily::VolumeThumb, S(false, false, true, false), &resources);
    // Surface and edge fall back separately: the hover surface exists and is used, while the
    // missing hover edge leaves the resting edge in place.
    EXPECT_EQ(Describe(cap.Surface), "ThemeFaderThumbHoverBackgroundBrush");
    EXPECT_EQ(Describe(cap.Edge), "ThemeFaderThumbBorderBrush");
    // No hover brush yet: the resting face stays.
    const FaceSpec button = ResolveFace(CB, S(false, false, true, false), &resources);
    // The same state without resources gives ThemeControlHoverBrush, as the button table above
    // shows; passing the resources is what makes the lookup skip a missing key.
    EXPECT_EQ(Describe(button.Surface), "ThemeMenuBackgroundBrush");
    EXPECT_EQ(FaceArgb(button.Surface, resources), 0xFF102030u);
    // A key the theme lacks and a part with no colour both come out as 0, which is fully
    // transparent, so a caller gets a usable number in either case.
    EXPECT_EQ(FaceArgb(FaceColor::Theme("ThemeControlHoverBrush"), resources), 0u);
    EXPECT_EQ(FaceArgb(std::nullopt, resources), 0u);
}

TEST(FaceStyles, FamiliesAreFoundByTheirNames)
{
    // These strings are the outside names of the families, so changing one breaks whoever looks a
    // family up by it. An unknown name gives an empty result and no substitute family.
    EXPECT_EQ(FaceFamilyFromName(QStringLiteral("control-btn")), FaceFamily::ControlButton);
    EXPECT_EQ(FaceFamilyFromName(QStringLiteral("master-thumb")), FaceFamily::MasterThumb);
    EXPECT_FALSE(FaceFamilyFromName(QStringLiteral("sound-cell")));
    // The key list covers more than the resting face, since the pressed brush is in it. The master
    // cap's fixed colours bring in no border key.
    EXPECT_TRUE(FaceKeys(CB).contains(QStringLiteral("ThemeControlPressedBrush")));
    EXPECT_FALSE(FaceKeys(FaceFamily::MasterThumb).contains(QStringLiteral("ThemeBorderBrush")));
}
