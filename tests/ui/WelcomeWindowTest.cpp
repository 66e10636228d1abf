// The welcome window and its view model in a fresh data folder: the recent list, the preview read on a worker,
// opening, creating, renaming, backing up and removing projects, and the window's fixed layout.
#include "Console.h"
#include "FileTestSupport.h"
#include "ManualRuntime.h"
#include "ShowFixture.h"
#include "UiTestSupport.h"
#include "app/MainWindow.h"
#include "app/VisualTree.h"
#include "app/WelcomeWindow.h"
#include "core/localisation/LocalizationService.h"
#include "core/projectfile/PersistenceService.h"
#include "core/settings/SettingsService.h"
#include "viewmodels/main/MainWindowViewModel.h"
#include "viewmodels/seams/Culture.h"

#include <QApplication>
#include <QBrush>
#include <QFile>
#include <QFileDialog>
#include <QPointer>
#include <QSignalSpy>
#include <QTest>

using namespace kv;

namespace {

// Runs the welcome window and its view model against real files in a temporary folder. Each test
// builds a Welcome, writes the shows and the recent list it needs, reloads the list, and then
// drives the view model or the window's handlers directly. Preview reads wait in a manual queue
// until the test releases them, and prompts are recorded with their answer callbacks, so the order
// of events is in the test's hands. Results are checked on the view model, in the stored settings,
// on disk and in the visual tree.
std::string S(const std::filesystem::path& p) { return p.string(); }
QString Q(const std::filesystem::path& p) { return QString::fromStdString(p.string()); }

// A welcome window over recent projects in a folder of shows; the preview work waits for the test.
struct Welcome {
    // Members are built in this order and destroyed in reverse, so the application is up before
    // the runtime and outlives it.
    kvtest::TestApp t;
    kvtest::TempDir shows;
    // Holds queued work until a test runs it, which makes a read that is still pending a state the
    // test can hold and reorder.
    kvtest::ManualRuntime runtime;
    // Title, prompt and default text of the prompts asked for so far, in order.
    std::vector<std::tuple<QString, QString, QString>> prompts;
    // The callback of the latest prompt. Nothing is answered until a test calls it, with false as
    // the first argument for a cancelled prompt.
    WelcomeWindow::PromptAnswer promptAnswer;
    WelcomeWindow* w = nullptr;
    WelcomeViewModel* vm = nullptr;

    explicit Welcome(const std::vector<std::string>& recent = {})
    {
        // The settings are set up and the list stored before the window is built. English is fixed
        // because the tests compare whole labels. A test that stores another list later has to
        // call LoadRecentProjects to bring it into the view model.
        SettingsService::Initialize();
        SettingsService::SaveRecentProjects(recent);
        LocalizationService::Instance().SetCurrentLanguage("en");
        w = new WelcomeWindow(t.app, runtime.Runtime().Executor,
                              [this](const QString& title, const QString& prompt, const QString& defaultText, QWindow*,
                                     WelcomeWindow::PromptAnswer answer) {
                                  prompts.emplace_back(title, prompt, defaultText);
                                  promptAnswer = std::move(answer);
                              });
        vm = w->ViewModel();
        t.app.SetMainWindow(w->Window());
        // The tests answer the pickers themselves.
        QObject* pickers = kvtest::Named(w->Window(), "PickerRequests");
        EXPECT_TRUE(pickers);
        // With the picker requests off, a request stays a signal that a spy can count, and no file
        // dialog opens. The test passes its choice to the window's On...Chosen handlers.
        if (pickers) pickers->setProperty("enabled", false);
    }

    std::filesystem::path Show(const std::string& name, const kv::SetDto& set = kvtest::fullShow(1, 2, 3))
    {
        const auto path = shows / name;
        // Saving runs inside Console so that its output does not mix with the text a test
        // captures.
        kvtest::Console([&] { PersistenceService::SaveSet(path, set); });
        return path;
    }

