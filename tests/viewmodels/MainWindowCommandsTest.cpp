// The main window's menu handlers with a fake window: saving and its notice, New and Open on a
// changed show, themes, timed start, renaming sounds and pages, icons, openers and the page drag.
#include "Console.h"
#include "FakeMainWindowShell.h"
#include "MainWindowFixture.h"
#include "TempDir.h"

#include "viewmodels/main/MainWindowCommands.h"
#include "viewmodels/seams/Culture.h"

#include <gtest/gtest.h>

#include <filesystem>

using kv::FilePickerRequest;
using kv::MainWindowCommands;
using kv::ToastRequest;
using kv::DialogWindow;
using kvtest::Console;

namespace {

// Each test gets a fresh fixture, so nothing carries over from one test to the next. The handlers
// don't wait for the user: a click leaves a picker, prompt, question or confirmation with the fake
// window, and the rest of the work runs when the test calls the matching Answer method. That is
// why most tests check the state twice, once after the click and once after the answer.
struct Commands : ::testing::Test {
    // The expected titles, messages and number formats are US English, so the culture is fixed
    // here and not taken from the machine. A test that needs another one sets it again.
    Commands() { h.culture.Set(QLocale(QLocale::English, QLocale::UnitedStates)); }

    QString PathOf(const std::string& name) const { return QString::fromStdString((dir / name).string()); }
    // Returns a copy in page order, read anew on each call, so a list kept before an action can be
    // compared with the one after it.
    QStringList PageNames() const { return h.vm->SelectedGroup()->Pages()->toStringList(); }

    kvtest::TempDir dir;
    kvtest::MainWindowHarness h;
    kvtest::FakeMainWindowShell shell;
    // Must stay the last member: it is built from the view model, the shell and the settings
    // above, and C++ constructs members in declaration order and destroys them in reverse.
    MainWindowCommands commands{*h.vm, shell, h.settings};
};

} // namespace

TEST_F(Commands, SaveWithAPathWritesAndToastsTheBareFileName)
{
    const QString path = PathOf("Gala.kvs");
    h.vm->SetCurrentFilePath(path);
    // Marked as changed first, so that the clean state below can only come from the save.
    h.vm->SetIsDirty(true);
    Console([&] { commands.OnSaveSetClick(); });

    // The path is already known, so saving must not ask for one.
    EXPECT_TRUE(shell.pickers.empty());
    EXPECT_TRUE(std::filesystem::is_regular_file(path.toStdString()));
    EXPECT_FALSE(h.vm->IsDirty());
    // ASSERT and not EXPECT, because the lines below index the first toast and would read past the
    // end of an empty list.
    ASSERT_EQ(shell.toasts.size(), 1u);
    EXPECT_EQ(shell.toasts[0].ToastKind, ToastRequest::Kind::Success);
    EXPECT_EQ(shell.toasts[0].DurationMs, 2500);
    EXPECT_EQ(shell.toasts[0].Title, QStringLiteral("Save Successful"));
    EXPECT_EQ(shell.toasts[0].Message, QStringLiteral("Project successfully saved to:\nGala.kvs"));
}

TEST_F(Commands, SaveNoticeIsChineseUnderChinese)
{
    // The notice is built by a static method, so its wording can be tested without clicking
    // anything. The folder is dropped from the text: /shows/Gala.kvs is shown as Gala.kvs.
    const ToastRequest toast = MainWindowCommands::SaveNotice(true, QStringLiteral("/shows/Gala.kvs"), true);
    EXPECT_EQ(toast.Title, QStringLiteral("保存成功"));
    EXPECT_EQ(toast.Message, QStringLiteral("项目已成功保存至：\nGala.kvs"));
    EXPECT_EQ(MainWindowCommands::OpenFailedNotice(QStringLiteral("C:\\shows\\x.kvs"), true).Title, QStringLiteral("打开失败"));
}

