// The cue editor's view model on an engine fake under a manual runtime: copies, marks, digits,
// texts, presets, Save and the ways out that write nothing.
#include "Console.h"
#include "FakeAudioEngine.h"
#include "MainWindowFixture.h"
#include "FakeUiServices.h"
#include "ManualRuntime.h"
#include "ViewModelFakes.h"

#include "viewmodels/SoundButtonViewModel.h"
#include "viewmodels/seams/Culture.h"
#include "viewmodels/tools/audioeditor/AudioEditorViewModel.h"
#include "viewmodels/tools/audioeditor/WaveformPointer.h"

#include <QCoreApplication>

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

using kv::AudioEditorViewModel;
using kv::SoundButton;
using kv::SoundButtonViewModel;
using Names = std::vector<std::string>;

// The file name without its extension is the title the editor is expected to show for a cue that
// has none.
const char* const kPath = "/audio/Fanfare.wav";

// A cue with only a position and a file. Title, marks and effects keep their defaults, so a test
// sets just what it is about.
SoundButton Cue()
{
    SoundButton m;
    m.Index = 3;
    m.FilePath = kPath;
    return m;
}

// Opens the editor on a button over the fake engine. The length is passed in by the test and not
// measured, so no audio file is needed and a length of zero can stand for an unreadable one.
class AudioEditor : public ::testing::Test {
protected:
    // Buttons resolve their files against the last set file: no database here.
    kvtest::FakeUiServices fakes;
    // The engine below reads its time from this runtime, so the runtime is declared first and
    // destroyed last.
    kvtest::ManualRuntime runtime;
    kvtest::FakeAudioEngine engine{[this] { return runtime.Now(); }};

    // The editor refers to the button and does not own it, so the tests declare the button first.
    // Destroying the returned pointer is how a test closes the window.
    std::unique_ptr<AudioEditorViewModel> Open(SoundButtonViewModel& button, double duration)
    {
        return std::make_unique<AudioEditorViewModel>(button, duration, fakes.On(engine, runtime.Runtime()));
    }

    // Names of the change notifications the editor raises while f runs.
    template <class F>
    static Names Raised(AudioEditorViewModel& vm, F&& f)
    {
        Names names;
        // The names are collected as the signals fire, so their order can be compared. The lambda
        // writes into a local vector, so the connection has to be cut before this function
        // returns.
        auto c = QObject::connect(&vm, &kv::ObservableObject::propertyChanged,
                                  [&](const QString& n) { names.push_back(n.toStdString()); });
        f();
        QObject::disconnect(c);
        return names;
    }

    // The six digits of one mark from left to right, thousands first and hundredths last, so
    // 1234.56 reads 1 2 3 4 5 6.
    static std::vector<std::string> Digits(const AudioEditorViewModel& vm, bool markIn)
    {
        if (markIn)
            return {vm.MarkInDigitThousands().toStdString(), vm.MarkInDigitHundreds().toStdString(),
                    vm.MarkInDigitTens().toStdString(),      vm.MarkInDigitUnits().toStdString(),
                    vm.MarkInDigitTenths().toStdString(),    vm.MarkInDigitHundredths().toStdString()};
        return {vm.MarkOutDigitThousands().toStdString(), vm.MarkOutDigitHundreds().toStdString(),
                vm.MarkOutDigitTens().toStdString(),      vm.MarkOutDigitUnits().toStdString(),
                vm.MarkOutDigitTenths().toStdString(),    vm.MarkOutDigitHundredths().toStdString()};
    }
};

// Every field of two records, one by one, so a failure names the field.
void ExpectSameCue(const SoundButton& a, const SoundButton& b)
{
    // These checks go on after a failure, so one run lists all the fields that differ. A field
    // added to the record has to be added here too, or Save could lose it unnoticed.
    EXPECT_EQ(a.Index, b.Index);
    EXPECT_EQ(a.FilePath, b.FilePath);
    EXPECT_EQ(a.BackupFilePath, b.BackupFilePath);
    EXPECT_EQ(a.Title, b.Title);
    EXPECT_EQ(a.Duration, b.Duration);
    EXPECT_EQ(a.Volume, b.Volume);
    EXPECT_EQ(a.VolumeEnabled, b.VolumeEnabled);
    EXPECT_EQ(a.ColorHex, b.ColorHex);
    EXPECT_EQ(a.IsLoop, b.IsLoop);
    EXPECT_EQ(a.IsSelectedForPlaylist, b.IsSelectedForPlaylist);
    EXPECT_EQ(a.IsLocked, b.IsLocked);
    EXPECT_EQ(a.IsHighlighted, b.IsHighlighted);
    EXPECT_EQ(a.HasPlayed, b.HasPlayed);
    EXPECT_EQ(a.CueStart, b.CueStart);
    EXPECT_EQ(a.CueEnd, b.CueEnd);
    EXPECT_EQ(a.Hotkey, b.Hotkey);
    EXPECT_EQ(a.IsPlaceMarker, b.IsPlaceMarker);
    EXPECT_EQ(a.CustomTrim, b.CustomTrim);
    EXPECT_EQ(a.FadeIn, b.FadeIn);
    EXPECT_EQ(a.FadeOut, b.FadeOut);
    EXPECT_EQ(a.EqEnabled, b.EqEnabled);
    EXPECT_EQ(a.EqGains, b.EqGains);
    EXPECT_EQ(a.ReverbEnabled, b.ReverbEnabled);
    EXPECT_EQ(a.ReverbValue, b.ReverbValue);
    EXPECT_EQ(a.TempoEnabled, b.TempoEnabled);
    EXPECT_EQ(a.TempoValue, b.TempoValue);
    EXPECT_EQ(a.PitchEnabled, b.PitchEnabled);
    EXPECT_EQ(a.PitchValue, b.PitchValue);
    EXPECT_EQ(a.DuckEnabled, b.DuckEnabled);
    EXPECT_EQ(a.DuckValue, b.DuckValue);
}