    // Selects a row and lets its preview arrive.
    void Select(int index)
    {
        // Three steps in a fixed order: the selection queues the read, the manual runtime performs
        // it, and the event loop brings the result back to the view model. Without the last two
        // the preview would still be missing when a test looks.
        vm->OnRecentSelectionChanged(index);
        runtime.RunQueuedWork();
        kvtest::ProcessEvents();
    }

    // Recent reads the stored list and Rows the one on display. Comparing both shows that a change
    // reached the settings as well as the window.
    std::vector<std::string> Recent() const { return SettingsService::GetRecentProjects(); }
    QStringList Rows() const
    {
        QStringList rows;
        for (const QVariant& row : vm->RecentProjects()) rows << row.toMap().value(QStringLiteral("FullPath")).toString();
        return rows;
    }
};

} // namespace

TEST(WelcomeWindow, AnEmptyListShowsThePlaceholderText)
{
    Welcome s;
    EXPECT_TRUE(s.vm->RecentProjects().isEmpty());
    // The flag and the item's own visibility are both checked, which covers the binding between
    // them.
    EXPECT_TRUE(s.vm->IsRecentProjectsPlaceholderVisible());
    QObject* placeholder = kvtest::Named(s.w->Window(), "RecentProjectsPlaceholder");
    ASSERT_TRUE(placeholder);
    EXPECT_TRUE(placeholder->property("visible").toBool());
    EXPECT_EQ(placeholder->property("text").toString(), QStringLiteral("No recent projects. Click above to create or load."));
}

TEST(WelcomeWindow, ThePreviewShowsCountsAndDatesOfTheNewestSelection)
{
    Welcome s;
    // German dates put the day first, yet the expected text below starts with the year, so the
    // date pattern must not follow the culture. The culture is shared by the whole process and is
    // reset at the end.
    InstallUiCulture(QLocale(QLocale::German, QLocale::Germany));
    const auto gala = s.Show("Gala.kvs");
    // One filled button beside a default one. The count of 1 expected further down shows that an
    // empty button is not counted as audio.
    SetDto small = kvtest::onePageShow(u'A', "Page 1", {kvtest::fullButton(0, "x"), ButtonDto{}});
    const auto other = s.Show("Other.kvs", small);
    s.vm->LoadRecentProjects();
    SettingsService::SaveRecentProjects({S(gala), S(other)});
    s.vm->LoadRecentProjects();
    // Loading a list selects nothing, so there is no preview yet.
    EXPECT_FALSE(s.vm->IsProjectInfoVisible());

    s.Select(0);
    EXPECT_TRUE(s.vm->IsProjectInfoVisible());
    EXPECT_EQ(s.vm->InfoProjectName(), QStringLiteral("Gala.kvs"));
    EXPECT_EQ(s.vm->InfoPageCount(), QStringLiteral("2 item(s)"));
    EXPECT_EQ(s.vm->InfoAudioCount(), QStringLiteral("10 item(s)")); // 2 pages × 3 buttons + 4 super buttons
    const QString modified = QFileInfo(Q(gala)).lastModified().toString(QStringLiteral("yyyy.MM.dd HH:mm"));
    EXPECT_EQ(s.vm->InfoModifyDate(), modified);
    // The creation time depends on the file system, so its length is compared and not its value.
    // Equal length shows that the same date pattern was used.
    EXPECT_EQ(s.vm->InfoCreateDate().size(), modified.size());
    auto* window = s.w->Window();
    EXPECT_TRUE(kvtest::Named(window, "ProjectInfoPanel")->property("visible").toBool());
    EXPECT_FALSE(kvtest::Named(window, "InfoPlaceholderPanel")->property("visible").toBool());
    EXPECT_EQ(kvtest::Named(window, "InfoAudioCount")->property("text").toString(), QStringLiteral("10 item(s)"));

    // Two selections whose reads finish out of order: only the newest one shows.
    s.vm->OnRecentSelectionChanged(1);
    s.vm->OnRecentSelectionChanged(0);
    s.vm->OnRecentSelectionChanged(1);
    // The three reads run in reverse: the last selection first, then the two that it has outdated.
    s.runtime.RunQueuedWorkNewestFirst();
    kvtest::ProcessEvents();
    EXPECT_EQ(s.vm->InfoProjectName(), QStringLiteral("Other.kvs"));
    EXPECT_EQ(s.vm->InfoAudioCount(), QStringLiteral("1 item(s)"));

    // Index -1 means no selection and takes the preview away again.
    s.Select(-1);
    EXPECT_FALSE(s.vm->IsProjectInfoVisible());
    InstallUiCulture(std::nullopt);
}