TEST_F(Commands, SaveWithoutAPathAsksAndACancelledPickerWritesNothing)
{
    h.vm->SetIsDirty(true);
    // The fixture sets no file path, so the plain Save has to fall back to the picker.
    commands.OnSaveSetClick();
    ASSERT_EQ(shell.pickers.size(), 1u);
    const FilePickerRequest& picker = shell.pickers[0];
    EXPECT_EQ(picker.PickerMode, FilePickerRequest::Mode::SaveFile);
    EXPECT_EQ(picker.Title, QStringLiteral("Save Korvalinde Set File As"));
    EXPECT_EQ(picker.FilterName, QStringLiteral("Korvalinde Set"));
    EXPECT_EQ(picker.Patterns, QStringList{QStringLiteral("*.kvs")});
    EXPECT_EQ(picker.DefaultSuffix, QStringLiteral("kvs"));

    // An empty list is how a cancelled picker is answered. No toast, still dirty and an empty
    // folder together show that the save never began.
    shell.AnswerPicker({});
    EXPECT_TRUE(shell.toasts.empty());
    EXPECT_TRUE(h.vm->IsDirty());
    EXPECT_TRUE(std::filesystem::is_empty(dir.path()));
}

TEST_F(Commands, SaveAsWritesTheChosenFile)
{
    commands.OnSaveSetAsClick();
    const QString path = PathOf("Matinee.kvs");
    // The file is written only once the picker is answered, and the chosen path then becomes the
    // show's current path.
    Console([&] { shell.AnswerPicker({path}); });
    EXPECT_TRUE(std::filesystem::is_regular_file(path.toStdString()));
    EXPECT_EQ(h.vm->CurrentFilePath(), path);
    ASSERT_EQ(shell.toasts.size(), 1u);
    EXPECT_EQ(shell.toasts[0].Message, QStringLiteral("Project successfully saved to:\nMatinee.kvs"));
}

TEST_F(Commands, AFailingSaveToastsTheErrorAndStaysDirty)
{
    // A folder where the file should go: the show cannot be written there.
    std::filesystem::create_directories(dir / "Blocked.kvs");
    h.vm->SetCurrentFilePath(PathOf("Blocked.kvs"));
    h.vm->SetIsDirty(true);
    Console([&] { commands.OnSaveSetClick(); });
    ASSERT_EQ(shell.toasts.size(), 1u);
    EXPECT_EQ(shell.toasts[0].ToastKind, ToastRequest::Kind::Error);
    EXPECT_EQ(shell.toasts[0].Title, QStringLiteral("Save Failed"));
    EXPECT_EQ(shell.toasts[0].Message, QStringLiteral("Project could not be saved to:\nBlocked.kvs"));
    // The changed mark has to survive a failed save, or New and Open would later drop the changes
    // without asking.
    EXPECT_TRUE(h.vm->IsDirty());
}

TEST_F(Commands, NewOnACleanShowDoesNotAsk)
{
    h.vm->SetCurrentFilePath(PathOf("Old.kvs"));
    h.vm->SetIsDirty(false);
    commands.OnNewSetClick();
    EXPECT_EQ(shell.questions, 0);
    // An empty path is how these tests recognise that a new show has replaced the old one.
    EXPECT_TRUE(h.vm->CurrentFilePath().isEmpty());
}

TEST_F(Commands, NewOnAChangedShowAsksFirst)
{
    struct Case {
        const char* answer;
        bool replaced;
    };
    // Both rounds share one fixture, so path and changed mark are set again each time. The
    // question counter is not reset and reaches 2 at the end.
    for (const Case c : {Case{"Cancel", false}, Case{"DontSave", true}}) {
        SCOPED_TRACE(c.answer);
        h.vm->SetCurrentFilePath(PathOf("Old.kvs"));
        h.vm->SetIsDirty(true);
        commands.OnNewSetClick();
        EXPECT_EQ(h.vm->CurrentFilePath(), PathOf("Old.kvs")) << "nothing happens before the answer";
        shell.AnswerQuestion(QString::fromLatin1(c.answer));
        EXPECT_EQ(h.vm->CurrentFilePath().isEmpty(), c.replaced);
    }
    EXPECT_EQ(shell.questions, 2);
}

