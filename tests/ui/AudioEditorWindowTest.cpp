// The cue editor window offscreen: built without and with its view model, its fixed frame, the named
// waveform elements and their positions, the digit columns, presses and drags on the waveform, the
// enabled states, the read-outs, the language and the theme, and the three ways out.
#include "FakeAudioEngine.h"
#include "FakeUiServices.h"
#include "ManualRuntime.h"
#include "UiTestSupport.h"

#include "app/AudioEditorWindow.h"
#include "app/VisualTree.h"
#include "core/localisation/LocalizationService.h"
#include "viewmodels/grid/SoundButtonViewModel.h"
#include "viewmodels/seams/Culture.h"
#include "viewmodels/themes/ThemeService.h"
#include "viewmodels/tools/audioeditor/AudioEditorViewModel.h"

#include <QGuiApplication>
#include <QPointer>
#include <QQuickItem>
#include <QSignalSpy>
#include <QTest>

using namespace kv;

namespace {

// Marks at 20 and 80 s with fades of 2 and 3 s give four distinct handle positions on a 100 s
// file. CustomTrim is left at its default, which the mark-in press test expects to be off.
SoundButton Cue()
{
    SoundButton b;
    b.FilePath = "/shows/cue.wav";
    b.Title = "Overture";
    b.CueStart = 20;
    b.CueEnd = 80;
    b.FadeIn = 2;
    b.FadeOut = 3;
    return b;
}

// Opens one editor window on fakes. The view model is handed the engine, runtime, culture and
// button held here, so the destructor closes the window and runs the pending events before those
// members are destroyed. The window, its controller and the view model are held by QPointer
// because a test may close the editor itself, and the pointers then turn null instead of dangling.
struct EditorOpen {
    kvtest::TestApp t;
    kvtest::ManualRuntime runtime;
    kvtest::FakeAudioEngine engine;
    kv::FixedCulture culture{QLocale(QLocale::English, QLocale::UnitedStates)};
    SoundButtonViewModel button;
    QPointer<AudioEditorWindow> controller;
    QPointer<QQuickWindow> window;
    QPointer<AudioEditorViewModel> vm;

    explicit EditorOpen(SoundButton model = Cue(), double duration = 100, bool withViewModel = true,
                        const char* language = "en")
        : button(std::move(model))
    {
        engine.Initialize(2, 3, 44100, 0);
        // Culture and language are process-wide and are set before the view model and window are
        // built, so the first texts and numbers already use them. The destructor resets both.
        InstallUiCulture(QLocale(QLocale::English, QLocale::UnitedStates));
        LocalizationService::Instance().SetCurrentLanguage(language);
        std::unique_ptr<AudioEditorViewModel> editor;
        if (withViewModel) editor = std::make_unique<AudioEditorViewModel>(
                button, duration, kvtest::WithFakes(t.app.Services(), engine, runtime.Runtime(), culture));
        // Read before the move below empties the unique_ptr. Without a view model this is null,
        // and the window is built around a null editor.
        vm = editor.get();
        controller = new AudioEditorWindow(t.app.Engine(), std::move(editor), {});
        window = controller->Window();
        window->show();
        // EXPECT is used because GoogleTest's ASSERT macros return from the function, which a
        // constructor does not permit. A failure here is recorded and the test body still runs.
        EXPECT_TRUE(QTest::qWaitForWindowExposed(window));
    }
    ~EditorOpen()
    {
        // Null when the test has already closed the editor and the controller has been deleted.
        if (controller) controller->Close();
        kvtest::ProcessEvents();
        LocalizationService::Instance().SetCurrentLanguage("en");
        InstallUiCulture(std::nullopt);
    }

