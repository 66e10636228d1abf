// Opening the cue editor: the file is measured and its waveform read off the UI thread; results
// for a closed editor or a deleted button are dropped; one open at a time.
#include "Console.h"
#include "FakeAudioEngine.h"
#include "FakeUiServices.h"
#include "ManualRuntime.h"
#include "ViewModelFakes.h"

#include "viewmodels/SoundButtonViewModel.h"
#include "viewmodels/tools/audioeditor/AudioEditorLoader.h"
#include "viewmodels/tools/audioeditor/AudioEditorViewModel.h"

#include <QCoreApplication>

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

using kv::AudioEditorLoader;
using kv::AudioEditorViewModel;
using kv::SoundButton;
using kv::SoundButtonViewModel;
using Calls = std::vector<std::string>;

const std::string kPath = "/audio/Long take.wav";

// The order of the members matters: the loader's initialiser uses the fakes, the runtime and the
// engine, so they are declared before it and are destroyed after it.
class EditorLoading : public ::testing::Test {
protected:
    // Buttons resolve their files against the last set file: no database here.
    kvtest::FakeUiServices fakes;
    EditorLoading()
    {
        // A length above 100 seconds makes the editor show its hundreds digit, which the first
        // test checks.
        engine.durations[kPath] = 184.27;
        engine.peaks[kPath] = {0.25f, 1.0f};
        SoundButton m;
        m.FilePath = kPath;
        button = std::make_unique<SoundButtonViewModel>(m);
    }

    // Runs what the workers were given, then what they posted back, until nothing is left.
    void Drain()
    {
        // Posted calls are delivered first because they may queue further work; the loop ends on
        // the first round in which no work was left to run.
        do {
            QCoreApplication::sendPostedEvents(nullptr, QEvent::MetaCall);
        } while (runtime.RunQueuedWork() > 0);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::MetaCall);
    }
    // One round: the queued work, then what it posted.
    void Step()
    {
        // Work queued by the calls delivered here waits for the next Step. That lets a test stop
        // between the length and the waveform, which Drain would run through.
        runtime.RunQueuedWork();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::MetaCall);
    }

    AudioEditorLoader::ReadyHandler Keep()
    {
        // The count shows a handover that happened twice or not at all; the editor is moved into
        // the fixture, replacing the one from an earlier open.
        return [this](std::unique_ptr<AudioEditorViewModel> vm) {
            ++ready;
            editor = std::move(vm);
        };
    }

    kvtest::ManualRuntime runtime;
    kvtest::FakeAudioEngine engine;
    std::unique_ptr<SoundButtonViewModel> button;
    AudioEditorLoader loader{fakes.On(engine, runtime.Runtime())};
    std::unique_ptr<AudioEditorViewModel> editor;
    int ready = 0;
};

TEST_F(EditorLoading, TheLengthIsMeasuredOffTheUiThreadThenTheWaveformArrives)
{
    ASSERT_TRUE(loader.Open(button.get(), Keep()));
    EXPECT_TRUE(loader.IsPending());
    EXPECT_TRUE(engine.calls.empty()); // nothing on the UI thread

    Step(); // the length
    // An assertion, not an expectation, because without a handover the editor is null and the
    // lines below would dereference it.
    ASSERT_EQ(ready, 1);
    EXPECT_FALSE(loader.IsPending());
    // Measuring opens a stream and frees it again, so handle 1 does not stay behind.
    EXPECT_EQ(engine.calls, (Calls{"Create " + kPath + " -1 -> 1", "Free 1 0"}));
    EXPECT_DOUBLE_EQ(editor->Duration(), 184.27);
    EXPECT_DOUBLE_EQ(editor->CueEnd(), 184.27);
    EXPECT_TRUE(editor->ShowHundredsDigit());
    EXPECT_EQ(editor->MarkOutDigitHundreds(), "1");
    // The editor is handed over as soon as the length is known and draws a waveform without peak
    // values until they arrive.
    EXPECT_EQ(editor->WaveformPathData(), "wave 560x120");
    EXPECT_TRUE(engine.peakRequests.empty());

    Step(); // the peaks
    EXPECT_EQ(engine.peakRequests, Calls{kPath + " 400 0 0"});
    EXPECT_EQ(editor->WaveformPathData(), "wave 0.25 1 560x120");
}