TEST(WelcomeWindow, AnUnreadableOrMissingFileShowsThePlaceholder)
{
    Welcome s;
    const auto broken = s.shows / "Broken.kvs";
    kvtest::writeFile(broken, "{ not json");
    SettingsService::SaveRecentProjects({S(broken), S(s.shows / "Gone.kvs")});
    s.vm->LoadRecentProjects();
    const std::string console = kvtest::Console([&] { s.Select(0); });
    // Only the start of the message is fixed; what follows comes from the parser. A search that
    // may match at position 0 alone works as a starts-with test.
    EXPECT_EQ(console.rfind("Error parsing project DTO: ", 0), 0u) << console;
    EXPECT_FALSE(s.vm->IsProjectInfoVisible());
    // A missing file is an ordinary state for a recent entry and prints nothing, unlike a file
    // that is there but cannot be parsed.
    EXPECT_EQ(kvtest::Console([&] { s.Select(1); }), "");
    EXPECT_FALSE(s.vm->IsProjectInfoVisible());
}

TEST(WelcomeWindow, AVanishedEntryIsDroppedIgnoringCaseAndNothingOpens)
{
    Welcome s;
    const auto kept = s.Show("Kept.kvs");
    const std::string gone = S(s.shows / "Gone.kvs");
    std::string upper = gone;
    // The cast to unsigned char is needed because toupper is undefined for negative values, which
    // plain char can hold for bytes outside ASCII.
    for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    // The vanished path is listed twice, once in capitals, around a file that exists. Opening the
    // first row has to remove both spellings and keep the middle one.
    SettingsService::SaveRecentProjects({gone, S(kept), upper});
    s.vm->LoadRecentProjects();
    s.Select(0);
    const std::string console = kvtest::Console([&] { s.vm->OnOpenSelectedProjectClick(); });
    EXPECT_EQ(console, "Recent project file not found: " + gone + "\n");
    EXPECT_EQ(s.Recent(), std::vector<std::string>{S(kept)});
    EXPECT_EQ(s.Rows(), QStringList{Q(kept)});
    // The main window is created when a project opens, so its absence shows that the attempt
    // stopped at the missing file.
    EXPECT_FALSE(s.t.app.findChild<MainWindow*>());
}