TEST_F(Commands, SaveAnswerSavesBeforeNewAndOnlyASuccessfulSaveGoesOn)
{
    // No path: the save picker; cancelling it keeps the show.
    h.vm->SetIsDirty(true);
    // Three steps hang together here: the question, the picker opened by the Save answer, and the
    // new show that follows a successful save. Cancelling the picker breaks the chain at the
    // second step.
    commands.OnNewSetClick();
    shell.AnswerQuestion(QStringLiteral("Save"));
    ASSERT_EQ(shell.pickers.size(), 1u);
    shell.AnswerPicker({});
    EXPECT_TRUE(h.vm->IsDirty());

    // A path: saved, then replaced.
    const QString path = PathOf("Kept.kvs");
    // The show is still marked as changed from the cancelled attempt above, which is why New asks
    // again without another SetIsDirty.
    h.vm->SetCurrentFilePath(path);
    commands.OnNewSetClick();
    Console([&] { shell.AnswerQuestion(QStringLiteral("Save")); });
    // The file on disk together with the emptied path shows the order: the old show was written
    // under its path before it was replaced.
    EXPECT_TRUE(std::filesystem::is_regular_file(path.toStdString()));
    EXPECT_TRUE(h.vm->CurrentFilePath().isEmpty());
}

TEST_F(Commands, OpenOnAChangedShowAsksFirstThenPicks)
{
    h.vm->SetIsDirty(true);
    commands.OnOpenSetClick();
    EXPECT_EQ(shell.questions, 1);
    EXPECT_TRUE(shell.pickers.empty());
    shell.AnswerQuestion(QStringLiteral("Cancel"));
    EXPECT_TRUE(shell.pickers.empty());

    // Cancel left the show changed, so the same click asks a second time. The picker opens only
    // after an answer that allows going on.
    commands.OnOpenSetClick();
    shell.AnswerQuestion(QStringLiteral("DontSave"));
    ASSERT_EQ(shell.pickers.size(), 1u);
    const FilePickerRequest& picker = shell.pickers[0];
    EXPECT_EQ(picker.PickerMode, FilePickerRequest::Mode::OpenFile);
    EXPECT_EQ(picker.Title, QStringLiteral("Open Korvalinde Set File"));
    // Opening accepts two file types, while the save picker offers only *.kvs.
    EXPECT_EQ(picker.Patterns, (QStringList{QStringLiteral("*.kvs"), QStringLiteral("*.kvo")}));
}

TEST_F(Commands, OpenLoadsTheFirstFileAndAFailedOpenSaysSo)
{
    const QString good = PathOf("Good.kvs");
    h.vm->SetIsDirty(false);
    // Inside a lambda a failing ASSERT leaves only the lambda and not the test, so the lines after
    // it would still run.
    Console([&] { ASSERT_TRUE(h.vm->SaveSet(good)); });
    // Starting a new show clears the path, so finding the good path again below proves that the
    // file was really loaded. The changed mark is then cleared so that Open goes straight to the
    // picker.
    h.vm->NewSet();
    h.vm->SetIsDirty(false);

    commands.OnOpenSetClick();
    // Two files are answered, but only the first one is opened.
    Console([&] { shell.AnswerPicker({good, PathOf("Second.kvs")}); });
    EXPECT_EQ(h.vm->CurrentFilePath(), good);
    EXPECT_TRUE(shell.toasts.empty());

    // A folder with a show's file name exists but cannot be read as a show, which makes the open
    // fail.
    std::filesystem::create_directories(dir / "Broken.kvs");
    h.vm->SetIsDirty(false);
    commands.OnOpenSetClick();
    Console([&] { shell.AnswerPicker({PathOf("Broken.kvs")}); });
    EXPECT_EQ(h.vm->CurrentFilePath(), good) << "the open show stays";
    ASSERT_EQ(shell.toasts.size(), 1u);
    EXPECT_EQ(shell.toasts[0].ToastKind, ToastRequest::Kind::Error);
    EXPECT_EQ(shell.toasts[0].Title, QStringLiteral("Open Failed"));
    EXPECT_EQ(shell.toasts[0].Message, QStringLiteral("Project could not be opened:\nBroken.kvs"));
}