// A cue with every editable field away from its default.
SoundButton EditedCue()
{
    SoundButton m = Cue();
    m.Title = "Stored";
    m.CueStart = 1.5;
    m.CueEnd = 7.25;
    m.CustomTrim = true;
    m.FadeIn = 0.5;
    m.FadeOut = 1.5;
    m.EqEnabled = true;
    // Ten different gains, so two swapped bands would show.
    m.EqGains = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10};
    m.ReverbEnabled = true;
    m.ReverbValue = 0.25f;
    m.TempoEnabled = true;
    m.TempoValue = 12.0f;
    m.PitchEnabled = true;
    m.PitchValue = -3.0f;
    m.VolumeEnabled = false;
    m.Volume = 0.75f;
    m.DuckEnabled = false;
    m.DuckValue = 0.4f;
    // Not an editable field. Save must replace it with a length worked out from the marks or the
    // file, and leaving without Save must keep it.
    m.Duration = 123;
    return m;
}

// ---------------------------------------------------------------- construction

TEST_F(AudioEditor, CopiesTheCueAndShowsTheMarkOutAtTheEndWhenTheCueHasNone)
{
    SoundButtonViewModel button(Cue());
    auto vm = Open(button, 42.5);
    EXPECT_EQ(vm->Title(), "Fanfare");
    EXPECT_EQ(vm->FileDisplayName(), "Fanfare");
    EXPECT_EQ(vm->FilePath(), kPath);
    EXPECT_DOUBLE_EQ(vm->Duration(), 42.5);
    EXPECT_DOUBLE_EQ(vm->CueStart(), 0);
    // The stored cue has no mark out, so the editor shows the file's length in its place.
    EXPECT_DOUBLE_EQ(vm->CueEnd(), 42.5);
    EXPECT_FALSE(vm->CustomTrim());
    EXPECT_TRUE(vm->VolumeEnabled());
    EXPECT_FLOAT_EQ(vm->VolumeValue(), 1.0f);
    EXPECT_TRUE(vm->DuckEnabled());
    EXPECT_FLOAT_EQ(vm->DuckValue(), 0.15f);
    EXPECT_FALSE(vm->IsPreviewPlaying());
    // A silent level has no finite decibel value, so the text is minus infinity.
    EXPECT_EQ(vm->LeftDbText(), "-\u221E");
    EXPECT_EQ(vm->LeftDbColor(), "#10B981");
    // The same 560 by 120 area is behind the margins and envelope texts below: in a 10 s file one
    // second is 56 wide.
    EXPECT_EQ(vm->WaveformPathData(), "wave 560x120");
    // Nothing is heard and nothing is touched while the editor opens.
    EXPECT_TRUE(engine.calls.empty());
}

TEST_F(AudioEditor, ACueWithoutCustomTrimKeepsItsStoredMarks)
{
    SoundButton m = Cue();
    // Opening does not move marks just because custom trim is off. Only switching it off in the
    // editor resets them, as the test after next shows.
    m.CueStart = 2;
    m.CueEnd = 5;
    SoundButtonViewModel button(m);
    auto vm = Open(button, 10);
    EXPECT_DOUBLE_EQ(vm->CueStart(), 2);
    EXPECT_DOUBLE_EQ(vm->CueEnd(), 5);
    EXPECT_FALSE(vm->CustomTrim());
}

TEST_F(AudioEditor, EditsWorkOnACopyOfTheGains)
{
    SoundButton m = Cue();
    m.EqGains = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10};
    SoundButtonViewModel button(m);
    auto vm = Open(button, 10);
    EXPECT_FLOAT_EQ(vm->EqGain31Hz(), 1);
    EXPECT_FLOAT_EQ(vm->EqGain16kHz(), 10);
    // The 1 kHz band has index 5. The editor's array changes while the button keeps its 6 until
    // Save.
    vm->SetEqGain1kHz(-4);
    EXPECT_FLOAT_EQ(vm->EqGains()[5], -4);
    EXPECT_FLOAT_EQ(button.Model().EqGains[5], 6);
}

