// The cue editor's preview on the real audio engine, heard on a silent test device under the
// manual clock: the window played, the loop, the volume, the equaliser, the reverb, the pitch,
// and the stream gone after every way out.
#include "EngineTestSupport.h"
#include "FakeUiServices.h"
#include "ManualRuntime.h"
#include "ViewModelFakes.h"

#include "audio/lib/TestHooks.h"
#include "viewmodels/SoundButtonViewModel.h"
#include "viewmodels/seams/AudioEngineAdapter.h"
#include "viewmodels/tools/audioeditor/AudioEditorViewModel.h"

#include <QCoreApplication>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>

namespace {

using kv::AudioEditorViewModel;
using kv::SoundButton;
using kv::SoundButtonViewModel;
using kvtest::Pcm;

// The test files are made at this rate and Listen counts device frames with it, so a second of
// file is a second of output.
constexpr int kRate = 44100;

// Turns seconds into a frame index, rounded to the nearest frame because a cast alone would drop a
// frame when the product lands just under a whole number. At(0.01) is 441.
std::size_t At(double seconds) { return static_cast<std::size_t>(std::llround(seconds * kRate)); }

// Sets the editor on the real adapter while time stands still: sound moves only when a test calls
// Listen, and the runtime's own clock only when a test advances it. A test opens a file with Open,
// starts a preview, and measures the frames Listen hands back.
class EditorOnTheEngine : public kvtest::EngineFixture {
protected:
    void SetUp() override
    {
        EngineFixture::SetUp();
        OpenDevices();
        // Drops whatever the monitor has captured so far, so the first frame Listen returns
        // belongs to the test.
        kv::audio::testing::takeCaptured(kMonitor);
    }
    void TearDown() override
    {
        // The members would outlive the base TearDown, so the editor is closed here while the
        // engine is still up. It goes before the button it was built on.
        vm.reset();
        button.reset();
        EngineFixture::TearDown();
    }

    // Puts the marks on a cue with custom trim and measures the length from the file itself. A
    // second call replaces the button first, so for a moment the old editor exists without its
    // button.
    void Open(const std::string& path, double start, double end)
    {
        SoundButton m;
        m.FilePath = path;
        m.CustomTrim = true;
        m.CueStart = start;
        m.CueEnd = end;
        button = std::make_unique<SoundButtonViewModel>(m);
        const double duration = AudioEditorViewModel::MeasureDuration(engine, button->FilePath());
        vm = std::make_unique<AudioEditorViewModel>(*button, duration, fakes.On(engine, runtime.Runtime()));
    }

    // The monitor output over the next seconds, a device period at a time, with what the library's
    // syncs posted run on the UI thread after each period, as the event loop would.
    std::vector<float> Listen(double seconds)
    {
        // A period of zero would leave the countdown below standing still, hence the floor of one
        // frame.
        const int period = std::max(1, kv::audio::testing::period(kMonitor));
        std::vector<float> out;
        for (std::int64_t left = static_cast<std::int64_t>(At(seconds)); left > 0; left -= period) {
            // The last step takes only what is left: 4410 frames in periods of 1000 make four full
            // steps and one of 410.
            kv::audio::testing::advance(kMonitor, std::min<std::int64_t>(left, period));
            QCoreApplication::sendPostedEvents(nullptr, QEvent::MetaCall);
            const auto got = kv::audio::testing::takeCaptured(kMonitor);
            out.insert(out.end(), got.begin(), got.end());
        }
        // Samples are interleaved, two per frame, which is why the tests halve the size to get the
        // frame count.
        return out;
    }

    static bool IsFreed(int handle)
    {
        // The device query alone can fail for other reasons, so the error code must also say that
        // the handle is unknown. It is read right after the query, before another call can replace
        // it.
        return kv::audio::channelGetDevice(static_cast<kv::audio::Handle>(handle)) == -1
            && kv::audio::errorCode() == kv::audio::kErrorHandle;
    }

    // A 1 kHz tone whose level steps up each second: 0.2, 0.4, 0.8.
    std::string SteppedTone()
    {
        // Each second has its own level, so the level heard tells which part of the file is
        // playing. The steps fall after whole cycles, where the sine is at zero, and add no click.
        return Wav(kvtest::makePcm(kRate, 2, At(3), [](std::size_t i, int) {
                       const double level = i < At(1) ? 0.2 : i < At(2) ? 0.4 : 0.8;
                       return static_cast<float>(level * std::sin(2.0 * M_PI * 1000.0 * static_cast<double>(i) / kRate));
                   }),
                   "stepped.wav");
    }

