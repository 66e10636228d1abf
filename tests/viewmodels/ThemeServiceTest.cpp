// Theme switching against a stand-in application, into the dashboard's look.
#include "TempDir.h"
#include "ThemeTestSupport.h"
#include "viewmodels/session/OutputLook.h"
#include "viewmodels/themes/ThemeService.h"

#include <QObject>
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <map>

using namespace kv;
using kvtest::ColorOf;
using kvtest::FlagOf;
using kvtest::TextOf;

namespace {

// Switches themes by name on an in-memory application and checks the resource values, the light or
// dark variant and the dashboard's look. A switch lays a theme's entries over what the store
// already holds, so the result depends on what was applied before, and tests take a fresh Switcher
// wherever that history matters. The application starts from the start-up values. Tests steer it
// by changing its main window state or base address before they call Apply, and the Switcher
// records the backlight announcements of the look.
class FakeApplication : public IThemeApplication {
public:
    FakeApplication() { resources.LoadStartupValues(); }

    ThemeResources& Resources() override { return resources; }
    void SetRequestedThemeVariant(ThemeVariant v) override { variant = v; }
    // An empty optional stands for an application without a main window, which is a different case
    // from a window in any of its states.
    std::optional<WindowState> MainWindowState() const override { return mainWindow; }
    QString ThemeBaseAddress() const override { return baseAddress; }

    ThemeResources resources;
    ThemeVariant variant = ThemeVariant::Default;
    std::optional<WindowState> mainWindow = WindowState::Normal;
    // The theme's file name is appended directly to this address, so a replacement must end in a
    // slash too.
    QString baseAddress = QStringLiteral("qrc:/Themes/");
};

// The application and the look a switch writes; the backlights the look announced to its meters.
struct Switcher {
    Switcher()
    {
        // Connected before any switch, so the first announcement is recorded as well.
        QObject::connect(&look, &OutputLook::vuBacklightsReset, [this](bool on) { backlightWalks.push_back(on); });
    }
    // The connected lambda holds this object's address, so a copy would never receive its own
    // announcements.
    Switcher(const Switcher&) = delete;
    Switcher& operator=(const Switcher&) = delete;
    void Apply(const char* name) { ThemeService::Apply(QString::fromUtf8(name), &app, &look); }

    FakeApplication app;
    OutputLook look;
    std::vector<bool> backlightWalks;
};

} // namespace