TEST_F(AudioEditor, CustomTrimOffPutsTheMarksAtTheFileAndOnAgainKeepsThem)
{
    SoundButton m = Cue();
    m.CustomTrim = true;
    m.CueStart = 2;
    m.CueEnd = 5;
    SoundButtonViewModel button(m);
    auto vm = Open(button, 10);
    EXPECT_DOUBLE_EQ(vm->CueStart(), 2);
    // Switching off overwrites the marks with 0 and the length and keeps no copy of 2 and 5, so
    // switching on again finds the file's bounds.
    vm->SetCustomTrim(false);
    EXPECT_DOUBLE_EQ(vm->CueStart(), 0);
    EXPECT_DOUBLE_EQ(vm->CueEnd(), 10);
    vm->SetCustomTrim(true);
    EXPECT_DOUBLE_EQ(vm->CueStart(), 0);
    EXPECT_DOUBLE_EQ(vm->CueEnd(), 10);
}

// ---------------------------------------------------------------- notifications

TEST_F(AudioEditor, AMarkChangeAnnouncesItsDependentsInOrder)
{
    SoundButtonViewModel button(Cue());
    auto vm = Open(button, 10);
    // Moving either mark announces the digits of both, mark in first.
    const Names digits{"MarkInDigitThousands",  "MarkInDigitHundreds",    "MarkInDigitTens",
                       "MarkInDigitUnits",      "MarkInDigitTenths",      "MarkInDigitHundredths",
                       "MarkOutDigitThousands", "MarkOutDigitHundreds",   "MarkOutDigitTens",
                       "MarkOutDigitUnits",     "MarkOutDigitTenths",     "MarkOutDigitHundredths"};
    const Names envelope{"FadeEnvelopePathData", "FadeEnvelopeFillData", "FadeInHandleLeftMargin",
                         "FadeOutHandleLeftMargin"};
    // The dependents come first and the changed property itself last, so a listener waiting for
    // CueStart finds that the rest was already announced.
    Names in{"MarkInLeftMargin", "PlayProgressLeftMargin", "UnselectedLeftWidth"};
    in.insert(in.end(), digits.begin(), digits.end());
    in.insert(in.end(), envelope.begin(), envelope.end());
    in.push_back("CueStart");
    EXPECT_EQ(Raised(*vm, [&] { vm->SetCueStart(1); }), in);

    Names out{"MarkOutLeftMargin", "PlayProgressLeftMargin", "UnselectedRightWidth"};
    out.insert(out.end(), digits.begin(), digits.end());
    out.insert(out.end(), envelope.begin(), envelope.end());
    out.push_back("CueEnd");
    EXPECT_EQ(Raised(*vm, [&] { vm->SetCueEnd(9); }), out);

    // A fade moves neither mark, so only the envelope, its handles and the fade itself are
    // announced.
    Names fade = envelope;
    fade.push_back("FadeIn");
    EXPECT_EQ(Raised(*vm, [&] { vm->SetFadeIn(1); }), fade);
    // Setting the same value again is silent, which keeps a two-way binding from echoing.
    EXPECT_EQ(Raised(*vm, [&] { vm->SetFadeIn(1); }), Names{});
    EXPECT_EQ(Raised(*vm, [&] { vm->SetCurrentPosition(3); }),
              (Names{"PlayProgressLeftMargin", "ElapsedTimeText", "RemainingTimeText", "CurrentPosition"}));
    EXPECT_EQ(Raised(*vm, [&] { vm->SetTitle("New"); }), (Names{"FileDisplayName", "Title"}));
}

TEST_F(AudioEditor, EqGainSettersAnnounceEvenAnUnchangedValue)
{
    SoundButtonViewModel button(Cue());
    auto vm = Open(button, 10);
    // The band already stands at 0, yet both calls are announced. The gain setters do not share
    // the silence of SetFadeIn on an equal value.
    EXPECT_EQ(Raised(*vm, [&] { vm->SetEqGain250Hz(0); }), Names{"EqGain250Hz"});
    EXPECT_EQ(Raised(*vm, [&] { vm->SetEqGain250Hz(0); }), Names{"EqGain250Hz"});
}

TEST_F(AudioEditor, RockThenFlatLeavesEveryGainAtZeroAndAnnouncesTenEachTime)
{
    SoundButtonViewModel button(Cue());
    auto vm = Open(button, 10);
    const Names ten{"EqGain31Hz", "EqGain62Hz", "EqGain125Hz", "EqGain250Hz", "EqGain500Hz",
                    "EqGain1kHz", "EqGain2kHz", "EqGain4kHz",  "EqGain8kHz",  "EqGain16kHz"};
    EXPECT_EQ(Raised(*vm, [&] { vm->ApplyPresetRockCommand()->execute(); }), ten);
    // The constant is compared here; the next test spells the numbers out, so a changed constant
    // fails there.
    EXPECT_EQ(vm->EqGains(), AudioEditorViewModel::kPresetRock);
    EXPECT_FLOAT_EQ(vm->EqGain250Hz(), -2.5f);
    // A preset fills in the gains but does not switch the equaliser on.
    EXPECT_FALSE(vm->EqEnabled());
    EXPECT_EQ(Raised(*vm, [&] { vm->ApplyPresetFlatCommand()->execute(); }), ten);
    for (float g : vm->EqGains()) EXPECT_EQ(g, 0.0f);
}