TEST(WelcomeWindow, RenamingCleansTheNameAndPutsTheFileFirst)
{
    // The typed name is cleaned before the extension is added. "  Gala/2  " loses its outer blanks
    // and the slash and becomes Gala2.kvs, while "/|:*" leaves nothing and so renames nothing.
    const struct {
        const char* name;
        bool ok;
        const char* typed;
        const char* result; // file name after the rename, or nullptr for none
    } cases[] = {
        {"forbidden characters and blanks", true, "  Gala/2  ", "Gala2.kvs"},
        {"the list separator", true, "a|b", "ab"},
        {"only forbidden characters", true, "/|:*", nullptr},
        {"blank", true, "   ", nullptr},
        {"cancelled", false, "New", nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Welcome s;
        const auto first = s.Show("First.kvs");
        const auto show = s.Show("Show.kvs");
        // Six entries, with the show in the last row, so moving to the front is a visible change.
        // The four paths in between are made up and have to survive the rename untouched.
        SettingsService::SaveRecentProjects({S(first), "/a.kvs", "/b.kvs", "/c.kvs", "/d.kvs", S(show)});
        s.vm->LoadRecentProjects();
        s.Select(5);
        s.vm->OnRenameProjectClick();
        // The rename waits on this prompt; the file is still in place until the answer is given.
        ASSERT_EQ(s.prompts.size(), 1u);
        EXPECT_EQ(s.prompts[0], std::make_tuple(QStringLiteral("Rename Project"), QStringLiteral("Please enter new project name:"),
                                                QStringLiteral("Show")));
        s.promptAnswer(c.ok, QString::fromUtf8(c.typed));
        // Without a usable name, or after a cancel, the file stays on disk and its entry keeps the
        // last place.
        if (!c.result) {
            EXPECT_TRUE(std::filesystem::exists(show));
            EXPECT_EQ(s.Recent().back(), S(show));
            continue;
        }
        const auto target = s.shows / (std::string(c.result) == "ab" ? "ab.kvs" : c.result);
        EXPECT_FALSE(std::filesystem::exists(show));
        EXPECT_TRUE(std::filesystem::exists(target));
        // First, the old entry gone, the list not cut to five; the stored name unchanged.
        EXPECT_EQ(s.Recent(), (std::vector<std::string>{S(target), S(first), "/a.kvs", "/b.kvs", "/c.kvs", "/d.kvs"}));
        EXPECT_EQ(s.Rows().value(0), Q(target));
        EXPECT_EQ(PersistenceService::LoadSet(target).Name, kvtest::fullShow(1, 2, 3).Name);
    }
}

TEST(WelcomeWindow, RenamingOntoAnExistingFileChangesNothing)
{
    Welcome s;
    const auto show = s.Show("Show.kvs");
    // Other content than Show.kvs, so an overwrite would show up in the byte comparison below.
    const auto taken = s.Show("Taken.kvs", kvtest::onePageShow(u'A', "P", {}));
    SettingsService::SaveRecentProjects({S(show), S(taken)});
    s.vm->LoadRecentProjects();
    s.Select(0);
    s.vm->OnRenameProjectClick();
    const std::string before = kvtest::readFile(taken);
    // The extension is added to the typed name, which makes it collide with the existing
    // Taken.kvs.
    const std::string console = kvtest::Console([&] { s.promptAnswer(true, QStringLiteral("Taken")); });
    EXPECT_EQ(console, "Target file name already exists: " + S(taken) + "\n");
    EXPECT_TRUE(std::filesystem::exists(show));
    EXPECT_EQ(kvtest::readFile(taken), before);
    EXPECT_EQ(s.Recent(), (std::vector<std::string>{S(show), S(taken)}));
}

TEST(WelcomeWindow, DeleteAnswersForgetOrRemoveTheProject)
{
    // The two flags are separate because removing a project from the list leaves its file on disk,
    // while deleting the file also drops the entry.
    const struct {
        const char* name;
        const char* answer; // nullptr: the dialog's frame closes it
        bool listed;
        bool onDisk;
    } cases[] = {
        {"frame close", nullptr, true, true},
        {"cancel", "DeleteDialogCancel", true, true},
        {"remove from list", "DeleteDialogRemoveFromList", false, true},
        {"delete file", "DeleteDialogDeleteFile", false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Welcome s;
        const auto show = s.Show("Show.kvs");
        SettingsService::SaveRecentProjects({S(show)});
        s.vm->LoadRecentProjects();
        s.Select(0);
        s.w->Window()->show();
        s.vm->OnDeleteProjectClick();
        // The dialog is looked up after the click and not before, since the click is what opens
        // it.
        auto* dialog = kvtest::Named<QQuickWindow>(s.w->Window(), "DeleteDialog");
        ASSERT_TRUE(dialog);
        EXPECT_TRUE(dialog->isVisible());
        EXPECT_EQ(dialog->title(), QStringLiteral("Delete Project"));
        EXPECT_GE(dialog->width(), 460) << "wider where its labels need it";
        EXPECT_EQ(dialog->height(), 160);
        EXPECT_EQ(dialog->transientParent(), s.w->Window());
        EXPECT_EQ(dialog->property("message").toString(), QStringLiteral("Are you sure you want to handle project \"Show.kvs\"?"));
        // Emitting the button's signal by name needs no mouse position. Closing the window goes
        // the way of its frame button and carries no answer.
        if (c.answer) QMetaObject::invokeMethod(kvtest::Named(dialog, c.answer), "clicked");
        else dialog->close();
        kvtest::ProcessEvents();
        // A late second answer changes nothing.
        s.vm->OnDeleteDialogAnswered(QStringLiteral("DeleteFile"));
        EXPECT_EQ(!s.Recent().empty(), c.listed);
        EXPECT_EQ(std::filesystem::exists(show), c.onDisk);
        EXPECT_FALSE(dialog->isVisible());
    }
}

TEST(WelcomeWindow, TheDeleteDialogShowsEveryLabelWholeInBothLanguages)
{
    for (const char* language : {"en", "zh-CN"}) {
        SCOPED_TRACE(language);
        Welcome s;
        // Set after the fixture is built, because its constructor switches to English.
        LocalizationService::Instance().SetCurrentLanguage(language);
        SettingsService::SaveRecentProjects({S(s.Show("Show.kvs"))});
        s.vm->LoadRecentProjects();
        s.Select(0);
        s.w->Window()->show();
        s.vm->OnDeleteProjectClick();
        auto* dialog = kvtest::Named<QQuickWindow>(s.w->Window(), "DeleteDialog");
        ASSERT_TRUE(dialog);
        kvtest::ProcessEvents();
        EXPECT_GE(dialog->width(), 460);
        // The dialog may grow with its labels but not beyond the window it belongs to.
        EXPECT_LE(dialog->width(), s.w->Window()->width());
        for (const char* name : {"DeleteDialogRemoveFromList", "DeleteDialogDeleteFile", "DeleteDialogCancel"}) {
            SCOPED_TRACE(name);
            auto* button = kvtest::Named<QQuickItem>(dialog, name);
            ASSERT_TRUE(button);
            auto* label = button->property("contentItem").value<QQuickItem*>();
            ASSERT_TRUE(label);
            // A label counts as whole when it is not elided and its natural width fits the width
            // it was given, with half a pixel for rounding.
            EXPECT_FALSE(label->property("truncated").toBool());
            EXPECT_LE(label->implicitWidth(), label->width() + 0.5) << label->property("text").toString().toStdString();
            // Scene coordinates make the button comparable with the dialog's edges, whatever
            // layout it sits in. It has to keep 20 pixels from both sides, again with half a pixel
            // to spare.
            const QRectF r = button->mapRectToScene(QRectF(0, 0, button->width(), button->height()));
            EXPECT_GE(r.left(), 20 - 0.5);
            EXPECT_LE(r.right(), dialog->width() - 20 + 0.5);
        }
        dialog->close();
        kvtest::ProcessEvents();
    }
    // The language belongs to a shared instance and would carry over into later tests.
    LocalizationService::Instance().SetCurrentLanguage("en");
}

TEST(WelcomeWindow, TheSelectedRowKeepsItsIconVisible)
{
    Welcome s;
    SettingsService::SaveRecentProjects({S(s.Show("One.kvs")), S(s.Show("Two.kvs"))});
    s.vm->LoadRecentProjects();
    QQuickWindow* window = s.w->Window();
    window->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window));
    // With the second of two rows selected, one pass over the list covers a selected and an
    // unselected row.
    s.Select(1);
    int checked = 0;
    kv::VisitVisualChildren(window->contentItem(), [&](QQuickItem* item) {
        if (item->objectName() != QLatin1String("RecentProjectRow")) return true;
        QQuickItem* face = kvtest::Named<QQuickItem>(item, "RecentProjectRowFace");
        QQuickItem* icon = kvtest::Named<QQuickItem>(item, "RecentProjectIcon");
        if (!face || !icon) return true;
        ++checked;
        const QVariant stroke = icon->property("stroke");
        // The stroke may be held as a brush or as a plain colour, so the stored type decides how
        // it is read. Reading it as the wrong one could give an invalid colour.
        const QColor strokeColor = stroke.metaType() == QMetaType::fromType<QBrush>() ? stroke.value<QBrush>().color()
                                                                                       : stroke.value<QColor>();
        EXPECT_TRUE(strokeColor.isValid());
        EXPECT_NE(strokeColor, face->property("color").value<QColor>())
            << "row " << item->property("index").toInt();
        return true;
    });
    // Without this count the test would pass even if the walk found no rows at all.
    EXPECT_EQ(checked, 2);
}