TEST_F(EditorLoading, ASecondOpenWhileOneIsPendingIsIgnored)
{
    ASSERT_TRUE(loader.Open(button.get(), Keep()));
    EXPECT_FALSE(loader.Open(button.get(), Keep()));
    Drain();
    EXPECT_EQ(ready, 1);
    // The refused open queued no measurement of its own, so the file was opened once.
    EXPECT_EQ(engine.CallsStartingWith("Create").size(), 1u);
    // Once the editor is handed over, the next open goes ahead.
    EXPECT_TRUE(loader.Open(button.get(), Keep()));
    Drain();
    EXPECT_EQ(ready, 2);
}

TEST_F(EditorLoading, AWaveformForAClosedEditorIsDropped)
{
    ASSERT_TRUE(loader.Open(button.get(), Keep()));
    // This delivers the length and leaves the peak request queued, so the editor is closed below
    // while its waveform is still outstanding.
    Step();
    ASSERT_TRUE(editor);
    editor.reset();
    Drain();
    // The read itself still took place; it is the result that had no editor to go to.
    EXPECT_EQ(engine.peakRequests.size(), 1u);
}

TEST_F(EditorLoading, AButtonDeletedWhileItsFileIsMeasuredOpensNothing)
{
    ASSERT_TRUE(loader.Open(button.get(), Keep()));
    button.reset();
    Drain();
    EXPECT_EQ(ready, 0);
    // The pending state has to end here as well, or the loader would refuse each later open.
    EXPECT_FALSE(loader.IsPending());
    EXPECT_TRUE(engine.peakRequests.empty());
}

TEST_F(EditorLoading, AFileThatCannotBeMeasuredOpensWithLengthZero)
{
    struct Case {
        const char* name;
        std::function<void()> arrange;
        bool console;
    };
    const Case cases[] = {
        {"unopenable", [&] { engine.unopenable = {kPath}; }, false},
        {"device cannot be selected", [&] { engine.unselectableDevices = {2}; }, true},
    };
    // Gives the engine an output device 2, the one the second case makes unselectable.
    engine.Initialize(2, 3, 44100, 0);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        c.arrange();
        ASSERT_TRUE(loader.Open(button.get(), Keep()));
        std::string out = kvtest::Console([&] { Drain(); });
        ASSERT_TRUE(editor);
        EXPECT_DOUBLE_EQ(editor->Duration(), 0);
        EXPECT_DOUBLE_EQ(editor->CueEnd(), 0);
        EXPECT_EQ(editor->FadeEnvelopePathData(), "");
        // Compares both ways: the message must appear for the device failure and must be absent
        // for the file that cannot be opened.
        EXPECT_EQ(out.find("cannot be measured") != std::string::npos, c.console) << out;
        // Both faults are taken back so that the next case meets just its own.
        engine.unopenable.clear();
        engine.unselectableDevices.clear();
    }
}

TEST_F(EditorLoading, ALoaderGoneBeforeTheLengthArrivesHandsOverNothing)
{
    // A loader separate from the fixture's, so that it can be destroyed while its open is pending.
    auto own = std::make_unique<AudioEditorLoader>(fakes.On(engine, runtime.Runtime()));
    ASSERT_TRUE(own->Open(button.get(), Keep()));
    own.reset();
    // The queued measurement outlives the loader and still runs; the button exists too, so the
    // missing loader alone must stop the handover.
    Drain();
    EXPECT_EQ(ready, 0);
}

} // namespace