TEST_F(AudioEditor, EveryPresetHasItsOwnGains)
{
    SoundButtonViewModel button(Cue());
    auto vm = Open(button, 10);
    struct Case {
        kv::RelayCommand* command;
        AudioEditorViewModel::EqGainArray gains;
    };
    // Gains run from 31 Hz up to 16 kHz. The presets are applied one after another to the same
    // editor, so each must overwrite all ten bands, zeros included: the 2 that Mid Boost leaves at
    // 125 Hz has to be gone after Treble Boost.
    const Case cases[] = {
        {vm->ApplyPresetRockCommand(), {4, 3, -1, -2.5f, -1.5f, 1, 3, 4.5f, 5, 5}},
        {vm->ApplyPresetCountryCommand(), {-1, 0, 1, 2, 2.5f, 2, 1.5f, 1, 0, 0}},
        {vm->ApplyPresetJazzCommand(), {3, 2, 1, 1.5f, -1, -1, 1, 2, 3, 3.5f}},
        {vm->ApplyPresetClassicalCommand(), {4, 3, 2, 2, -1, -1.5f, 0, 1.5f, 2.5f, 3}},
        {vm->ApplyPresetBassBoostCommand(), {6, 5.5f, 4, 2, 0, 0, 0, 0, 0, 0}},
        {vm->ApplyPresetMidBoostCommand(), {0, 0, 2, 4, 5, 5, 4, 2, 0, 0}},
        {vm->ApplyPresetTrebleBoostCommand(), {0, 0, 0, 0, 0, 1, 3, 5, 6, 6}},
        {vm->ApplyPresetFlatCommand(), {0, 0, 0, 0, 0, 0, 0, 0, 0, 0}},
    };
    for (const Case& c : cases) {
        c.command->execute();
        EXPECT_EQ(vm->EqGains(), c.gains);
    }
}

// ---------------------------------------------------------------- digits and texts

TEST_F(AudioEditor, DigitsReadTheMarkRoundedToWholeHundredths)
{
    SoundButtonViewModel button(Cue());
    // Long enough to hold the largest mark below, 12345.67.
    auto vm = Open(button, 20000);
    struct Case {
        double mark;
        std::vector<std::string> digits;
    };
    // The mark is turned into whole hundredths before the digits are taken. 1.15 times 100 falls
    // just under 115 in binary and cutting would show 1.14. 59.999 carries over to 60.00. Exact
    // halves go to the even neighbour, so 0.125 gives 12 and 0.135 gives 14. 12345.67 has more
    // digits than the display and loses its leading 1.
    const Case cases[] = {
        {1234.56, {"1", "2", "3", "4", "5", "6"}}, {1.2, {"0", "0", "0", "1", "2", "0"}},
        {59.999, {"0", "0", "6", "0", "0", "0"}},  {12345.67, {"2", "3", "4", "5", "6", "7"}},
        {1.15, {"0", "0", "0", "1", "1", "5"}},    {2.51, {"0", "0", "0", "2", "5", "1"}},
        {0.125, {"0", "0", "0", "0", "1", "2"}},   {0.135, {"0", "0", "0", "0", "1", "4"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mark);
        // The end goes first, so the start does not pass it on the way. The plain setters accept
        // equal marks; the steps and Save are what keep them apart.
        vm->SetCueEnd(c.mark);
        vm->SetCueStart(c.mark);
        EXPECT_EQ(Digits(*vm, true), c.digits);
        EXPECT_EQ(Digits(*vm, false), c.digits);
    }
}

TEST_F(AudioEditor, DigitColumnsFollowTheFileLength)
{
    struct Case {
        double duration;
        bool hundreds, thousands;
    };
    // The limits themselves count: 100 already needs the hundreds column and 1000 the thousands,
    // while 999.99 still does without the latter.
    for (const Case c : {Case{99, false, false}, Case{100, true, false}, Case{184.27, true, false},
                         Case{999.99, true, false}, Case{1000, true, true}, Case{1001, true, true}}) {
        SCOPED_TRACE(c.duration);
        SoundButtonViewModel button(Cue());
        // The length is fixed when the editor opens, so each case opens its own.
        auto vm = Open(button, c.duration);
        EXPECT_EQ(vm->ShowHundredsDigit(), c.hundreds);
        EXPECT_EQ(vm->ShowThousandsDigit(), c.thousands);
    }
}

TEST_F(AudioEditor, TimeTextsShowMinutesSecondsAndCutHundredths)
{
    SoundButtonViewModel button(Cue());
    auto vm = Open(button, 4000);
    struct Case {
        double position;
        const char* elapsed;
        const char* remaining;
    };
    // Minutes wrap at 60: 3723.45 s is 62 minutes and 3.45 s and shows 02:03.45, and the 276.55 s
    // left show 04:36.55. Hundredths are cut, so 65.429 ends in .42 and 0.999999 does not jump to
    // a full second.
    const Case cases[] = {
        {3723.45, "02:03.45", "04:36.55"}, // hours are not shown
        {65.429, "01:05.42", "05:34.57"},
        {0, "00:00.00", "06:40.00"},
        {0.999999, "00:00.99", "06:39.00"},
        {4100, "08:20.00", "00:00.00"}, // past the end: nothing remains
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.position);
        vm->SetCurrentPosition(c.position);
        EXPECT_EQ(vm->ElapsedTimeText(), c.elapsed);
        EXPECT_EQ(vm->RemainingTimeText(), c.remaining);
    }
}