TEST_F(Commands, ThemesStoreTheNameWithoutTheMeterMark)
{
    // The menu text carries the "(VU)" mark, but the handler is given, and the settings keep, the
    // plain name.
    EXPECT_EQ(h.vm->Loc().Item("menu_black_gold"), "Black Gold (VU)");
    commands.SelectTheme(QStringLiteral("Black Gold"));
    EXPECT_EQ(h.settings.values["Theme"], "Black Gold");
    commands.SelectTheme(QStringLiteral("Cyber HUD"));
    EXPECT_EQ(h.settings.values["Theme"], "Cyber HUD");
}

TEST_F(Commands, TimedStartParsesTheUiCulture)
{
    struct Case {
        QLocale culture;
        const char* typed;
        const char* scheduled; // the now-playing text, or null for nothing scheduled
    };
    const QLocale english(QLocale::English, QLocale::UnitedStates);
    const QLocale german(QLocale::German, QLocale::Germany);
    // The same comma means different things: German "2,5" is two and a half, while English "1,000"
    // is one thousand. Spaces around the number, a plus sign and a complete exponent are accepted,
    // so "1e1" gives 10. Zero, negative numbers, blanks, words and the unfinished "1e" schedule
    // nothing. The delay is shown with one decimal in the same culture.
    const Case cases[] = {
        {german, "2,5", "in 2,5s"}, {english, " 3 ", "in 3.0s"}, {english, "1e1", "in 10.0s"},
        {english, "1,000", "in 1000.0s"}, {english, "+4", "in 4.0s"},
        {english, "0", nullptr},    {english, "-1", nullptr},    {english, "abc", nullptr},
        {english, "", nullptr},     {english, "   ", nullptr},  {english, "1e", nullptr},
    };
    auto* cue = h.Cue(0, QStringLiteral("Fanfare"));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        h.culture.Set(c.culture);
        // Reset in every round; otherwise the text of an earlier scheduled row would hide that a
        // later row changed nothing.
        h.vm->SetNowPlayingText(QStringLiteral("idle"));
        commands.OnTimedStartClick(cue);
        ASSERT_FALSE(shell.prompts.empty());
        EXPECT_EQ(shell.prompts.back().Title, QStringLiteral("Timed Start..."));
        EXPECT_EQ(shell.prompts.back().Default, QStringLiteral("5"));
        shell.AnswerPrompt(true, QString::fromUtf8(c.typed));
        // Only the end of the text is compared, as that is where the delay stands.
        if (c.scheduled) EXPECT_TRUE(h.vm->NowPlayingText().endsWith(QString::fromUtf8(c.scheduled))) << h.vm->NowPlayingText().toStdString();
        else EXPECT_EQ(h.vm->NowPlayingText(), QStringLiteral("idle"));
    }
    // A cancelled prompt schedules nothing.
    commands.OnTimedStartClick(cue);
    // The text is still "idle" here because the last row of the table schedules nothing. If a
    // scheduling row is ever put last, the text must be reset before this check.
    shell.AnswerPrompt(false, QStringLiteral("5"));
    EXPECT_EQ(h.vm->NowPlayingText(), QStringLiteral("idle"));
}

TEST_F(Commands, RenameSoundOffersTheTitleOrFileNameAndAnEmptyAnswerClearsIt)
{
    auto* cue = h.Cue(0, QStringLiteral("door.bell"));
    commands.OnRenameSoundClick(cue);
    // The whole name is offered, including the part after the dot.
    EXPECT_EQ(shell.prompts.back().Default, QStringLiteral("door.bell"));
    shell.AnswerPrompt(true, QStringLiteral("Bell"));
    EXPECT_EQ(cue->Title(), QStringLiteral("Bell"));

    commands.OnRenameSoundClick(cue);
    EXPECT_EQ(shell.prompts.back().Default, QStringLiteral("Bell"));
    // The typed text is ignored when the prompt is cancelled, even though it is not empty.
    shell.AnswerPrompt(false, QStringLiteral("Other"));
    EXPECT_EQ(cue->Title(), QStringLiteral("Bell"));

    commands.OnRenameSoundClick(cue);
    // An accepted empty answer is a real answer here and removes the title, unlike the page
    // rename, which ignores a blank name.
    shell.AnswerPrompt(true, QString());
    EXPECT_TRUE(cue->Title().isEmpty());
}