TEST(WelcomeWindow, ABackupReplacesItsTargetButNeverItsSource)
{
    Welcome s;
    const auto show = s.Show("Show.kvs");
    SettingsService::SaveRecentProjects({S(show)});
    s.vm->LoadRecentProjects();
    s.Select(0);
    // The pickers are off, so the request is observed as a signal: argument 0 is the title and
    // argument 1 the suggested name without an extension.
    QSignalSpy picker(s.vm, &WelcomeViewModel::exportPickerRequested);
    s.vm->OnExportProjectClick();
    ASSERT_EQ(picker.count(), 1);
    EXPECT_EQ(picker[0][0].toString(), QStringLiteral("Export Show File Backup"));
    EXPECT_EQ(picker[0][1].toString(), QStringLiteral("Show_backup"));

    const auto target = s.shows / "Show_backup.kvs";
    // The target already exists with other content, so equality with the source afterwards proves
    // a replacement.
    kvtest::writeFile(target, "old backup");
    const std::string source = kvtest::readFile(show);
    EXPECT_EQ(kvtest::Console([&] { s.w->OnExportProjectChosen(QUrl::fromLocalFile(Q(target))); }), "");
    EXPECT_EQ(kvtest::readFile(target), source);

    // Choosing the show itself as the target has to fail with a message and leave its bytes as
    // they were.
    const std::string console = kvtest::Console([&] { s.w->OnExportProjectChosen(QUrl::fromLocalFile(Q(show))); });
    EXPECT_EQ(console.rfind("Error exporting project backup: ", 0), 0u);
    EXPECT_EQ(kvtest::readFile(show), source);
    // A backup is not a project that was opened, so it does not enter the recent list.
    EXPECT_EQ(s.Recent(), std::vector<std::string>{S(show)});
    s.w->OnExportProjectChosen(QVariant()); // cancelled
}