TEST(ThemeSwitch, EachNameSetsLayoutVariantAndBacklight)
{
    struct Case {
        const char* name;
        bool retro;
        ThemeVariant variant;
        bool backlight;
        const char* background;
    };
    // Retro layout and backlight are independent: of the four retro themes, Black Gold and Silver
    // Hi-Fi turn the backlights off while Cyber HUD and Dark Mecha keep them on. The variant is
    // separate again, as Silver Hi-Fi is retro and light.
    const Case cases[] = {
        {"Default Dark", false, ThemeVariant::Dark, true, "#FF121214"},
        {"Retro Gray", false, ThemeVariant::Light, true, "#FFEEF2F7"},
        {"Black Gold", true, ThemeVariant::Dark, false, "#FF0D0D0F"},
        {"Sunset Amber", false, ThemeVariant::Dark, true, "#FF181515"},
        {"Vintage Parchment", false, ThemeVariant::Light, true, "#FFF3ECD8"},
        {"Synthwave 80s", false, ThemeVariant::Dark, true, "#FF130D22"},
        {"Silver Hi-Fi", true, ThemeVariant::Light, false, "#FFDCDFE2"},
        {"Ice Cube", false, ThemeVariant::Dark, true, "#FF003082"},
        {"Cyber HUD", true, ThemeVariant::Dark, true, "#FF02030A"},
        {"Dark Mecha", true, ThemeVariant::Dark, true, "#FF0A0A0D"},
        // Not in the table: Default Dark's file, dark, not retro, backlights on.
        {"black gold", false, ThemeVariant::Dark, true, "#FF121214"},
        {"Silver Hi-Fi (VU)", false, ThemeVariant::Dark, true, "#FF121214"},
        {"", false, ThemeVariant::Dark, true, "#FF121214"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new Switcher for each case, since values left by the previous theme would otherwise
        // mix into this one.
        Switcher s;
        s.Apply(c.name);
        EXPECT_EQ(s.look.IsRetroSkin(), c.retro);
        EXPECT_EQ(s.look.TopDashboardHeight(), c.retro ? 245 : 215);
        // The main window is not maximised: a retro dashboard hides its side meters.
        EXPECT_EQ(s.look.IsVuVisible(), !c.retro);
        EXPECT_EQ(s.app.variant, c.variant);
        // One switch must announce exactly once. The braces matter: they make a vector holding
        // this one flag, where parentheses would take the flag as a size.
        EXPECT_EQ(s.backlightWalks, std::vector<bool>{c.backlight});
        EXPECT_EQ(ColorOf(s.app.resources, "ThemeBackgroundBrush"), c.background);
    }
}

TEST(ThemeSwitch, RetroSideMetersShowOnlyInAMaximisedMainWindow)
{
    const std::pair<std::optional<WindowState>, bool> cases[] = {
        {WindowState::Maximized, true},
        {WindowState::Normal, false},
        {WindowState::Minimized, false},
        {WindowState::FullScreen, false},
        {std::nullopt, false},
    };
    for (const auto& [state, visible] : cases) {
        Switcher s;
        // Set before Apply, which decides from this state whether the side meters show.
        s.app.mainWindow = state;
        s.Apply("Black Gold");
        // Full screen does not count as maximised. The printed -1 marks the case without a main
        // window.
        EXPECT_EQ(s.look.IsVuVisible(), visible) << (state ? int(*state) : -1);
        // Without a main window no meter is told a backlight.
        EXPECT_EQ(s.backlightWalks.size(), state ? 1u : 0u);

        // Leaving a retro theme brings the side meters back whatever the window state, even with
        // no main window.
        s.Apply("Ice Cube");
        EXPECT_TRUE(s.look.IsVuVisible());
    }
}

TEST(ThemeSwitch, FreshDefaultDarkKeepsTheStartupValuesItLacks)
{
    Switcher s;
    s.Apply("Default Dark");
    // Replaced by the theme: the start-up value is the opaque #FF1E1E24.
    EXPECT_EQ(ColorOf(s.app.resources, "ThemeMenuBackgroundBrush"), "#B31E1E24");
    EXPECT_EQ(ColorOf(s.app.resources, "ThemePanelBackgroundBrush"), "#B318181C");
    EXPECT_EQ(ColorOf(s.app.resources, "ThemeDisplayParamOffBrush"), "#FF8E9AA8");
    // Still the start-up value, like the screw fill below, because Default Dark has no entry for
    // it.
    EXPECT_EQ(ColorOf(s.app.resources, "ThemeUnplayedCellBackground"), "#FFB91C1C");
    EXPECT_EQ(ColorOf(s.app.resources, "ThemePlayedCellBackground"), "#FF2D3748");
    EXPECT_EQ(ColorOf(s.app.resources, "ThemeConsoleScrewFill"), "#FF6B5A3A");
    EXPECT_EQ(TextOf(s.app.resources, "ThemeMainVuBoxShadow"), "inset 0 3 8 0 #C0000000, 0 1 1 0 #33FFFFFF");
    // Neither the start-up values nor Default Dark hold this key, so it stays unset.
    EXPECT_EQ(ColorOf(s.app.resources, "ThemeConsolePanelBrush"), "<none>");
    EXPECT_EQ(TextOf(s.app.resources, "ThemeDefaultCellBackground"), "#2D3748");
}

TEST(ThemeSwitch, SequencesKeepWhatTheLaterThemeLacks)
{
    {
        SCOPED_TRACE("Cyber HUD then Default Dark");
        Switcher s;
        s.Apply("Cyber HUD");
        EXPECT_TRUE(FlagOf(s.app.resources, "ThemeVuIsCyberHud"));
        EXPECT_TRUE(FlagOf(s.app.resources, "ThemeVuIsModern"));
        s.Apply("Default Dark");
        // Only Cyber HUD's file has this key, so loading Default Dark cannot clear it. The switch
        // itself must set it to false, and the key stays in the store, as the Contains check
        // shows.
        EXPECT_FALSE(FlagOf(s.app.resources, "ThemeVuIsCyberHud"));
        EXPECT_FALSE(FlagOf(s.app.resources, "ThemeVuIsModern"));
        EXPECT_TRUE(s.app.resources.Contains(QStringLiteral("ThemeVuIsCyberHud")));
    }
    {
        SCOPED_TRACE("Cyber HUD then Black Gold");
        Switcher s;
        s.Apply("Cyber HUD");
        s.Apply("Black Gold");
        for (const char* screw : {"ThemeConsoleScrewStroke", "ThemeConsoleScrewFill", "ThemeConsoleScrewCenter"})
            EXPECT_EQ(ColorOf(s.app.resources, screw), "#00FFFFFF") << screw;
        EXPECT_FALSE(FlagOf(s.app.resources, "ThemeVuIsCyberHud"));
        // A fresh Black Gold shows #FFB91C1C here, so this colour is left over from Cyber HUD.
        EXPECT_EQ(ColorOf(s.app.resources, "ThemeUnplayedCellBackground"), "#FF6B1414");
    }
    {
        SCOPED_TRACE("Dark Mecha then Ice Cube");
        Switcher s;
        s.Apply("Dark Mecha");
        EXPECT_TRUE(FlagOf(s.app.resources, "ThemeVuIsMechaDark"));
        s.Apply("Ice Cube");
        // As with the Cyber HUD flag, no other theme's file has this key, so the switch has to
        // reset it. Without that, the flag would stay true under Ice Cube.
        EXPECT_FALSE(FlagOf(s.app.resources, "ThemeVuIsMechaDark"));
        EXPECT_EQ(ColorOf(s.app.resources, "MechaInnerCavityBrush"), "#FF0C0C10");
        // Dark Mecha is the only theme with this key, so its shadow stays. The start-up text ends
        // in #50C4A97A instead of #22FFFFFF.
        EXPECT_EQ(TextOf(s.app.resources, "ThemeConsoleBoxShadow"), "0 4 24 0 #70000000, inset 0 1 0 0 #22FFFFFF");
        EXPECT_EQ(TextOf(s.app.resources, "ThemeSuperVuBoxShadow"), "inset 0 3 8 0 #A8000000, 0 1 1 0 #15FFFFFF");
        EXPECT_EQ(ColorOf(s.app.resources, "ThemeConsoleScrewCenter"), "#00FFFFFF");
        EXPECT_EQ(ColorOf(s.app.resources, "ThemePlayedCellHoverBorder"), "#FFFF7700");
        EXPECT_EQ(ColorOf(s.app.resources, "ThemeUnplayedCellPressedForeground"), "#FFFEE2E2");
        EXPECT_EQ(ColorOf(s.app.resources, "ThemeBackgroundBrush"), "#FF003082");
    }
    {
        SCOPED_TRACE("Dark Mecha then Default Dark");
        Switcher s;
        s.Apply("Dark Mecha");
        s.Apply("Default Dark");
        EXPECT_EQ(ColorOf(s.app.resources, "ThemeEmptyCellPressedBackground"), "#FF0F0F12");
        // After Dark Mecha the cell keeps that theme's colour. Default Dark on a fresh store gives
        // #FFB91C1C.
        EXPECT_EQ(ColorOf(s.app.resources, "ThemeUnplayedCellBackground"), "#FF5C2016");
        EXPECT_EQ(TextOf(s.app.resources, "ThemeConsoleBoxShadow"), "0 4 24 0 #70000000, inset 0 1 0 0 #22FFFFFF");
    }
    {
        SCOPED_TRACE("Dark Mecha then Black Gold; a fresh Black Gold");
        Switcher s;
        s.Apply("Dark Mecha");
        s.Apply("Black Gold");
        EXPECT_EQ(ColorOf(s.app.resources, "ThemeUnplayedCellBackground"), "#FF5C2016");
        // The same theme on a fresh store serves as the control: the two results differ only
        // through the Dark Mecha switch before.
        Switcher fresh;
        fresh.Apply("Black Gold");
        EXPECT_EQ(ColorOf(fresh.app.resources, "ThemeUnplayedCellBackground"), "#FFB91C1C");
    }
    {
        SCOPED_TRACE("Cyber HUD alone, then Retro Gray");
        Switcher s;
        s.Apply("Cyber HUD");
        // Missing from both the start-up values and Cyber HUD, so Retro Gray adds the key rather
        // than replacing a value.
        EXPECT_EQ(ColorOf(s.app.resources, "ThemeFaderThumbHoverBorderBrush"), "<none>");
        s.Apply("Retro Gray");
        EXPECT_EQ(ColorOf(s.app.resources, "ThemeFaderThumbHoverBorderBrush"), "#FF475569");
    }
}

TEST(ThemeSwitch, ApplyingAThemeAgainChangesNothing)
{
    for (const ThemeInfo& theme : ThemeTable::Themes()) {
        SCOPED_TRACE(theme.FileName.toStdString());
        Switcher s;
        // Dark Mecha has the most entries, 102, so the store is full of values that the next theme
        // may lack.
        s.Apply("Dark Mecha");
        // A marker colour: a theme without this key must carry it through both switches, and a
        // theme with the key overwrites it the first time.
        s.app.resources.Set(QStringLiteral("ThemeConsolePanelBrush"), ThemeValue::FromBrush(0xFF010203u));
        ThemeService::Apply(theme.DisplayName, &s.app, &s.look);
        std::map<QString, ThemeValue> once;
        // The keys come from the same store, so each lookup finds a value to dereference. The map
        // holds copies, which the second switch cannot alter.
        for (const QString& key : s.app.resources.Keys()) once.emplace(key, *s.app.resources.Value(key));

        ThemeService::Apply(theme.DisplayName, &s.app, &s.look);
        std::map<QString, ThemeValue> twice;
        for (const QString& key : s.app.resources.Keys()) twice.emplace(key, *s.app.resources.Value(key));
        EXPECT_EQ(once, twice);
    }
}

TEST(ThemeSwitch, AMissingThemeFileIsReportedAndTheRestStillHappens)
{
    kvtest::TempDir dir;
    Switcher s;
    s.Apply("Cyber HUD");
    // Changed only after Cyber HUD has loaded, so the store holds a full theme when the next file
    // is not found in the empty directory.
    s.app.baseAddress = QString::fromStdString(dir.path().string()) + QLatin1Char('/');

    testing::internal::CaptureStdout();
    s.Apply("Silver Hi-Fi");
    const std::string out = testing::internal::GetCapturedStdout();

    // Searching backwards from position 0 is a prefix test. The reason after the colon is left
    // open.
    EXPECT_EQ(out.rfind("Error loading theme resource dictionary SilverHiFiTheme: ", 0), 0u) << out;
    EXPECT_EQ(std::count(out.begin(), out.end(), '\n'), 1);
    EXPECT_TRUE(s.look.IsRetroSkin());
    EXPECT_EQ(s.app.variant, ThemeVariant::Light);
    EXPECT_FALSE(FlagOf(s.app.resources, "ThemeVuIsCyberHud"));
    // Silver Hi-Fi's file would have set this to false but was never read, so the switch must
    // clear it without the file's help.
    EXPECT_FALSE(FlagOf(s.app.resources, "ThemeVuIsModern"));
    // The palette is still Cyber HUD's, as Silver Hi-Fi's #FFDCDFE2 never arrived.
    EXPECT_EQ(ColorOf(s.app.resources, "ThemeBackgroundBrush"), "#FF02030A");
    // True comes from Cyber HUD and false from Silver Hi-Fi: the backlight step runs even when the
    // load has failed.
    EXPECT_EQ(s.backlightWalks, (std::vector<bool>{true, false}));

    // A file that is there but malformed is reported the same way.
    std::ofstream(dir / "DefaultDarkTheme") << "{\"ThemeBackgroundBrush\": \"#FF\"}";
    // The temporary stream above closes at the end of its statement, so the file is complete
    // before the switch reads it.
    testing::internal::CaptureStdout();
    s.Apply("Default Dark");
    EXPECT_EQ(testing::internal::GetCapturedStdout().rfind("Error loading theme resource dictionary DefaultDarkTheme: ", 0), 0u);
}

TEST(ThemeSwitch, WithoutAnApplicationOnlyTheLookChanges)
{
    OutputLook look;
    int announced = 0;
    QObject::connect(&look, &OutputLook::vuBacklightsReset, [&] { ++announced; });
    ThemeService service;
    IThemeService& asInterface = service;
    asInterface.ApplyTheme(QStringLiteral("Dark Mecha"), nullptr, &look);
    EXPECT_TRUE(look.IsRetroSkin());
    EXPECT_EQ(look.TopDashboardHeight(), 245);
    // No application means no maximised main window, so the retro layout hides its side meters,
    // and no backlight is announced either.
    EXPECT_FALSE(look.IsVuVisible());
    EXPECT_EQ(announced, 0);
}