TEST_F(AudioEditor, EnvelopeTextsUseOneDecimalAndAPointInEveryCulture)
{
    SoundButton m = Cue();
    m.FadeIn = 1;
    m.FadeOut = 1;
    SoundButtonViewModel button(m);
    auto vm = Open(button, 10);
    for (const QLocale& culture : {QLocale(QLocale::English, QLocale::UnitedStates), QLocale(QLocale::German, QLocale::Germany)}) {
        SCOPED_TRACE(culture.name().toStdString());
        // The culture changes while the editor is open and the texts are read again. A German
        // decimal comma would collide with the comma between x and y.
        fakes.culture.Set(culture);
        // From the mark in at the bottom up to full level after the fade in, level until the fade
        // out starts, then down at the mark out. One second of ten is 56 wide, so the corners are
        // at 56 and 560 - 56 = 504.
        EXPECT_EQ(vm->FadeEnvelopePathData(), "M 0.0,120.0 L 56.0,10.0 L 504.0,10.0 L 560.0,120.0");
        // The same line, closed along the bottom from the mark out back to the mark in, so it
        // encloses an area.
        EXPECT_EQ(vm->FadeEnvelopeFillData(),
                  "M 0.0,120.0 L 56.0,10.0 L 504.0,10.0 L 560.0,120.0 L 560.0,120.0 L 0.0,120.0 Z");
    }
    EXPECT_DOUBLE_EQ(vm->FadeInHandleLeftMargin(), 56);
    EXPECT_DOUBLE_EQ(vm->FadeOutHandleLeftMargin(), 504);
}

TEST_F(AudioEditor, FadesLongerThanTheWindowMeetTheOtherMark)
{
    SoundButton m = Cue();
    m.CustomTrim = true;
    m.CueStart = 2;
    m.CueEnd = 4;
    m.FadeIn = 5;
    m.FadeOut = 5;
    SoundButtonViewModel button(m);
    auto vm = Open(button, 10);
    // Marks at 2 and 4 s are at 112 and 224. The fade in would end at 7 s and is held at the mark
    // out; the fade out would start at -1 s and is held at the mark in. The two corners therefore
    // swap sides and the slopes cross.
    EXPECT_EQ(vm->FadeEnvelopePathData(), "M 112.0,120.0 L 224.0,10.0 L 112.0,10.0 L 224.0,120.0");
    EXPECT_DOUBLE_EQ(vm->FadeInHandleLeftMargin(), 224);
    EXPECT_DOUBLE_EQ(vm->FadeOutHandleLeftMargin(), 112);
    EXPECT_DOUBLE_EQ(vm->MarkInLeftMargin(), 112);
    EXPECT_DOUBLE_EQ(vm->UnselectedLeftWidth(), 112);
    // What remains to the right of the mark out: 560 - 224.
    EXPECT_DOUBLE_EQ(vm->UnselectedRightWidth(), 336);
}

TEST_F(AudioEditor, AnUnreadableFileHasNoEnvelopeAndMapsOverOneSecond)
{
    SoundButton m = Cue();
    m.CueStart = 0.5;
    SoundButtonViewModel button(m);
    auto vm = Open(button, 0);
    EXPECT_EQ(vm->FadeEnvelopePathData(), "");
    EXPECT_EQ(vm->FadeEnvelopeFillData(), "");
    // With a length of zero the width is mapped over one second instead, so nothing is divided by
    // zero: 0.5 s is half of 560.
    EXPECT_DOUBLE_EQ(vm->MarkInLeftMargin(), 280);
    EXPECT_DOUBLE_EQ(vm->CueEnd(), 0);
}

// ---------------------------------------------------------------- marks