TEST_F(Commands, PageRenameChangesNothingWhenBlankSameTakenOrCancelled)
{
    // A second page is needed so that there is a name already taken by another page.
    h.vm->AddPage();
    const QStringList before = PageNames();
    ASSERT_GE(before.size(), 2);
    const QString first = before[0];
    struct Case {
        bool ok;
        QString typed;
    };
    // The four rows are a blank name, the page's own name, the name of the other page, and a good
    // name whose prompt was cancelled.
    for (const Case& c : {Case{true, QStringLiteral("   ")}, Case{true, first}, Case{true, before[1]}, Case{false, QStringLiteral("Fresh")}}) {
        SCOPED_TRACE(c.typed.toStdString());
        commands.OnRenamePageClick(first);
        EXPECT_EQ(shell.prompts.back().Title, QStringLiteral("Rename Page"));
        EXPECT_EQ(shell.prompts.back().Default, first);
        shell.AnswerPrompt(c.ok, c.typed);
        EXPECT_EQ(PageNames(), before);
    }
    commands.OnRenamePageClick(first);
    shell.AnswerPrompt(true, QStringLiteral("Overture"));
    // The new name takes the old one's place in the order, so the page is still at index 0.
    EXPECT_EQ(PageNames().at(0), QStringLiteral("Overture"));

    // Not a page name: nothing is asked.
    const auto asked = shell.prompts.size();
    commands.OnRenamePageClick(QVariant(3));
    EXPECT_EQ(shell.prompts.size(), asked);
}

TEST_F(Commands, PageMenuAsksBeforeDeletingAPageOfSoundsOnly)
{
    h.vm->AddPage();
    h.vm->AddPage();
    const QStringList before = PageNames();
    // Page 3 is selected before the cues are made, and the question below counts them as its
    // sounds.
    h.vm->SetSelectedPage(before[2]);
    h.Cue(0, QStringLiteral("a"));
    h.Cue(5, QStringLiteral("b"));
    h.Cue(6, QStringLiteral("m"))->SetIsPlaceMarker(true); // a marker is no sound

    commands.OnDeletePageClick(before[2]);
    ASSERT_EQ(shell.confirms.size(), 1u);
    EXPECT_EQ(shell.confirms[0].Title, QStringLiteral("Delete Page"));
    // Three cues were made, but the place marker is left out of the count, which gives 2.
    EXPECT_EQ(shell.confirms[0].Message, QStringLiteral("Delete page \"Page 3\" and its 2 sound(s)? This cannot be undone."));
    EXPECT_EQ(shell.confirms[0].AcceptText, QStringLiteral("Delete"));
    EXPECT_EQ(shell.confirms[0].CancelText, QStringLiteral("Cancel"));
    EXPECT_EQ(PageNames(), before) << "nothing goes before the answer";
    shell.AnswerConfirm(false);
    EXPECT_EQ(PageNames(), before);
    commands.OnDeletePageClick(before[2]);
    shell.AnswerConfirm(true);
    EXPECT_EQ(PageNames(), (QStringList{before[0], before[1]}));

    // An empty page goes without a question.
    commands.OnDeletePageClick(before[1]);
    EXPECT_EQ(PageNames(), QStringList{before[0]});
    EXPECT_EQ(shell.confirms.size(), 2u);
    EXPECT_TRUE(shell.prompts.empty());
    EXPECT_EQ(shell.questions, 0);

    // The last page of a group stays; nothing is asked about it.
    h.Cue(0, QStringLiteral("c"));
    // The page holds a sound, so a question would be due if it could be deleted. The unchanged
    // count of 2 shows that the handler stops before asking.
    commands.OnDeletePageClick(before[0]);
    EXPECT_EQ(PageNames(), QStringList{before[0]});
    EXPECT_EQ(shell.confirms.size(), 2u);
}