    QQuickItem* Item(const char* name) const { return kvtest::Named<QQuickItem>(window, name); }
    // A missing item reads as an empty string, just as an item with empty text does.
    QString Text(const char* name) const { return Item(name) ? Item(name)->property("text").toString() : QString(); }
    // Turns a point on the waveform panel into window coordinates for QTest, rounded to whole
    // pixels. On the 560 pixel panel a 100 s file has 5.6 pixels per second, so x 112 means 20 s.
    QPoint OnPanel(double x, double y) const
    {
        return Item("WaveformPanel")->mapToScene({x, y}).toPoint();
    }
    // Presses the middle of the named item through the window, so the event takes the same route
    // as a real click. The ASSERT leaves this helper alone: the calling test goes on after a
    // missing item.
    void Click(const char* name) const
    {
        QQuickItem* item = Item(name);
        ASSERT_TRUE(item) << name;
        QTest::mouseClick(window, Qt::LeftButton, {}, item->mapToScene({item->width() / 2, item->height() / 2}).toPoint());
    }
};

} // namespace

TEST(AudioEditorWindow, LoadsWithoutAViewModelAndIgnoresThePointer)
{
    EditorOpen open(Cue(), 100, false);
    ASSERT_TRUE(open.window);
    EXPECT_EQ(open.controller->Editor(), nullptr);
    EXPECT_EQ(open.Text("TitleBox"), QString());
    // With no view model there is no mark to grab, so the press must not start a drag. Cancel
    // still has to close the window in this state.
    QTest::mousePress(open.window, Qt::LeftButton, {}, open.OnPanel(100, 60));
    QTest::mouseRelease(open.window, Qt::LeftButton, {}, open.OnPanel(100, 60));
    EXPECT_FALSE(open.controller->IsDragging());
    QSignalSpy closed(open.controller.data(), &ToolWindow::closed);
    open.Click("CancelButton");
    kvtest::ProcessEvents();
    EXPECT_EQ(closed.count(), 1);
}

TEST(AudioEditorWindow, HasAFixedFrameAndFindsItsSixNamedElements)
{
    EditorOpen open;
    EXPECT_EQ(open.window->size(), QSize(1020, 700));
    // Equal minimum, maximum and actual sizes are what keep the frame from being resized.
    EXPECT_EQ(open.window->minimumSize(), QSize(1020, 700));
    EXPECT_EQ(open.window->maximumSize(), QSize(1020, 700));
    EXPECT_EQ(open.window->title(), QStringLiteral("Audio Editor"));
    EXPECT_EQ(open.controller->WaveformPanel(), open.Item("WaveformPanel"));
    for (QQuickItem* item : {open.controller->WaveformPanel(), open.controller->MarkInHandle(), open.controller->MarkOutHandle(),
                             open.controller->FadeInHandle(), open.controller->FadeOutHandle(),
                             open.controller->PlayProgressHandle()})
        EXPECT_TRUE(item);
    EXPECT_EQ(open.Item("WaveformPanel")->width(), 560);
    EXPECT_EQ(open.Item("WaveformPanel")->height(), 130);
    EXPECT_EQ(open.Item("LeftColumn")->width(), 600);
    EXPECT_EQ(open.Item("RightColumn")->width(), 390);
}

TEST(AudioEditorWindow, TransportGlyphsAreDrawnOutlinesNotFontSymbols)
{
    EditorOpen open;
    for (const char* name : {"PlayPreviewButton", "StopPreviewButton", "PausePreviewButton"}) {
        SCOPED_TRACE(name);
        QQuickItem* button = open.Item(name);
        ASSERT_TRUE(button);
        EXPECT_EQ(button->width(), 55);
        EXPECT_EQ(button->height(), open.Item("LoopSelectionButton")->height());
        // The outline carries its button's name plus "Glyph", for example PlayPreviewButtonGlyph.
        const QByteArray glyphName = QByteArray(name) + "Glyph";
        QQuickItem* glyph = open.Item(glyphName.constData());
        ASSERT_TRUE(glyph);
        EXPECT_TRUE(glyph->isVisible());
        EXPECT_FALSE(glyph->property("pathData").toString().isEmpty());
        EXPECT_EQ(glyph->property("fill").value<QColor>(), QColor(Qt::white));
        // No text of the button draws a symbol.
        for (QQuickItem* child : button->findChildren<QQuickItem*>())
            EXPECT_TRUE(child->property("text").toString().isEmpty()) << child->property("text").toString().toStdString();
    }
}