TEST_F(AudioEditor, StepTextsMoveTheMarksToTheHundredthWithinTheirBounds)
{
    struct Case {
        const char* name;
        double start, end;
        bool markIn;
        QString step;
        double expected;
    };
    // Steps are read with a point for decimals and a comma for grouping, whatever the culture.
    // "0,5" is therefore 5, and 2.5 becomes 7.5. The sum is then held between the file's bounds
    // and a hundredth from the other mark: 5 + 10 stops at 12 - 0.01 = 11.99, and 8 - 1000 stops
    // at 2 + 0.01.
    const Case cases[] = {
        {"a hundredth up", 2.5, 8, true, QStringLiteral("0.01"), 2.51},
        {"down past zero", 2.5, 8, true, QStringLiteral("-1000.0"), 0},
        {"a comma groups thousands", 2.5, 8, true, QStringLiteral("0,5"), 7.5},
        {"tens stop a hundredth before the mark out", 5, 12, true, QStringLiteral("10.0"), 11.99},
        {"blanks and an exponent", 2, 8, true, QStringLiteral("  1e0 "), 3},
        {"a trailing sign", 2, 8, true, QStringLiteral("1-"), 1},
        {"parentheses are negative", 2, 8, true, QStringLiteral("(1.5)"), 0.5},
        {"grouped thousands stop a hundredth after the mark in", 2, 8, false, QStringLiteral("-1,000.0"), 2.01},
        {"mark out up stops at the length", 2, 8, false, QStringLiteral("1000.0"), 10},
        {"mark out a tenth down", 2, 8, false, QStringLiteral("-0.1"), 7.9},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SoundButton m = Cue();
        m.CueStart = c.start;
        m.CueEnd = c.end;
        SoundButtonViewModel button(m);
        auto vm = Open(button, 10);
        (c.markIn ? vm->AdjustMarkInCommand() : vm->AdjustMarkOutCommand())->execute(c.step);
        EXPECT_DOUBLE_EQ(c.markIn ? vm->CueStart() : vm->CueEnd(), c.expected);
        // A readable step turns custom trim on, even when the bound cuts the step short.
        EXPECT_TRUE(vm->CustomTrim());
    }
}

TEST_F(AudioEditor, UnreadableStepsChangeNothingNotEvenCustomTrim)
{
    SoundButton m = Cue();
    m.CueStart = 2;
    m.CueEnd = 8;
    SoundButtonViewModel button(m);
    auto vm = Open(button, 10);
    // No value, no number, a comma after the point, two signs, a sign inside parentheses,
    // not-a-number, and an exponent too large for a double. Each must be turned down before the
    // command touches anything.
    for (const QVariant& step : {QVariant(), QVariant(QStringLiteral("abc")), QVariant(QStringLiteral("")),
                                 QVariant(QStringLiteral("1.0,5")), QVariant(QStringLiteral("+-1")),
                                 QVariant(QStringLiteral("(-1)")), QVariant(QStringLiteral("NaN")),
                                 QVariant(QStringLiteral("1e400"))}) {
        SCOPED_TRACE(step.toString().toStdString());
        EXPECT_EQ(Raised(*vm, [&] {
                      vm->AdjustMarkInCommand()->execute(step);
                      vm->AdjustMarkOutCommand()->execute(step);
                  }),
                  Names{});
    }
    // A readable step would have switched this on, so it shows that the text is checked first.
    EXPECT_FALSE(vm->CustomTrim());
}

TEST_F(AudioEditor, StepsOnAnUnreadableFileHoldTheMarkInAsLowerBound)
{
    SoundButton m = Cue();
    m.CueStart = 5;
    SoundButtonViewModel button(m);
    auto vm = Open(button, 0);
    // The mark out stands at 0, so the step asks for 1. The lower bound is 5.01 and the upper one,
    // the length, is 0; when they contradict each other the lower one wins, so the marks stay in
    // order.
    vm->AdjustMarkOut(QStringLiteral("1.0"));
    EXPECT_DOUBLE_EQ(vm->CueEnd(), 5.01);
    vm->SetCurrentPosition(3);
    vm->SetMarkOutToCurrent();
    EXPECT_DOUBLE_EQ(vm->CueEnd(), 5.01);
}

TEST_F(AudioEditor, MarksToThePlayHeadAndReset)
{
    SoundButtonViewModel button(Cue());
    auto vm = Open(button, 10);
    vm->SetCurrentPosition(3.14159);
    vm->SetMarkInToCurrentCommand()->execute();
    EXPECT_TRUE(vm->CustomTrim());
    // The play head is rounded to the hundredth before it becomes a mark.
    EXPECT_DOUBLE_EQ(vm->CueStart(), 3.14);
    vm->SetCurrentPosition(2.005);
    vm->SetMarkOutToCurrentCommand()->execute();
    EXPECT_DOUBLE_EQ(vm->CueEnd(), 3.15); // held just after the mark in
    vm->SetCurrentPosition(9.876);
    vm->SetMarkOutToCurrentCommand()->execute();
    EXPECT_DOUBLE_EQ(vm->CueEnd(), 9.88);
    // Reset restores the whole file and also switches custom trim off, which the two commands
    // above had switched on.
    vm->ResetCueCommand()->execute();
    EXPECT_DOUBLE_EQ(vm->CueStart(), 0);
    EXPECT_DOUBLE_EQ(vm->CueEnd(), 10);
    EXPECT_FALSE(vm->CustomTrim());
}

