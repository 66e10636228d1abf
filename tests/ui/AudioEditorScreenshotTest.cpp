// Screenshots for review of the cue editor in each theme (a trimmed cue with fades, its waveform, a preview
// playing with levels on the meter) and once in Chinese, written only when KORVALINDE_SCREENSHOT_DIR names
// a folder (scripts/screenshots, under a virtual X display).
#include "FakeAudioEngine.h"
#include "FakeUiServices.h"
#include "ManualRuntime.h"
#include "ScreenshotSupport.h"
#include "UiTestSupport.h"

#include "app/AudioEditorWindow.h"
#include "core/localisation/LocalizationService.h"
#include "viewmodels/SoundButtonViewModel.h"
#include "viewmodels/themes/ThemeService.h"
#include "viewmodels/tools/audioeditor/AudioEditorViewModel.h"

#include <cmath>

using namespace kv;

namespace {

// A waveform text of 400 peaks on the 560 x 120 area, as the engine writes one.
QString Waveform()
{
    // The peak stays between 0.15 and 0.85, since the second sine factor runs from 0.2 to 1. The
    // upper edge therefore lies between y 14.1 and 51.9, mirrored below the centre line at 60.
    QStringList top, bottom;
    for (int i = 0; i < 400; ++i) {
        const double t = i;
        const double peak = std::min(1.0, 0.15 + 0.7 * std::abs(std::sin(t * 0.05)) * (0.6 + 0.4 * std::sin(t * 0.37)));
        top << QStringLiteral("L %1,%2").arg(t * 1.4).arg(60 - peak * 54);
        // Prepending reverses the lower edge, so the path runs left to right along the top and
        // back along the bottom. Appended in order, it would cut across the shape from the last
        // point at x 558.6 back to x 0.
        bottom.prepend(QStringLiteral("L %1,%2").arg(t * 1.4).arg(60 + peak * 54));
    }
    return QStringLiteral("M 0,60 ") + top.join(u' ') + u' ' + bottom.join(u' ') + QStringLiteral(" Z");
}

void Draw(const ThemeInfo& theme, const char* language)
{
    kvtest::TestApp t;
    kvtest::ManualRuntime runtime;
    kvtest::FakeAudioEngine engine;
    const kv::ProcessCulture culture;
    engine.Initialize(2, 3, 44100, 0);
    LocalizationService::Instance().SetCurrentLanguage(language);
    ThemeService::Apply(theme.DisplayName, &t.app, nullptr);

    SoundButton cue;
    cue.FilePath = "/shows/Overture.wav";
    cue.Title = "Overture";
    cue.CustomTrim = true;
    cue.CueStart = 12.5;
    cue.CueEnd = 160.25;
    cue.FadeIn = 4;
    cue.FadeOut = 8.5;
    cue.EqEnabled = true;
    cue.EqGains = {4, 3, -1, -2.5f, -1.5f, 1, 3, 4.5f, 5, 5};
    cue.ReverbEnabled = true;
    cue.ReverbValue = 0.25f;
    cue.TempoValue = 12.4f;
    cue.PitchEnabled = true;
    cue.PitchValue = -3;
    cue.Volume = 0.8f;
    SoundButtonViewModel button(cue);
    auto editor = std::make_unique<AudioEditorViewModel>(button, 184.27,
                                                         kvtest::WithFakes(t.app.Services(), engine, runtime.Runtime(), culture));
    // Kept because the unique_ptr is empty once moved into the window, while the preview state
    // below still has to be set.
    AudioEditorViewModel* vm = editor.get();
    vm->SetWaveformPathData(Waveform());
    auto* window = new AudioEditorWindow(t.app.Engine(), std::move(editor), {});
    vm->PlayPreview();
    // Position and levels are set by hand after the preview starts, so the picture shows fixed
    // values. At 58.31 s the play head stands between the end of the fade-in (16.5 s) and the
    // start of the fade-out (151.75 s).
    vm->SetCurrentPosition(58.31);
    vm->SetLeftLevel(0.82);
    vm->SetRightLevel(0.64);
    vm->SetLeftDbColor(QStringLiteral("#FBBF24"));
    vm->SetRightDbColor(QStringLiteral("#10B981"));
    window->Show();
    kvtest::ProcessEvents();
    // Converting to std::string compares the text, not the pointers. English adds nothing to the
    // theme's file name and another language adds "-zh", so the Chinese picture does not overwrite
    // the English one of the same theme.
    const QString suffix = QStringLiteral("%1%2.png").arg(theme.FileName, std::string(language) == "en" ? "" : "-zh");
    kvtest::SaveScreenshot(window->Window(), QStringLiteral("audio-editor-") + suffix);
    window->Close();
    kvtest::ProcessEvents();
    // The language belongs to a process-wide service, so it is put back for the tests that run
    // next.
    LocalizationService::Instance().SetCurrentLanguage("en");
}

} // namespace

TEST(Screenshots, AudioEditorPerTheme)
{
    KV_SKIP_WITHOUT_SCREENSHOT_DIR();
    for (const ThemeInfo& theme : ThemeTable::Themes()) Draw(theme, "en");
    Draw(ThemeTable::Themes().front(), "zh-CN");
}