    kvtest::FakeUiServices fakes;
    kvtest::ManualRuntime runtime;
    // Declared before the button and the editor, so it is destroyed after them.
    kv::AudioEngineAdapter engine;
    std::unique_ptr<SoundButtonViewModel> button;
    std::unique_ptr<AudioEditorViewModel> vm;
};

TEST_F(EditorOnTheEngine, AOncePreviewIsHeardFromTheMarkInAndStopsAtTheMarkOut)
{
    Open(SteppedTone(), 1, 2);
    vm->SetVolumeValue(0.8f);
    vm->PlayPreview();
    ASSERT_TRUE(vm->IsPreviewPlaying());
    const int handle = vm->PreviewHandle();
    const auto heard = Listen(1.5);
    // The second step of the file, 0.4, times the 0.5 found in the other expected levels here,
    // times the volume: 0.16. The first step would give 0.08 and the third 0.32.
    const double level = 0.4 * 0.5 * 0.8;
    // From the first frame at full level: no fade, the second step of the file.
    EXPECT_NEAR(Peak(Frames(heard, 0, At(0.01))), level, 0.01);
    for (int ch = 0; ch < 2; ++ch) {
        EXPECT_NEAR(Rms(Frames(heard, At(0.05), At(0.95)), ch), level / std::sqrt(2.0), 0.005);
        // A 1 kHz tone changes sign 2000 times a second, so 0.9 s holds 1800 changes.
        EXPECT_NEAR(SignChanges(Frames(heard, At(0.05), At(0.95)), ch), 1800, 4);
    }
    // The stop is posted and runs only after the period that reached the mark out, so up to one
    // more period may sound before silence is required.
    const std::size_t period = static_cast<std::size_t>(kv::audio::testing::period(kMonitor));
    EXPECT_EQ(Peak(Frames(heard, At(1.0) + period, heard.size() / 2)), 0.0f);
    EXPECT_FALSE(vm->IsPreviewPlaying());
    EXPECT_DOUBLE_EQ(vm->CurrentPosition(), 1);
    EXPECT_TRUE(IsFreed(handle));
}

TEST_F(EditorOnTheEngine, ALoopGoesBackToTheMarkIn)
{
    Open(SteppedTone(), 1, 2);
    vm->PlayLoopSelection();
    const auto heard = Listen(1.6);
    const double level = 0.4 * 0.5;
    const std::size_t period = static_cast<std::size_t>(kv::audio::testing::period(kMonitor));
    // Past the mark out at most one period of the next step is heard, then the mark in again.
    EXPECT_LE(Peak(Frames(heard, At(1.0) + period, At(1.6))), level + 0.01);
    // The second pass must have the 0.4 step again. Had the file played on, the 0.8 step would
    // double this value.
    EXPECT_NEAR(Rms(Frames(heard, At(1.1), At(1.5)), 0), level / std::sqrt(2.0), 0.005);
    EXPECT_TRUE(vm->IsPreviewPlaying());
    // Listen moves the device but not the runtime's clock, so 50 ms pass here before the level is
    // read.
    runtime.Advance(std::chrono::milliseconds(50));
    EXPECT_GT(vm->LeftLevel(), 0.8);
}

TEST_F(EditorOnTheEngine, TheOneKilohertzBandLiftsItsToneOnlyWithTheEqualiserOn)
{
    const std::string tone = Tone(1000, 3.0, 0.1, "tone.wav");
    Open(tone, 0, 3);
    // The gain is set with the equaliser off and must stay inaudible until it is switched on in
    // the middle of the loop. A tone of 0.1 leaves room for 12 dB, about four times the amplitude.
    vm->SetEqGain1kHz(12);
    vm->PlayLoopSelection();
    const auto flat = Listen(0.5);
    vm->SetEqEnabled(true);
    const auto lifted = Listen(0.5);
    const double flatRms = Rms(Frames(flat, At(0.1), At(0.5)), 0);
    EXPECT_NEAR(Db(flatRms / (0.1 * 0.5 / std::sqrt(2.0))), 0.0, 0.1);
    // The first tenth of a second is left out, so the change itself is not measured.
    EXPECT_NEAR(Db(Rms(Frames(lifted, At(0.1), At(0.5)), 0) / flatRms), 12.0, 0.5);
}

TEST_F(EditorOnTheEngine, ReverbFillsTheSilenceAfterABurst)
{
    const std::string burst = Wav(kvtest::makePcm(kRate, 2, At(2), [](std::size_t i, int) {
                                      return i < At(0.2) ? static_cast<float>(0.5 * std::sin(2.0 * M_PI * 440.0 * static_cast<double>(i) / kRate))
                                                         : 0.0f;
                                  }),
                                  "burst.wav");
    Open(burst, 0, 2);
    vm->PlayPreview();
    const auto dry = Listen(0.6);
    // Stopping makes the second preview start again at the mark in, so both recordings hold the
    // burst at the same place.
    vm->StopPreview();
    vm->SetReverbEnabled(true);
    vm->SetReverbValue(0.5f);
    vm->PlayPreview();
    const auto wet = Listen(0.6);
    // The file is exact silence from 0.2 s on, and so is the dry output; what the wet one holds
    // there can only be the reverb's tail.
    EXPECT_EQ(Peak(Frames(dry, At(0.25), At(0.6))), 0.0f);
    EXPECT_GT(Rms(Frames(wet, At(0.25), At(0.6)), 0), 1e-3);
}

TEST_F(EditorOnTheEngine, TwelveSemitonesUpDoubleTheZeroCrossings)
{
    const std::string tone = Tone(1000, 3.0, 0.5, "tone.wav");
    Open(tone, 0, 3);
    vm->SetPitchValue(12);
    vm->SetPitchEnabled(true);
    vm->PlayLoopSelection();
    const auto heard = Listen(1.0);
    // Twelve semitones are a factor of two: 2000 Hz for half a second is 1000 cycles, or 2000 sign
    // changes. The margin of 40 is two percent.
    EXPECT_NEAR(SignChanges(Frames(heard, At(0.2), At(0.7)), 0), 2000, 40);
}

TEST_F(EditorOnTheEngine, EveryWayOutFreesThePreviewStream)
{
    const std::string tone = Tone(1000, 3.0, 0.5, "tone.wav");
    for (int way = 0; way < 3; ++way) {
        SCOPED_TRACE(way);
        Open(tone, 0, 3);
        vm->PlayLoopSelection();
        const int handle = vm->PreviewHandle();
        // Without a stream to begin with, the check for a freed handle would prove nothing.
        ASSERT_NE(handle, 0);
        // Also empties the capture, so the last Listen returns only frames from after the way out.
        Listen(0.1);
        if (way == 0) vm->Save();
        if (way == 1) vm->StopPreview();
        if (way == 2) vm.reset();
        EXPECT_TRUE(IsFreed(handle));
        EXPECT_EQ(Peak(Listen(0.1)), 0.0f);
    }
}

} // namespace