TEST(WelcomeWindow, TheBackupPickerOpensInDocumentsSuggestingTheBackupName)
{
    for (const bool documentsExist : {true, false}) {
        SCOPED_TRACE(documentsExist ? "Documents exists" : "no Documents folder yet");
        // A home of the test's own: the pickers may make its Documents folder.
        kvtest::TempDir home;
        const QByteArray realHome = qgetenv("HOME");
        // The Documents folder is found through HOME, so the variable has to point to the
        // temporary home before the picker is asked for. The old value is put back after the
        // round.
        qputenv("HOME", QFile::encodeName(Q(home.path())));
        const QString documents = Q(home / "Documents");
        if (documentsExist) std::filesystem::create_directories(home / "Documents");
        {
            // The inner block ends the fixture's life while HOME still points to the temporary
            // folder.
            Welcome s;
            SettingsService::SaveRecentProjects({S(s.Show("Show.kvs"))});
            s.vm->LoadRecentProjects();
            s.Select(0);
            // The fixture turned the picker requests off; this test wants the real dialog.
            kvtest::Named(s.w->Window(), "PickerRequests")->setProperty("enabled", true);
            s.vm->OnExportProjectClick();
            kvtest::ProcessEvents();
            QFileDialog* picker = nullptr;
            // The dialog is a widget of its own and not part of the Quick window, so it is
            // searched for among the application's top-level widgets.
            for (QWidget* widget : QApplication::topLevelWidgets())
                if (auto* dialog = qobject_cast<QFileDialog*>(widget); dialog && dialog->isVisible()) picker = dialog;
            ASSERT_TRUE(picker);
            EXPECT_EQ(picker->acceptMode(), QFileDialog::AcceptSave);
            EXPECT_EQ(picker->directory().absolutePath().toStdString(), documents.toStdString());
            ASSERT_EQ(picker->selectedFiles().size(), 1);
            // The suggested name gains the .kvs extension on its way into the dialog.
            EXPECT_EQ(picker->selectedFiles().first().toStdString(), (documents + QStringLiteral("/Show_backup.kvs")).toStdString());
            picker->reject();
            kvtest::ProcessEvents();
        }
        qputenv("HOME", realHome);
    }
}