TEST_F(AudioEditor, RoundingAndClampRules)
{
    EXPECT_DOUBLE_EQ(AudioEditorViewModel::RoundToHundredths(2.51), 2.51);
    // 0.125 and 0.375 are exact in binary, so these are true halves: 12.5 goes to 12 and 37.5 to
    // 38, each time the even one.
    EXPECT_DOUBLE_EQ(AudioEditorViewModel::RoundToHundredths(0.125), 0.12);
    EXPECT_DOUBLE_EQ(AudioEditorViewModel::RoundToHundredths(0.375), 0.38);
    EXPECT_DOUBLE_EQ(AudioEditorViewModel::RoundToHundredths(59.999), 60.0);
    // Bounds in the wrong order give the lower one. std::clamp has no defined result for that, so
    // it cannot stand in here, and a file of length zero does produce such bounds.
    EXPECT_DOUBLE_EQ(AudioEditorViewModel::ClampToRange(7, 5, 0), 5);
    EXPECT_DOUBLE_EQ(AudioEditorViewModel::ClampToRange(-1, 0, 4), 0);
    EXPECT_DOUBLE_EQ(AudioEditorViewModel::ClampToRange(9, 0, 4), 4);
}

// ---------------------------------------------------------------- save and the other ways out

TEST_F(AudioEditor, SaveWritesEveryEditedFieldAndTheTrimmedLength)
{
    SoundButtonViewModel button(Cue());
    auto vm = Open(button, 10);
    vm->SetTitle("Edited");
    // Goes before the marks, as in the other tests: switching custom trim off after them would put
    // the marks back to the file's ends.
    vm->SetCustomTrim(true);
    vm->SetCueStart(1.5);
    vm->SetCueEnd(7.25);
    vm->SetFadeIn(0.5);
    vm->SetFadeOut(1.5);
    vm->SetEqEnabled(true);
    for (int i = 0; i < 10; ++i) vm->SetEqGain(i, static_cast<float>(i + 1));
    vm->SetReverbEnabled(true);
    vm->SetReverbValue(0.25f);
    vm->SetTempoEnabled(true);
    vm->SetTempoValue(12);
    vm->SetPitchEnabled(true);
    vm->SetPitchValue(-3);
    vm->SetVolumeEnabled(false);
    vm->SetVolumeValue(0.75f);
    vm->SetDuckEnabled(false);
    vm->SetDuckValue(0.4f);
    // Connected after the edits, so the list holds only what Save announces on the button.
    Names cell;
    QObject::connect(&button, &kv::ObservableObject::propertyChanged,
                     [&](const QString& n) { cell.push_back(n.toStdString()); });
    vm->Save();

    SoundButton expected = EditedCue();
    expected.Title = "Edited";
    // The trimmed length is 7.25 - 1.5 = 5.75 s, not the 10 s of the file.
    expected.Duration = kv::TicksFromSeconds(5.75);
    ExpectSameCue(button.Model(), expected);
    // The order and the repeated DisplayTitle are part of the check, so a change in how the button
    // takes over the record will show here.
    EXPECT_EQ(cell, (Names{"Title", "DisplayTitle", "DisplayTitle", "DurationText", "HasFile", "ColorHex",
                           "TextColorHex"}));
}

TEST_F(AudioEditor, SaveStoresTheFileLengthWithoutTrimAndNeverAnEmptyWindow)
{
    struct Case {
        const char* name;
        bool trim;
        double start, end;
        double savedStart, savedEnd, savedLength;
    };
    // Without trim the marks 1 and 4 are stored, but the length is the file's 10 s. With trim, a
    // window that is empty or reversed gets a mark out one hundredth after the mark in. At the end
    // of the file there is no room for that, so the mark in moves back to 9.99 instead.
    const Case cases[] = {
        {"untrimmed", false, 1, 4, 1, 4, 10},
        {"marks that meet", true, 4, 4, 4, 4.01, 0.01},
        {"mark out before mark in", true, 5, 4, 5, 5.01, 0.01},
        {"marks meeting at the file's end", true, 10, 10, 9.99, 10, 0.01},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SoundButtonViewModel button(Cue());
        auto vm = Open(button, 10);
        vm->SetCustomTrim(c.trim);
        // The plain setters let the marks meet or cross, which is how these cases reach Save at
        // all.
        vm->SetCueEnd(c.end);
        vm->SetCueStart(c.start);
        vm->Save();
        EXPECT_DOUBLE_EQ(button.Model().CueStart, c.savedStart);
        EXPECT_DOUBLE_EQ(button.Model().CueEnd, c.savedEnd);
        EXPECT_EQ(button.Model().Duration, kv::TicksFromSeconds(c.savedLength));
        // The title shown in the editor is stored although nobody typed it and the cue had none.
        EXPECT_EQ(button.Model().Title, "Fanfare");
    }
}