TEST(AudioEditorWindow, HandlesAreCentredOnTheirColumns)
{
    EditorOpen open;
    // 100 s on 560 px: marks at 20 and 80 s, fades end at 22 and start at 77 s, play head at 0.
    const struct {
        const char* name;
        double column;
    } cases[] = {{"MarkInHandle", 112}, {"MarkOutHandle", 448}, {"FadeInHandle", 123.2}, {"FadeOutHandle", 431.2},
                 {"PlayProgressHandle", 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QQuickItem* handle = open.Item(c.name);
        ASSERT_TRUE(handle);
        // A handle is 20 wide and its x is the left edge, so it sits 10 to the left of its column.
        // The mark-in at 20 s is 20 / 100 * 560 = 112, giving x 102; the play head at 0 s gives x
        // -10, partly outside the panel.
        EXPECT_NEAR(handle->x(), c.column - 10, 1e-9);
        EXPECT_EQ(handle->width(), 20);
    }
}

TEST(AudioEditorWindow, DigitColumnsFollowTheFilesLength)
{
    // One length on either side of the limits: 99 needs no hundreds column, 184.27 needs it, and
    // 1001 needs the thousands as well.
    const struct {
        double duration;
        bool hundreds, thousands;
        const char* shown;
    } cases[] = {{99, false, false, "99.00"}, {184.27, true, false, "184.27"}, {1001, true, true, "1001.00"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.duration);
        SoundButton cue = Cue();
        cue.CueEnd = 0;
        EditorOpen open(cue, c.duration);
        for (const char* group : {"MarkIn", "MarkOut"}) {
            const QByteArray up = QByteArray(group) + "Up";
            // The up button stands for its whole digit column, so visibility is asked of the
            // parent item. isVisible also depends on the ancestors, hence the Tens check, which
            // shows that the group itself is on screen.
            EXPECT_EQ(open.Item(up + "Hundreds")->parentItem()->isVisible(), c.hundreds);
            EXPECT_EQ(open.Item(up + "Thousands")->parentItem()->isVisible(), c.thousands);
            EXPECT_TRUE(open.Item(up + "Tens")->parentItem()->isVisible());
        }
        EXPECT_EQ(open.Text("DurationText"), QString::fromLatin1(c.shown));
    }
}

TEST(AudioEditorWindow, PressOnTheMarkInFlagTurnsCustomTrimOn)
{
    EditorOpen open;
    ASSERT_FALSE(open.vm->CustomTrim());
    // x 112 is the 20 s mark, and y 5 is near the top edge, where the flag is grabbed. The target
    // is checked between press and release because the release clears it.
    QTest::mousePress(open.window, Qt::LeftButton, {}, open.OnPanel(112, 5));
    EXPECT_TRUE(open.controller->IsDragging());
    EXPECT_EQ(open.controller->DraggingTarget(), QStringLiteral("start"));
    QTest::mouseRelease(open.window, Qt::LeftButton, {}, open.OnPanel(112, 5));
    EXPECT_FALSE(open.controller->IsDragging());
    EXPECT_EQ(open.controller->DraggingTarget(), QString());
    EXPECT_TRUE(open.vm->CustomTrim());
    EXPECT_TRUE(open.Item("CustomTrimSwitch")->property("checked").toBool());
    EXPECT_EQ(open.vm->CueStart(), 20); // a press alone moves nothing
}

TEST(AudioEditorWindow, DragsHoldOutsideThePanelAndStopAtTheEnds)
{
    EditorOpen open;
    // The mark-out flag, dragged far past the right edge: the file's end.
    QTest::mousePress(open.window, Qt::LeftButton, {}, open.OnPanel(448, 5));
    // Both moves go to y 300, below the 130 high panel, so the drag must keep hold after the
    // pointer leaves it. x 700 would be 125 s and stops at the file's 100 s; x 280 is exactly 50
    // s.
    QTest::mouseMove(open.window, open.OnPanel(700, 300));
    EXPECT_EQ(open.vm->CueEnd(), 100);
    QTest::mouseMove(open.window, open.OnPanel(280, 300));
    EXPECT_EQ(open.vm->CueEnd(), 50);
    QTest::mouseRelease(open.window, Qt::LeftButton, {}, open.OnPanel(280, 300));
    EXPECT_NEAR(open.Item("MarkOutHandle")->x(), 280 - 10, 1e-9);

    // A miss moves the play head there, to the hundredth.
    QTest::mousePress(open.window, Qt::LeftButton, {}, open.OnPanel(200, 110));
    QTest::mouseRelease(open.window, Qt::LeftButton, {}, open.OnPanel(200, 110));
    // 200 / 560 * 100 is 35.714..., which is kept as 35.71. The press is at y 110, far below the
    // flags, so it takes hold of no mark.
    EXPECT_NEAR(open.vm->CurrentPosition(), 35.71, 1e-9);
    EXPECT_EQ(open.Text("ElapsedText"), QStringLiteral("00:35.71"));
}

TEST(AudioEditorWindow, EqualiserControlsFollowTheSwitch)
{
    EditorOpen open;
    const char* names[] = {"EqSlider31Hz", "EqSlider62Hz", "EqSlider125Hz", "EqSlider250Hz", "EqSlider500Hz",
                           "EqSlider1kHz", "EqSlider2kHz", "EqSlider4kHz", "EqSlider8kHz", "EqSlider16kHz",
                           "PresetBassBoost", "PresetMidBoost", "PresetTrebleBoost", "PresetFlat", "PresetRock",
                           "PresetCountry", "PresetJazz", "PresetClassical"};
    for (const char* name : names) {
        SCOPED_TRACE(name);
        ASSERT_TRUE(open.Item(name));
        // Checked before the switch is touched, so that the enabled state found afterwards is
        // known to come from the click.
        EXPECT_FALSE(open.Item(name)->isEnabled());
    }
    EXPECT_TRUE(open.Item("EqEnabledSwitch")->isEnabled());
    open.Click("EqEnabledSwitch");
    EXPECT_TRUE(open.vm->EqEnabled());
    for (const char* name : names) EXPECT_TRUE(open.Item(name)->isEnabled()) << name;
    open.Click("PresetRock");
    // -2.5 has an exact binary form, so the float can be compared for equality. The slider is read
    // as well, to show that the preset reaches the control and not just the view model.
    EXPECT_EQ(open.vm->EqGain250Hz(), -2.5f);
    EXPECT_DOUBLE_EQ(open.Item("EqSlider250Hz")->property("value").toDouble(), -2.5);
}

TEST(AudioEditorWindow, ValuesBeyondTheSlidersShowAtTheirEndsAndAreNotWrittenBack)
{
    SoundButton cue = Cue();
    cue.EqEnabled = true;
    // Index 5 is the sixth band, 1 kHz. A gain of 60 and a reverb of 40 lie beyond the slider ends
    // of 15 and 1.
    cue.EqGains[5] = 60;
    cue.ReverbEnabled = true;
    cue.ReverbValue = 40;
    EditorOpen open(cue);
    EXPECT_DOUBLE_EQ(open.Item("EqSlider1kHz")->property("value").toDouble(), 15);
    EXPECT_DOUBLE_EQ(open.Item("ReverbSlider")->property("value").toDouble(), 1);
    // Read after the sliders have settled at their ends. If a slider wrote its limited value back,
    // merely opening the editor would change the cue, here from 60 to 15.
    EXPECT_EQ(open.vm->EqGain1kHz(), 60.0f);
    EXPECT_EQ(open.vm->ReverbValue(), 40.0f);
}

TEST(AudioEditorWindow, ReadoutsAreFormattedInTheCulture)
{
    SoundButton cue = Cue();
    cue.ReverbValue = 0.25f;
    cue.TempoValue = 12.4f;
    // This and the volume below are exact ties that must round away from zero: -2.5 shows as -3
    // and 12.5% as 13%. Rounding halves to even would show -2 and 12%.
    cue.PitchValue = -2.5f;
    cue.Volume = 0.125f;
    cue.DuckValue = 0.15f;
    cue.CueStart = 12.5;
    EditorOpen open(cue, 184.27);
    EXPECT_EQ(open.Text("ReverbReadout"), QStringLiteral("25%"));
    EXPECT_EQ(open.Text("TempoReadout"), QStringLiteral("12%"));
    EXPECT_EQ(open.Text("PitchReadout"), QStringLiteral("-3st"));
    EXPECT_EQ(open.Text("VolumeReadout"), QStringLiteral("13%"));
    EXPECT_EQ(open.Text("DuckReadout"), QStringLiteral("15%"));
    EXPECT_EQ(open.Text("MarkInButton"), QStringLiteral("12.50"));
    EXPECT_EQ(open.Text("DurationText"), QStringLiteral("184.27"));
    EXPECT_EQ(open.Text("FadeInBox"), QStringLiteral("2.0"));
    // The tempo stays what it was: only its read-out is whole.
    EXPECT_EQ(open.vm->TempoValue(), 12.4f);
}

TEST(AudioEditorWindow, FadeBoxesStepInTenthsAndHoldTypedValuesWithinTheirRange)
{
    SoundButton cue = Cue();
    cue.FadeIn = 0.2;
    EditorOpen open(cue);
    QQuickItem* box = open.Item("FadeInBox");
    ASSERT_TRUE(box);
    open.Click("SpinUp");
    // In doubles 0.2 + 0.1 is 0.30000000000000004, so this exact comparison holds only if the
    // step's result is rounded to tenths.
    EXPECT_EQ(open.vm->FadeIn(), 0.3);
    EXPECT_EQ(open.Text("FadeInBox"), QStringLiteral("0.3"));

    // The cases run in order on one box, so each starts from the value the last one left. 25 and
    // -3 stop at the limits 10 and 0, and "abc" leaves 0 in place. "7,5" ends at 10 and not at
    // 7.5, because the comma is not the decimal sign in the US English culture.
    const struct {
        const char* typed;
        double expected;
    } cases[] = {{"4.5", 4.5}, {"25", 10}, {"-3", 0}, {"abc", 0}, {"7,5", 10}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        box->forceActiveFocus();
        box->setProperty("text", QString::fromLatin1(c.typed));
        // Setting text from code does not emit editingFinished, so the signal is raised by hand to
        // commit the value as Enter or loss of focus would.
        QMetaObject::invokeMethod(box, "editingFinished");
        EXPECT_EQ(open.vm->FadeIn(), c.expected);
    }
    EXPECT_EQ(open.Text("FadeInBox"), QStringLiteral("10.0"));
}

TEST(AudioEditorWindow, ShowsTheChineseTexts)
{
    EditorOpen open(Cue(), 100, true, "zh-CN");
    EXPECT_EQ(open.window->title(), QStringLiteral("音频编辑器"));
    EXPECT_EQ(open.Text("SaveButton"), QStringLiteral("保存"));
    EXPECT_EQ(open.Text("CancelButton"), QStringLiteral("取消"));
    EXPECT_EQ(open.Text("LoopSelectionButton"), QStringLiteral("循环选区"));
    // Preset names stay in English whatever the language.
    EXPECT_EQ(open.Text("PresetRock"), QStringLiteral("Rock"));
}

TEST(AudioEditorWindow, CardHeadersStayOrangeWhateverTheTheme)
{
    EditorOpen open;
    for (const char* theme : {"Ice Cube", "Vintage Parchment", "Default Dark"}) {
        SCOPED_TRACE(theme);
        ThemeService::Apply(QString::fromLatin1(theme), &open.t.app, nullptr);
        kvtest::ProcessEvents();
        int headers = 0;
        for (QQuickItem* item : FindVisualChildren<QQuickItem>(open.window->contentItem())) {
            if (item->objectName() != QLatin1String("CardHeader")) continue;
            ++headers;
            EXPECT_EQ(item->property("color").value<QColor>(), QColor(0xFB, 0x92, 0x3C));
        }
        // Without the count the colour check would pass for a theme under which no header was
        // found.
        EXPECT_EQ(headers, 6);
    }
}

TEST(AudioEditorWindow, SaveWritesTheEditsAndCloses)
{
    EditorOpen open;
    QSignalSpy closed(open.controller.data(), &ToolWindow::closed);
    open.Item("TitleBox")->forceActiveFocus();
    // Moves the caret behind the existing title, so the typed " II" is appended wherever focusing
    // had put it.
    QTest::keyClick(open.window.data(), Qt::Key_End);
    for (const char c : {' ', 'I', 'I'}) QTest::keyClick(open.window.data(), c);
    EXPECT_EQ(open.vm->Title(), QStringLiteral("Overture II"));
    // Typing reaches the view model at once, but the button's model keeps the old title until
    // Save.
    EXPECT_EQ(open.button.Model().Title, "Overture");
    open.Click("SaveButton");
    kvtest::ProcessEvents();
    EXPECT_EQ(open.button.Model().Title, "Overture II");
    EXPECT_EQ(closed.count(), 1);
}

TEST(AudioEditorWindow, CancelAndTheFramesCloseStopThePreviewAndWriteNothing)
{
    // Both ways out run the same checks, each on a fresh editor, because closing ends the one
    // before.
    for (const bool viaFrame : {false, true}) {
        SCOPED_TRACE(viaFrame);
        EditorOpen open;
        QSignalSpy closed(open.controller.data(), &ToolWindow::closed);
        // A copy, not a reference, so the comparison below is with the values from before the
        // edits.
        const SoundButton before = open.button.Model();
        open.vm->SetTitle(QStringLiteral("Changed"));
        open.vm->SetFadeIn(5);
        open.Click("PlayPreviewButton");
        ASSERT_TRUE(open.vm->IsPreviewPlaying());
        // Read while the view model is still alive: closing may delete it, and the handle is
        // needed afterwards to ask the engine whether the stream is gone.
        const int handle = open.vm->PreviewHandle();
        if (viaFrame) open.window->close();
        else open.Click("CancelButton");
        kvtest::ProcessEvents();
        EXPECT_EQ(closed.count(), 1);
        EXPECT_FALSE(open.engine.IsLive(handle));
        EXPECT_EQ(open.button.Model().Title, before.Title);
        EXPECT_EQ(open.button.Model().FadeIn, before.FadeIn);
    }
}

TEST(AudioEditorOpener, OpensModalOverTheGivenOwnerOnceTheFileIsMeasured)
{
    kvtest::OpenShow show;
    ASSERT_TRUE(show.main);
    SoundButtonViewModel* button = show.vm->SoundButtons().at(0);
    QPointer<AudioEditorWindow> opened;
    int calls = 0;
    // The editor arrives later through the callback, not as a return value, so the test waits up
    // to ten seconds for it. The callbacks of both requests raise the same counter, so a second
    // editor would show as 2.
    show.main->OnAudioEditorClick(button, nullptr, [&](AudioEditorWindow* window) {
        opened = window;
        ++calls;
    });
    // A second open while the first is being prepared is ignored.
    show.main->OnAudioEditorClick(button, nullptr, [&](AudioEditorWindow*) { ++calls; });
    KV_TRY_VERIFY(opened, 10000);
    kvtest::ProcessEvents();
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(opened->Window()->transientParent(), show.window.data());
    EXPECT_EQ(opened->Window()->modality(), Qt::WindowModal);
    EXPECT_TRUE(opened->Window()->isVisible());
    QSignalSpy closed(opened.data(), &ToolWindow::closed);
    // Closes the editor while the main window it is modal over still exists.
    opened->OnCancelClick();
    kvtest::ProcessEvents();
    EXPECT_EQ(closed.count(), 1);
}

TEST(AudioEditorOpener, TheSearchWindowsEditorSitsOverItsOwnerAndReportsItsClose)
{
    kvtest::OpenShow show;
    ASSERT_TRUE(show.main);
    SoundButtonViewModel* button = show.vm->SoundButtons().at(0);
    int closedCalls = 0;
    show.main->OpenAudioEditorOver(button, show.window.data(), [&] { ++closedCalls; });
    // The editor is the one window shown modal over the main window.
    const auto editorWindow = [&]() -> QWindow* {
        for (QWindow* w : QGuiApplication::topLevelWindows())
            if (w->isVisible() && w->transientParent() == show.window.data()) return w;
        return nullptr;
    };
    KV_TRY_VERIFY(editorWindow() != nullptr, 10000);
    EXPECT_EQ(editorWindow()->modality(), Qt::WindowModal);
    // The callback must report the close, not the opening, so it has to be silent up to here.
    EXPECT_EQ(closedCalls, 0);
    editorWindow()->close(); // the frame's close button
    KV_TRY_COMPARE(closedCalls, 1, 10000);
}
