// The dashboard's look on its own: a theme switch sets it without a main view model.
#include "MainWindowFixture.h"
#include "ViewModelFakes.h"

#include "viewmodels/session/OutputLook.h"
#include "viewmodels/themes/ThemeService.h"

#include <QSignalSpy>
#include <QStringList>

#include <gtest/gtest.h>

using kv::OutputLook;

// A retro dashboard shows its meters only while the window is maximised; the default one shows
// them in any state. The steps walk the window through its states under both themes to tell the
// two rules apart.
TEST(OutputLook, AThemeSwitchSetsTheLookDirectly)
{
    kvtest::FakeThemeApplication app;
    // The look has had no window event yet, so the state that hides the meters on the first Apply
    // has to come from the application object.
    app.mainWindow = kv::WindowState::Normal;
    OutputLook look;
    QStringList changed;
    QObject::connect(&look, &kv::ObservableObject::propertyChanged, [&](const QString& n) { changed << n; });

    kv::ThemeService::Apply(QStringLiteral("Dark Mecha"), &app, &look);
    EXPECT_TRUE(look.IsRetroSkin());
    EXPECT_EQ(look.TopDashboardHeight(), kv::ThemeService::RetroDashboardHeight);
    EXPECT_FALSE(look.IsVuVisible()) << "a retro dashboard in a window that is not maximised";
    // The comparison is exact, so it fixes the order and that each name is announced once. The
    // clock's visibility depends on the skin, so it is announced with it.
    EXPECT_EQ(changed, (QStringList{"IsRetroSkin", "IsCenterClockVisible", "IsVuVisible"}));

    look.OnWindowStateChanged(2);
    EXPECT_TRUE(look.IsVuVisible());
    look.OnWindowStateChanged(3); // full screen is not maximised
    EXPECT_FALSE(look.IsVuVisible());

    kv::ThemeService::Apply(QStringLiteral("Default Dark"), &app, &look);
    EXPECT_FALSE(look.IsRetroSkin());
    EXPECT_EQ(look.TopDashboardHeight(), kv::ThemeService::DashboardHeight);
    // The last state reported was full screen, which had hidden the meters; leaving the retro skin
    // brings them back without a new window event.
    EXPECT_TRUE(look.IsVuVisible());
    look.OnWindowStateChanged(0); // only a retro dashboard follows the window
    EXPECT_TRUE(look.IsVuVisible());
}

// The master meter's switch writes the backlight through the main view model (as its QML binding
// does); the HUD reads it back from there.
TEST(OutputLook, HoldsTheMastersBacklightThatTheMainViewModelForwards)
{
    kvtest::MainWindowHarness h(false);
    QSignalSpy announced(h.vm.get(), &kv::MainWindowViewModel::isMasterBacklightOnChanged);
    EXPECT_TRUE(h.vm->Look().IsMasterBacklightOn()) << "lit, as a meter starts";
    // setProperty returns true only for a declared, writable property. A misspelt name would
    // create a dynamic property and return false, so the result is checked too.
    EXPECT_TRUE(h.vm->setProperty("IsMasterBacklightOn", false));
    EXPECT_FALSE(h.vm->Look().IsMasterBacklightOn());
    EXPECT_EQ(announced.count(), 1);
    // The other direction: a write on the look itself must also reach the main view model's
    // signal, or bindings to it would go stale.
    h.vm->Look().SetIsMasterBacklightOn(true);
    EXPECT_TRUE(h.vm->property("IsMasterBacklightOn").toBool());
    EXPECT_EQ(announced.count(), 2);
    // Writing the value it already has announces nothing, so the count stays at 2.
    h.vm->Look().SetIsMasterBacklightOn(true);
    EXPECT_EQ(announced.count(), 2);
}

TEST(OutputLook, CompactLayoutsDecideTheClockAndTheMeters)
{
    struct Case {
        bool retro, compact, ultra;
        bool clock, diagnostic, side;
        Qt::Alignment left, right;
    };
    // The clock disappears only when retro and compact are both set. Compact alone hides the
    // diagnostic meters and swaps the two alignments, and ultra compact also hides the side
    // meters.
    const Case cases[] = {
        {false, false, false, true, true, true, Qt::AlignLeft, Qt::AlignRight},
        {true, false, false, true, true, true, Qt::AlignLeft, Qt::AlignRight},
        {false, true, false, true, false, true, Qt::AlignRight, Qt::AlignLeft},
        {true, true, false, false, false, true, Qt::AlignRight, Qt::AlignLeft},
        {true, true, true, false, false, false, Qt::AlignRight, Qt::AlignLeft},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.retro << c.compact << c.ultra);
        // A new look for each row keeps flags and announcements of one row out of the next.
        OutputLook look;
        QStringList changed;
        QObject::connect(&look, &kv::ObservableObject::propertyChanged, [&](const QString& n) { changed << n; });
        look.SetIsRetroSkin(c.retro);
        look.SetIsCompactDashboard(c.compact);
        look.SetIsUltraCompactDashboard(c.ultra);
        EXPECT_EQ(look.IsCenterClockVisible(), c.clock);
        EXPECT_EQ(look.ShowDiagnosticMeters(), c.diagnostic);
        EXPECT_EQ(look.ShowSideVuMeters(), c.side);
        EXPECT_EQ(look.LeftVuAlignment(), c.left);
        EXPECT_EQ(look.RightVuAlignment(), c.right);
        // Dependent names are looked for only where the flag was really turned on, and by
        // membership, since the other setters may add names of their own.
        if (c.compact) {
            EXPECT_TRUE(changed.contains("LeftVuAlignment") && changed.contains("ShowDiagnosticMeters"));
        }
        if (c.ultra) {
            EXPECT_TRUE(changed.contains("ShowSideVuMeters"));
        }
    }
}