// However a mark is moved (its arrows, the play head, a drag on the waveform), it stops a
// hundredth short of the other one.
TEST_F(AudioEditor, TheMarksNeverMeetByAnyInput)
{
    SoundButton m = Cue();
    m.CustomTrim = true;
    m.CueStart = 20;
    m.CueEnd = 26.84;
    SoundButtonViewModel button(m);
    auto vm = Open(button, 30);
    // The first step asks for 30 and is held at 26.84 - 0.01 = 26.83. The repeats show that the
    // mark stays there and does not creep.
    for (int i = 0; i < 4; ++i) vm->AdjustMarkIn(QStringLiteral("10.0"));
    EXPECT_DOUBLE_EQ(vm->CueStart(), 26.83);
    // With the mark in at 26.83 the mark out already stands at its lowest place, 26.84, so each
    // step down is held back.
    for (int i = 0; i < 4; ++i) vm->AdjustMarkOut(QStringLiteral("-0.01"));
    EXPECT_DOUBLE_EQ(vm->CueEnd(), 26.84);
    // Past the mark out, so the mark in is held short of it; position 1 below does the same from
    // the other side.
    vm->SetCurrentPosition(29);
    vm->SetMarkInToCurrent();
    EXPECT_DOUBLE_EQ(vm->CueStart(), 26.83);
    vm->SetCurrentPosition(1);
    vm->SetMarkOutToCurrent();
    EXPECT_DOUBLE_EQ(vm->CueEnd(), 26.84);

    const kv::WaveformTimes times{10, 12, 0, 0, 0, 30};
    // Far beyond the right edge of a waveform 560 wide, the drag is held by the mark out at 12 and
    // not by the length of 30.
    EXPECT_DOUBLE_EQ(kv::WaveformDragValue(kv::WaveformTarget::Start, times, 10000, 560), 11.99);
    EXPECT_DOUBLE_EQ(kv::WaveformDragValue(kv::WaveformTarget::End, times, 0, 560), 10.01);
    // Before so early a mark out there is no room, and the result falls below zero. It is not held
    // at 0 here, so a caller has to apply that bound itself.
    EXPECT_DOUBLE_EQ(AudioEditorViewModel::LatestMarkIn(0.005), -0.01);
    EXPECT_DOUBLE_EQ(AudioEditorViewModel::EarliestMarkOut(2.5), 2.51);
}

TEST_F(AudioEditor, CancelCloseAndCloseDuringAPreviewLeaveTheCueAsItWas)
{
    for (int way = 0; way < 3; ++way) {
        SCOPED_TRACE(way);
        SoundButtonViewModel button(EditedCue());
        // A copy and not a reference, as a reference would follow the very changes the test looks
        // for.
        const SoundButton before = button.Model();
        {
            // The editor lives only in this block, so the closing brace closes it and the
            // comparison below sees the cue after the window has gone.
            auto vm = Open(button, 10);
            vm->SetTitle("Other");
            vm->SetCustomTrim(false);
            vm->SetFadeIn(3);
            vm->ApplyPresetRock();
            vm->SetVolumeValue(0.1f);
            vm->SetDuckValue(0.9f);
            // The loop still runs when the block ends, so the editor's destruction alone has to
            // free the stream.
            if (way == 2) vm->PlayLoopSelection();
            if (way == 0) vm->StopPreview(); // Cancel
            // way 1: the title bar's close; way 2: closed while the preview plays
        }
        ExpectSameCue(button.Model(), before);
        EXPECT_TRUE(engine.LiveHandles().empty());
    }
}

TEST_F(AudioEditor, SaveAfterTheButtonWasDeletedWritesNothingAndSaysSo)
{
    auto button = std::make_unique<SoundButtonViewModel>(Cue());
    auto vm = Open(*button, 10);
    vm->PlayPreview();
    // The editor stays open without its button. Its reference has to turn null by itself, or Save
    // would write to a destroyed object.
    button.reset();
    const std::string out = kvtest::Console([&] { vm->Save(); });
    EXPECT_NE(out.find("nothing was saved"), std::string::npos);
    EXPECT_EQ(vm->Button(), nullptr);
    // Save has nothing to write to, but it still has to end the preview started above and free its
    // stream.
    EXPECT_FALSE(vm->IsPreviewPlaying());
    EXPECT_TRUE(engine.LiveHandles().empty());
}

// Uses the main window harness instead of the fixture, because the unsaved flag belongs to the
// show and not to the editor.
TEST(AudioEditorInAShow, SaveMarksTheShowUnsavedAndAShowReplacedUnderTheEditorTakesNothing)
{
    kvtest::MainWindowHarness h;
    SoundButtonViewModel* cue = h.Cue(4, QStringLiteral("Fanfare"));
    // Cleared after the cue has been placed, so a flag found later can only come from the editor's
    // work.
    h.vm->SetIsDirty(false);
    auto vm = std::make_unique<AudioEditorViewModel>(*cue, 10.0, h.Services());
    vm->SetFadeIn(2);
    vm->Save();
    EXPECT_TRUE(h.vm->IsDirty());
    EXPECT_EQ(cue->Model().FadeIn, 2);

    // A second editor on the same cue stays open while the show is replaced below it.
    auto second = std::make_unique<AudioEditorViewModel>(*cue, 10.0, h.Services());
    kvtest::Console([&] { h.vm->NewSet(); });
    // Deferred deletion waits for an event loop and none runs here, so the pending deletes are
    // delivered by hand. Afterwards the old cue is gone and its pointer must not be used any more.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    // Stops the test if the cue still exists, since the Save below would then write to it and the
    // message check would mean little.
    ASSERT_EQ(second->Button(), nullptr);
    const std::string out = kvtest::Console([&] { second->Save(); });
    EXPECT_NE(out.find("nothing was saved"), std::string::npos);
}

} // namespace