TEST(WelcomeWindow, ANewProjectIsAnEmptySetNamedAfterItsFileAndOpens)
{
    Welcome s;
    QSignalSpy picker(s.vm, &WelcomeViewModel::newProjectPickerRequested);
    s.vm->OnNewProjectClick();
    ASSERT_EQ(picker.count(), 1);
    EXPECT_EQ(picker[0][0].toString(), QStringLiteral("Create New Show File"));
    EXPECT_EQ(picker[0][1].toString(), QStringLiteral("Untitled Show"));
    EXPECT_EQ(s.w->ProjectNameFilters(), QStringList{QStringLiteral("Korvalinde Set (*.kvs)")});

    // Opening a project may delete the welcome window. The guarded pointer turns null in that
    // case, and the check at the end accepts a deleted window as well as a hidden one.
    QPointer<QQuickWindow> welcome = s.w->Window();
    const auto path = s.shows / "Premiere.kvs";
    kvtest::Console([&] { s.w->OnNewProjectChosen(QUrl::fromLocalFile(Q(path))); });
    kvtest::ProcessEvents();
    const SetDto set = PersistenceService::LoadSet(path);
    EXPECT_EQ(set.Name, "Premiere");
    // The lists have to be present and empty. A missing list fails the first half of the test
    // before it is looked into.
    EXPECT_TRUE(set.Groups && set.Groups->empty());
    EXPECT_TRUE(set.SuperButtons && set.SuperButtons->empty());
    EXPECT_EQ(s.Recent().at(0), S(path));
    auto* main = s.t.app.findChild<MainWindow*>();
    ASSERT_TRUE(main);
    // The application's main window has moved from the welcome window, which the fixture had set,
    // to the new one.
    EXPECT_EQ(s.t.app.MainWindow(), main->Window());
    EXPECT_TRUE(main->Window()->isVisible());
    EXPECT_TRUE(welcome.isNull() || !welcome->isVisible());
}

TEST(WelcomeWindow, TheOpenPickerOffersShowFilesOnly)
{
    Welcome s;
    QSignalSpy picker(s.vm, &WelcomeViewModel::openProjectPickerRequested);
    s.vm->OnOpenProjectClick();
    ASSERT_EQ(picker.count(), 1);
    EXPECT_EQ(picker[0][0].toString(), QStringLiteral("Open Show File"));
    EXPECT_EQ(s.w->ProjectNameFilters(), QStringList{QStringLiteral("Korvalinde Set (*.kvs)")});
    // A chosen file that does not exist opens nothing.
    s.w->OnOpenProjectChosen(QUrl::fromLocalFile(Q(s.shows / "missing.kvs")));
    EXPECT_FALSE(s.t.app.findChild<MainWindow*>());
}

