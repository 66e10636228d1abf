// The equaliser's curve display on its own, bound to the theme as a window binds it: it loads without a
// QML warning before any theme and in each, and screenshots for review (each theme with a curve, the
// corners and a spectrum; every mode and bypass in one theme), written only when KORVALINDE_SCREENSHOT_DIR
// names a folder.
#include "FakeAudioEngine.h"
#include "ScreenshotSupport.h"
#include "UiTestSupport.h"
#include "controls/EqualizerVisualizer.h"
#include "viewmodels/themes/ThemeService.h"

#include <QDir>
#include <QTest>

#include <cmath>

using namespace kv;

namespace {

const QByteArray kDisplayWindow = R"(
    import QtQuick
    import Korvalinde
    Window {
        property alias monitor: display.MonitorEditMode
        width: 980; height: 240; visible: true
        color: Theme.ThemeBackgroundBrush ?? "#FF121214"
        EqualizerVisualizer {
            id: display
            objectName: "EqualizerVisualizer"
            x: 20; y: 20; width: 940; height: 200
            displayBackgroundBrush: Theme.ThemeDisplayBackgroundBrush
            gridLineBrush: Theme.ThemeWaveformGridLineBrush
            displayMutedBrush: Theme.ThemeDisplayMutedBrush
            foregroundBrush: Theme.ThemeForegroundBrush
        }
    }
)";

// A show's curve: a pop-like lift on both ends, different on the headphones, the corners on and music
// with most energy low down.
void ShapeEngine(kvtest::FakeAudioEngine& engine)
{
    engine.SetLinkActive(false);
    const float curve10[] = {4, 3, 1.5f, 0, -1, -1, 0, 1.5f, 3, 4};
    const float curve15[] = {2, 1.8f, 1.5f, 0.5f, -0.4f, -1, -1.3f, -1.5f, -1.5f, -0.5f, 0.3f, 1, 1.3f, 1.8f, 2.5f};
    const float peq[] = {5, -3, 2, 6, -4};
    for (std::size_t i = 0; i < 10; ++i) {
        engine.broadcastCurve.eq[i] = curve10[i];
        engine.monitorCurve.eq[i] = -curve10[i];
    }
    for (std::size_t i = 0; i < 15; ++i) engine.broadcastCurve.eq15[i] = curve15[i];
    for (std::size_t i = 0; i < 5; ++i) engine.broadcastCurve.peqGains[i] = peq[i];
    engine.UpdateHpfState(true, 80.0f);
    engine.UpdateLpfState(true, 16000.0f);
    engine.fft.resize(512);
    for (std::size_t bin = 0; bin < engine.fft.size(); ++bin)
        engine.fft[bin] = static_cast<float>(0.35 / std::sqrt(1.0 + static_cast<double>(bin)) * (1.0 + 0.3 * std::sin(0.7 * static_cast<double>(bin))));
}

} // namespace

TEST(EqualizerVisualizerQml, LoadsBeforeAnyThemeAndInEachWithoutWarnings)
{
    kvtest::TestApp t;
    auto window = t.Create(kDisplayWindow);
    auto* display = kvtest::Named<EqualizerVisualizer>(window.get(), "EqualizerVisualizer");
    ASSERT_TRUE(display);
    EXPECT_TRUE(display->HasTimer());
    window->setProperty("monitor", true);
    EXPECT_TRUE(display->MonitorEditMode());
    for (const ThemeInfo& theme : ThemeTable::Themes()) {
        SCOPED_TRACE(theme.FileName.toStdString());
        ThemeService::Apply(theme.DisplayName, &t.app, nullptr);
        kvtest::ProcessEvents();
        EXPECT_TRUE(display->Input().displayBackground.has_value());
        EXPECT_TRUE(display->Input().gridLine.has_value());
    }
}

TEST(Screenshots, EqualizerDisplayPerThemeAndMode)
{
    KV_SKIP_WITHOUT_SCREENSHOT_DIR();
    QDir().mkpath(kvtest::ScreenshotDir());
    auto draw = [](const ThemeInfo& theme, const QString& name, const char* mode, bool monitor, bool bypass) {
        kvtest::TestApp t;
        kvtest::FakeAudioEngine engine;
        ShapeEngine(engine);
        engine.SetEqMode(mode);
        engine.SetEqBypassed(bypass);
        if (bypass) engine.UpdateLpfState(false, 16000.0f); // its label and the banner share a corner
        // The display reads the engine of the services attached to the QML engine that makes it.
        kv::UiServices services = t.app.Services();
        services.Engine = &engine;
        t.app.SetServices(services);
        auto window = t.Create(kDisplayWindow);
        auto* quickWindow = qobject_cast<QQuickWindow*>(window.get());
        ASSERT_TRUE(quickWindow);
        ThemeService::Apply(theme.DisplayName, &t.app, nullptr);
        window->setProperty("monitor", monitor);
        auto* display = kvtest::Named<EqualizerVisualizer>(window.get(), "EqualizerVisualizer");
        for (int tick = 0; tick < 6; ++tick) display->UpdateFft();
        display->update();
        kvtest::SaveScreenshot(quickWindow, name);
    };
    for (const ThemeInfo& theme : ThemeTable::Themes())
        draw(theme, QStringLiteral("eq-display-%1.png").arg(theme.FileName), "10Band", false, false);
    const ThemeInfo& first = ThemeTable::Themes().front();
    draw(first, QStringLiteral("eq-display-monitor.png"), "10Band", true, false);
    draw(first, QStringLiteral("eq-display-15Band.png"), "15Band", false, false);
    draw(first, QStringLiteral("eq-display-PEQ.png"), "PEQ", false, false);
    draw(first, QStringLiteral("eq-display-bypass.png"), "10Band", false, true);
}