TEST_F(Commands, GroupIconsGoToTheRightClickedGroupOnly)
{
    kv::GroupItem* c = h.vm->Groups().at(2);
    commands.OnSetIconClick(c, QStringLiteral("soccer"));
    // All ten groups are checked, so an icon that also landed on a neighbour, such as the selected
    // group, would be noticed.
    for (int i = 0; i < 10; ++i) EXPECT_EQ(h.vm->Groups().at(i)->IconName(), i == 2 ? QStringLiteral("soccer") : QString());
    // A value that is not text clears the icon set just before; it does not leave the old one in
    // place.
    commands.OnSetIconClick(c, QVariant(7));
    EXPECT_TRUE(c->IconName().isEmpty());
    commands.OnSetIconClick(c, QStringLiteral("microphone"));
    commands.OnResetIconClick(c);
    EXPECT_TRUE(c->IconName().isEmpty());

    const QVariantList items = MainWindowCommands::GroupIconItems();
    ASSERT_EQ(items.size(), 13);
    EXPECT_EQ(items[0].toMap().value(QStringLiteral("Icon")).toString(), QStringLiteral("baseball"));
    EXPECT_EQ(items[11].toMap().value(QStringLiteral("Icon")).toString(), QStringLiteral("microphone"));
    EXPECT_EQ(items[11].toMap().value(QStringLiteral("HeaderKey")).toString(), QStringLiteral("ctx_sport_liveshow"));
}

TEST_F(Commands, OpenersOpenOnlyWindowsThatExist)
{
    commands.OnAboutClick();
    // The fake window starts with nothing it can open, so the click is dropped without a trace.
    EXPECT_TRUE(shell.opened.empty());
    EXPECT_FALSE(commands.CanOpen(QStringLiteral("About")));

    shell.openable = {DialogWindow::About, DialogWindow::SelectIcon, DialogWindow::SearchMedia};
    EXPECT_TRUE(commands.CanOpen(QStringLiteral("About")));
    // A name that matches no window gives false, even when other windows can be opened.
    EXPECT_FALSE(commands.CanOpen(QStringLiteral("Nonsense")));
    commands.OnAboutClick();
    commands.OnSelectIconClick(h.vm->Groups().at(4));
    commands.OnSearchMediaClick(h.Shown(1));
    commands.OnSearchMediaClick(h.vm->Groups().at(0)); // not a button
    // Four clicks but three windows: the search was refused for the group, since it works on a
    // button.
    ASSERT_EQ(shell.opened.size(), 3u);
    // The casts are needed because make_pair would otherwise deduce the null pointer's own type or
    // the derived class, and not the QObject pointer that was recorded.
    EXPECT_EQ(shell.opened[0], std::make_pair(DialogWindow::About, static_cast<QObject*>(nullptr)));
    EXPECT_EQ(shell.opened[1], std::make_pair(DialogWindow::SelectIcon, static_cast<QObject*>(h.vm->Groups().at(4))));
    EXPECT_EQ(shell.opened[2], std::make_pair(DialogWindow::SearchMedia, static_cast<QObject*>(h.Shown(1))));
}