TEST(WelcomeWindow, TheLayoutIsFixedWithItsThreeColumns)
{
    Welcome s;
    // The long name is there to press against the fixed column widths, which must not give way to
    // it.
    const auto show = s.Show("A very long project name that goes on.kvs");
    SettingsService::SaveRecentProjects({S(show), "/x/Second.kvs"});
    s.vm->LoadRecentProjects();
    QQuickWindow* window = s.w->Window();
    window->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window));
    EXPECT_EQ(window->size(), QSize(800, 450));
    // Equal minimum and maximum sizes are what keeps the window from being resized.
    EXPECT_EQ(window->minimumSize(), window->maximumSize());
    EXPECT_FALSE(window->flags() & Qt::FramelessWindowHint);
    auto width = [&](const char* name) { return kvtest::Named<QQuickItem>(window, name)->width(); };
    // The three widths add up to the window: 200 + 360 + 240 = 800.
    EXPECT_EQ(width("WelcomeLeftColumn"), 200);
    EXPECT_EQ(width("WelcomeMiddleColumn"), 360);
    EXPECT_EQ(width("WelcomeRightColumn"), 240);
    for (const char* name : {"RecentProjectsPlaceholder", "RecentListBox", "InfoPlaceholderPanel", "ProjectInfoPanel",
                             "InfoProjectName", "InfoPageCount", "InfoAudioCount", "InfoCreateDate", "InfoModifyDate"}) {
        SCOPED_TRACE(name);
        EXPECT_TRUE(kvtest::Named(window, name));
    }
    QList<QQuickItem*> faces;
    // List rows have no object parent: search the visual tree.
    kv::VisitVisualChildren(window->contentItem(), [&](QQuickItem* item) {
        if (item->objectName() == QLatin1String("RecentProjectRowFace")) faces << item;
        return true;
    });
    ASSERT_EQ(faces.size(), 2);
    // The order of the visual tree need not be the order on screen, so the rows are sorted by
    // their top edge before the gap is measured.
    std::sort(faces.begin(), faces.end(), [](QQuickItem* a, QQuickItem* b) { return a->mapToScene({0, 0}).y() < b->mapToScene({0, 0}).y(); });
    // From the bottom of the upper row to the top of the lower one.
    const double gap = faces[1]->mapToScene({0, 0}).y() - (faces[0]->mapToScene({0, 0}).y() + faces[0]->height());
    EXPECT_EQ(gap, 4);
    EXPECT_EQ(faces[0]->property("radius").toDouble(), 4);

    s.Select(0);
    auto* panel = kvtest::Named<QQuickItem>(window, "ProjectInfoPanel");
    EXPECT_TRUE(panel->isVisible());
    EXPECT_FALSE(kvtest::Named<QQuickItem>(window, "InfoPlaceholderPanel")->isVisible());
    for (const char* name : {"OpenSelectedProjectButton", "RenameProjectButton", "ExportProjectButton", "DeleteProjectButton"}) {
        SCOPED_TRACE(name);
        auto* button = kvtest::Named<QQuickItem>(window, name);
        // From the column's 240 go 1 and a margin of 18 on either side, which leaves 203.
        EXPECT_EQ(button->width(), 240 - 1 - 2 * 18);
        EXPECT_EQ(button->height(), 32);
    }
    // Half of what remains of the middle column's 360 after 40 and 12 are taken off: 154.
    EXPECT_EQ(kvtest::Named<QQuickItem>(window, "NewProjectButton")->width(), (360 - 40 - 12) / 2.0);

    // A click selects, a double click opens.
    QTest::mouseClick(window, Qt::LeftButton, {}, faces[1]->mapToScene({20, 10}).toPoint());
    EXPECT_EQ(s.vm->SelectedIndex(), 1);
}