TEST_F(Commands, AddSoundAndQuickPlaylistPickAudioFiles)
{
    auto* target = h.Shown(2);
    commands.OnAddSoundClick(target);
    ASSERT_EQ(shell.pickers.size(), 1u);
    const QStringList patterns{QStringLiteral("*.mp3"), QStringLiteral("*.wav"), QStringLiteral("*.wma"), QStringLiteral("*.flac"),
                               QStringLiteral("*.ogg"), QStringLiteral("*.aac"), QStringLiteral("*.m4a")};
    EXPECT_EQ(shell.pickers[0].Patterns, patterns);
    EXPECT_EQ(shell.pickers[0].PickerMode, FilePickerRequest::Mode::OpenFile);
    EXPECT_EQ(shell.pickers[0].Title, QStringLiteral("Select Audio File"));
    EXPECT_EQ(shell.pickers[0].FilterName, QStringLiteral("Audio Files"));
    // Two files are answered to a picker meant for one, and only the first is loaded, onto the
    // button that was clicked.
    shell.AnswerPicker({QStringLiteral("/audio/a.wav"), QStringLiteral("/audio/b.wav")});
    ASSERT_EQ(shell.loaded.size(), 1u);
    EXPECT_EQ(shell.loaded[0], std::make_pair(target, QStringLiteral("/audio/a.wav")));

    commands.OnQuickPlaylistClick(h.Shown(0));
    EXPECT_EQ(shell.pickers[1].PickerMode, FilePickerRequest::Mode::OpenFiles);
    EXPECT_EQ(shell.pickers[1].Patterns, patterns);
    shell.AnswerPicker({QStringLiteral("/audio/z.wav"), QStringLiteral("/audio/y.wav")});
    // The files fill the buttons from the clicked one onwards. They are answered as z before y, so
    // sorting them by name would swap the two and fail here.
    EXPECT_EQ(h.Shown(0)->FilePath(), QStringLiteral("/audio/z.wav"));
    EXPECT_EQ(h.Shown(1)->FilePath(), QStringLiteral("/audio/y.wav")) << "the picker's order is kept";
}

TEST_F(Commands, PageDragIsClearedAtEveryEnd)
{
    h.vm->AddPage();
    h.vm->AddPage();
    h.vm->AddPage();
    const QStringList pages = PageNames();
    ASSERT_EQ(pages.size(), 4);
    const QStringList keys{QStringLiteral("PageName")};

    // The return value tells whether a drag may start. Outside sort mode it is false and no page
    // is remembered as dragged.
    EXPECT_FALSE(commands.OnPagePointerPressed(pages[0])) << "outside sort mode a press only selects";
    EXPECT_TRUE(h.vm->ActiveDraggedPage().isEmpty());
    h.vm->SetIsSortMode(true);

    // A drag that ends off a page leaves nothing behind.
    ASSERT_TRUE(commands.OnPagePointerPressed(pages[0]));
    EXPECT_EQ(h.vm->ActiveDraggedPage(), pages[0]);
    // A drop is allowed only while a page is being dragged, onto a different page, and when the
    // data offers the PageName key. The checks here break one condition at a time.
    EXPECT_FALSE(commands.CanDropPage(pages[0], keys)) << "not onto itself";
    EXPECT_FALSE(commands.CanDropPage(pages[2], {QStringLiteral("text/uri-list")})) << "files are refused";
    EXPECT_TRUE(commands.CanDropPage(pages[2], keys));
    commands.OnPageDragEnded();
    EXPECT_TRUE(h.vm->ActiveDraggedPage().isEmpty());
    // The same call was true three lines earlier; ending the drag is all that changed.
    EXPECT_FALSE(commands.CanDropPage(pages[2], keys));
    commands.OnPageDrop(pages[2]);
    EXPECT_EQ(PageNames(), pages) << "a later drop reorders nothing";

    // The first of four dropped on the third.
    commands.OnPagePointerPressed(pages[0]);
    // A page moved to the right lands behind its target: with A B C D, dropping A on C gives B C A
    // D. The moved page is also the selected one afterwards.
    commands.OnPageDrop(pages[2]);
    commands.OnPageDragEnded();
    EXPECT_EQ(PageNames(), (QStringList{pages[1], pages[2], pages[0], pages[3]}));
    EXPECT_EQ(h.vm->SelectedPage(), pages[0]);
    EXPECT_TRUE(h.vm->ActiveDraggedPage().isEmpty());

    // A drop on itself changes nothing but ends the drag.
    commands.OnPagePointerPressed(pages[3]);
    // OnPageDragEnded is left out on purpose in this case, so the empty dragged page below shows
    // that the drop clears it by itself.
    commands.OnPageDrop(pages[3]);
    EXPECT_TRUE(h.vm->ActiveDraggedPage().isEmpty());
    EXPECT_EQ(PageNames().at(3), pages[3]);
}

TEST_F(Commands, ExitClosesTheWindow)
{
    commands.OnExitClick();
    EXPECT_EQ(shell.closes, 1);
}
