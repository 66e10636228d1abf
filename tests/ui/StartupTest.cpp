// Start-up: the interface language on first run, the welcome window, the hand-over to a main window, and
// the end of the program when the last window closes.
#include "UiTestSupport.h"
#include "app/MainWindow.h"
#include "app/ViewModelRegistrations.h"
#include "app/WelcomeWindow.h"
#include "controls/AnalogVuMeter.h"
#include "core/localisation/LocalizationService.h"
#include "core/settings/SettingsService.h"
#include "viewmodels/seams/Runtime.h"

#include <QGuiApplication>
#include <QProcess>
#include <QQmlContext>
#include <QQmlProperty>
#include <QSignalSpy>
#include <QTest>
#include <QThreadPool>
#include <QTimer>
#include <QUrl>
#include <filesystem>
#include <functional>
#include <memory>

using namespace kv;

namespace {

// The settings store keeps what is saved (it is a stand-in that keeps nothing until the database lands).
bool SettingsPersist()
{
    // Writes a probe value and reads it back through the public calls. The probe stays in the
    // store, so a test must not expect an empty one afterwards.
    SettingsService::Initialize();
    SettingsService::SaveSetting("KvTestProbe", "1");
    return SettingsService::GetSetting("KvTestProbe", "") == "1";
}

// Writes a show file through a main view model of the container.
void WriteShow(const QString& path)
{
    // The container must exist, so an app has to be started before this is called. A failed ASSERT
    // leaves this helper only; the calling test goes on and then fails where it opens the file.
    auto writer = App::ServiceProvider()->GetRequiredService<MainWindowViewModel>();
    writer->InitializeGroups();
    ASSERT_TRUE(writer->SaveSet(path));
}

WelcomeWindow* Welcome(App& app)
{
    // Null until the app has a main window, and also when that window belongs to something other
    // than a welcome window still held by the app. Callers check the result before using it.
    return app.MainWindow() ? app.findChild<WelcomeWindow*>() : nullptr;
}

void Start(kvtest::TestApp& t, const char* culture)
{
    // The culture must be set first, because the next call is the one that settles the language.
    // The lambda holds its own copy of the name and does not depend on the caller's pointer.
    t.app.SetUiCultureName([name = QString::fromUtf8(culture)] { return name; });
    t.app.OnFrameworkInitializationCompleted();
}

} // namespace

TEST(Startup, LanguageComesFromTheCultureName)
{
    // The language part alone decides, in any letter case: zh gives zh-CN whatever region or
    // script follows. A single z is too short to match, hz-CN shows that the region does not
    // count, and everything else here, the empty name included, falls back to en.
    const std::pair<const char*, const char*> cases[] = {
        {"zh-TW", "zh-CN"}, {"zh-Hans-CN", "zh-CN"}, {"ZH", "zh-CN"}, {"zh", "zh-CN"}, {"zH_tw", "zh-CN"},
        {"en-US", "en"}, {"de-DE", "en"}, {"", "en"}, {"z", "en"}, {"C", "en"}, {"hz-CN", "en"},
    };
    for (const auto& [culture, language] : cases)
        EXPECT_EQ(App::LanguageForCulture(QString::fromUtf8(culture)), QString::fromUtf8(language)) << culture;
}

// Run by the test below in a child process whose locale environment is set: the real culture lookup.
TEST(Startup, LanguageFromTheProcessLocale)
{
    // The variable is set by the parent test alone, so in an ordinary run of the whole suite this
    // test skips itself.
    const QString expected = qEnvironmentVariable("KVTEST_EXPECTED_LANGUAGE");
    if (expected.isEmpty()) GTEST_SKIP() << "run by Startup.ProcessLocaleDecidesTheLanguage";
    kvtest::TestApp t;
    t.app.OnFrameworkInitializationCompleted();
    EXPECT_EQ(QString::fromStdString(LocalizationService::Instance().CurrentLanguage()), expected);
}

TEST(Startup, ProcessLocaleDecidesTheLanguage)
{
    const std::pair<const char*, const char*> cases[] = {
        {"zh_TW.UTF-8", "zh-CN"}, {"zh_CN.UTF-8", "zh-CN"}, {"de_DE.UTF-8", "en"}, {"C", "en"}, {"", "en"},
    };
    for (const auto& [lang, language] : cases) {
        SCOPED_TRACE(lang);
        // The locale belongs to the process, so each case gets a fresh child and the environment
        // of this process stays as it is.
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        // These variables can take precedence over LANG. Left in place, the settings of the
        // machine running the tests would decide the result.
        for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANGUAGE", "LC_NUMERIC"}) env.remove(QString::fromLatin1(name));
        env.insert(QStringLiteral("LANG"), QString::fromLatin1(lang));
        env.insert(QStringLiteral("KVTEST_EXPECTED_LANGUAGE"), QString::fromLatin1(language));
        // The child opens a welcome window, and the offscreen platform lets it do so without a
        // display.
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        QProcess child;
        child.setProcessEnvironment(env);
        // The child is this same test program, limited to the one test above. Renaming that test
        // means changing the filter here and the line looked for below.
        child.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--gtest_filter=Startup.LanguageFromTheProcessLocale")});
        ASSERT_TRUE(child.waitForFinished(60000));
        const QString out = QString::fromUtf8(child.readAllStandardOutput());
        EXPECT_EQ(child.exitCode(), 0) << out.toStdString();
        // The exit code is not enough: it is also 0 when the test skipped itself or when the
        // filter matched nothing. The OK line proves that the test really ran.
        EXPECT_TRUE(out.contains(QLatin1String("[       OK ] Startup.LanguageFromTheProcessLocale"))) << out.toStdString();
    }
}

TEST(Startup, FirstRunSettlesTheLanguageAndShowsTheWelcomeWindow)
{
    for (const auto& [culture, language] : {std::pair{"zh-TW", "zh-CN"}, std::pair{"de-DE", "en"}, std::pair{"", "en"}}) {
        SCOPED_TRACE(culture);
        kvtest::TestApp t;
        // No case expects xx, so a start that leaves the language alone cannot pass by chance with
        // a value from an earlier test.
        LocalizationService::Instance().SetCurrentLanguage("xx");
        Start(t, culture);

        EXPECT_EQ(LocalizationService::Instance().CurrentLanguage(), language);
        WelcomeWindow* welcome = Welcome(t.app);
        ASSERT_TRUE(welcome);
        EXPECT_EQ(t.app.MainWindow(), welcome->Window());
        EXPECT_TRUE(welcome->Window()->isVisible());
        EXPECT_TRUE(kvtest::Named(welcome->Window(), "RecentListBox"));
        QObject* placeholder = kvtest::Named(welcome->Window(), "RecentProjectsPlaceholder");
        ASSERT_TRUE(placeholder);
        // Nothing has been opened yet in this run, so the list is empty and the placeholder stands
        // in its place.
        EXPECT_TRUE(placeholder->property("visible").toBool());

        if (SettingsPersist()) {
            // The language chosen on the first run is also stored, and the next start then takes
            // it from there.
            EXPECT_EQ(SettingsService::GetSetting("Language", ""), language);
            EXPECT_TRUE(std::filesystem::exists(SettingsService::GetDatabasePath()));
        }
    }
    LocalizationService::Instance().SetCurrentLanguage("en");
}

TEST(Startup, AStoredLanguageIsUsedAndNotRewritten)
{
    kvtest::TestApp t;
    if (!SettingsPersist()) GTEST_SKIP() << "the settings store does not keep values yet";
    for (const char* stored : {"en", "zh-CN", "fr"}) {
        SCOPED_TRACE(stored);
        SettingsService::SaveSetting("Language", stored);
        // Each stored value needs a new start, so an app is made here instead of reusing the one
        // in the fixture.
        kv::App app;
        app.Initialize();
        // This culture alone would give zh-CN. Getting en or fr therefore shows that the stored
        // value wins, and fr shows that it is taken as it stands, even though no culture name
        // leads to it.
        app.SetUiCultureName([] { return QStringLiteral("zh-TW"); });
        app.OnFrameworkInitializationCompleted();
        EXPECT_EQ(LocalizationService::Instance().CurrentLanguage(), stored);
        EXPECT_EQ(SettingsService::GetSetting("Language", ""), stored);
    }
    LocalizationService::Instance().SetCurrentLanguage("en");
}

TEST(Startup, RecentProjectsFillTheList)
{
    kvtest::TestApp t;
    if (!SettingsPersist()) GTEST_SKIP() << "the settings store does not keep values yet";
    // The entry is added before the start, so the welcome window finds it when it fills its list.
    // No such file is written: the list shows the entry without it.
    SettingsService::AddRecentProject((t.xdgData / "Gala.kvs").string());
    Start(t, "en-US");
    WelcomeWindow* welcome = Welcome(t.app);
    ASSERT_TRUE(welcome);
    ASSERT_EQ(welcome->ViewModel()->RecentProjects().size(), 1);
    EXPECT_EQ(welcome->ViewModel()->RecentProjects()[0].toMap().value(QStringLiteral("FileName")).toString(), QStringLiteral("Gala.kvs"));
    EXPECT_FALSE(kvtest::Named(welcome->Window(), "RecentProjectsPlaceholder")->property("visible").toBool());
}

TEST(Startup, ClosingTheWelcomeWindowEndsTheProgram)
{
    kvtest::TestApp t;
    Start(t, "en-US");
    QQuickWindow* welcome = t.app.MainWindow();
    ASSERT_TRUE(welcome);
    // The close is queued so that it happens once the event loop is running. Closing earlier would
    // send the quit before exec starts, and exec would then wait for ever.
    QTimer::singleShot(0, welcome, [welcome] { welcome->close(); });
    EXPECT_EQ(QGuiApplication::exec(), 0);
}

TEST(Startup, OpeningAProjectHandsOverToANewMainWindow)
{
    // Made outside the loop, so both rounds open the same path.
    kvtest::TempDir shows;
    const QString path = QString::fromStdString((shows / "Gala.kvs").string());
    // A path from the recent list, a file from the picker.
    for (const QVariant& chosen : {QVariant(path), QVariant(QUrl::fromLocalFile(path))}) {
        SCOPED_TRACE(chosen.typeName());
        kvtest::TestApp t;
        Start(t, "en-US");
        // Must come after Start, since the writer is taken from the container of the running app.
        WriteShow(path);
        WelcomeWindow* welcome = Welcome(t.app);
        ASSERT_TRUE(welcome);
        // The hand-over may delete the window, and a QPointer then turns null instead of dangling.
        // Both outcomes are accepted below: deleted, or still there but hidden.
        QPointer<QQuickWindow> welcomeWindow = welcome->Window();
        QSignalSpy lastClosed(qApp, &QGuiApplication::lastWindowClosed);

        // The picker hands over a QUrl and the recent list a plain path. Both must end in the same
        // CurrentFilePath.
        if (chosen.metaType() == QMetaType::fromType<QUrl>()) welcome->OnOpenProjectChosen(chosen);
        else welcome->OpenMainWindow(chosen.toString());
        kvtest::ProcessEvents();

        EXPECT_TRUE(welcomeWindow.isNull() || !welcomeWindow->isVisible());
        auto* main = t.app.findChild<MainWindow*>();
        ASSERT_TRUE(main);
        EXPECT_EQ(t.app.MainWindow(), main->Window());
        EXPECT_TRUE(main->Window()->isVisible());
        // The new window has to be visible before the welcome window closes. In the other order
        // there would be a moment without windows, and the program would end during the hand-over.
        EXPECT_EQ(lastClosed.count(), 0);
        MainWindowViewModel* vm = main->ViewModel();
        ASSERT_TRUE(vm);
        EXPECT_EQ(vm->CurrentFilePath(), path);
        EXPECT_EQ(main->Window()->property("viewModel").value<QObject*>(), vm);
        EXPECT_EQ(main->Window()->title(), QStringLiteral("Korvalinde - Gala.kvs"));
        // Opening applied the saved theme (Default Dark when none is saved).
        EXPECT_EQ(FormatArgb(t.app.Resources().Value(QStringLiteral("ThemeMenuBackgroundBrush"))->Color),
                  QStringLiteral("#B31E1E24"));
    }
}

TEST(Startup, TheMainWindowShowsTheShowAndPlaysAClickedCell)
{
    kvtest::TestApp t;
    Start(t, "en-US");
    const QString path = QString::fromStdString((t.xdgData / "Gala.kvs").string());
    WriteShow(path);
    Welcome(t.app)->OpenMainWindow(path);
    kvtest::ProcessEvents();
    auto* main = t.app.findChild<MainWindow*>();
    ASSERT_TRUE(main);
    MainWindowViewModel* vm = main->ViewModel();
    QQuickWindow* window = main->Window();
    // The window must be on screen with its layout done before items are measured and clicked.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window));

    EXPECT_EQ(window->title(), QStringLiteral("Korvalinde - Gala.kvs"));
    // Changing the grid counts as an unsaved change, which the title shows with a star.
    vm->SetGridRows(5);
    EXPECT_EQ(window->title(), QStringLiteral("Korvalinde - Gala.kvs *"));
    EXPECT_EQ(kvtest::Named(window, "NowPlayingTitleText")->property("text").toString(), QStringLiteral("None"));
    vm->SetNowPlayingText(QStringLiteral("Cued: Overture"));
    // The view model text carries a state before the title; the display drops the prefix and shows
    // the rest.
    EXPECT_EQ(kvtest::Named(window, "NowPlayingTitleText")->property("text").toString(), QStringLiteral("Overture"));

    // Children without a text property are passed over, because the row also holds helper items,
    // such as the repeater that makes the buttons.
    auto texts = [](QQuickItem* row) {
        QStringList out;
        for (QQuickItem* child : row->childItems())
            if (child->property("text").isValid()) out << child->property("text").toString();
        return out;
    };
    auto* groups = kvtest::Named<QQuickItem>(window, "GroupSelector");
    auto* pageList = kvtest::Named<QQuickItem>(window, "PageList");
    ASSERT_TRUE(groups && pageList);
    // A list view keeps its delegates under its contentItem, not among its own children.
    auto* pages = pageList->property("contentItem").value<QQuickItem*>();
    ASSERT_TRUE(pages);
    EXPECT_EQ(texts(groups).size(), vm->Groups().size());
    EXPECT_EQ(texts(groups).value(0), vm->Groups().at(0)->DisplayText());
    EXPECT_EQ(texts(pages), vm->Pages()->toStringList());
    auto on = [](QQuickItem* row, const char* state) {
        QStringList out;
        for (QQuickItem* child : row->childItems())
            if (child->property(state).toBool()) out << child->property("text").toString();
        return out;
    };
    ASSERT_TRUE(vm->SelectedGroup());
    // Comparing with a list of one also proves that no second entry is marked.
    EXPECT_EQ(on(groups, "checked"), QStringList{vm->SelectedGroup()->DisplayText()});
    EXPECT_EQ(on(pages, "selected"), QStringList{vm->SelectedPage()});

    auto* list = kvtest::Named<QQuickItem>(window, "CueGroupsControl");
    ASSERT_TRUE(list);
    QList<QQuickItem*> cells;
    // The cells sit at some depth inside the groups, so the whole tree is searched. A
    // std::function is used because the lambda has to call itself by name.
    const std::function<void(QQuickItem*)> collect = [&](QQuickItem* item) {
        if (item->objectName() == QLatin1String("SoundCell")) cells << item;
        for (QQuickItem* child : item->childItems()) collect(child);
    };
    collect(list);
    ASSERT_EQ(cells.size(), vm->GridRows() * vm->GridColumns());

    SoundButtonViewModel* button = vm->SoundButtons().at(9);
    button->SetFilePath(QStringLiteral("/music/Overture.mp3"));
    kvtest::ProcessEvents();
    QQuickItem* cell = cells.at(9);
    // Cells are collected in tree order and buttons come in view model order. This check makes
    // sure that index 9 means the same cell in both before it is clicked.
    EXPECT_EQ(cell->property("button").value<QObject*>(), button);
    ASSERT_GT(cell->width(), 0);
    QTest::mouseClick(window, Qt::LeftButton, {}, cell->mapToScene(QPointF(cell->width() / 2, cell->height() / 2)).toPoint());
    // A single click cues the cell, so the check is on the cued button; the file named above need
    // not exist for that.
    EXPECT_EQ(vm->CuedButton(), button);
}

TEST(Startup, ThemeMenuSwitchesLiveAndSetsTheMetersBacklight)
{
    kvtest::TestApp t;
    Start(t, "en-US");
    // An empty path opens the main window without a show file.
    Welcome(t.app)->OpenMainWindow(QString());
    kvtest::ProcessEvents();
    auto* main = t.app.findChild<MainWindow*>();
    ASSERT_TRUE(main);
    MainWindowViewModel* vm = main->ViewModel();
    auto* master = kvtest::Named<AnalogVuMeter>(main->Window(), "Master");
    ASSERT_TRUE(vm && master);
    auto* dashboard = kvtest::Named<QQuickItem>(main->Window(), "Dashboard");
    ASSERT_TRUE(dashboard);
    // The height follows from the layout, which is brought up to date when events run, so it must
    // not be read straight after a theme change.
    auto dashboardHeight = [&] {
        kvtest::ProcessEvents();
        return dashboard->height();
    };

    main->SelectTheme(QStringLiteral("Black Gold"));
    EXPECT_EQ(SettingsService::GetSetting("Theme", ""), "Black Gold");
    EXPECT_FALSE(master->IsBacklightOn());
    EXPECT_TRUE(vm->IsRetroSkin());
    // A retro theme alone does not bring up the meters; the window must be maximised as well.
    EXPECT_FALSE(vm->IsVuVisible()); // the window is not maximised
    EXPECT_EQ(dashboardHeight(), 266);

    main->Window()->showMaximized();
    kvtest::ProcessEvents();
    EXPECT_TRUE(vm->IsVuVisible()); // the retro dashboard follows the window state
    main->SelectTheme(QStringLiteral("Silver Hi-Fi"));
    // Going from one retro theme to another in a maximised window must keep the meters on screen.
    EXPECT_TRUE(vm->IsVuVisible());
    EXPECT_EQ(t.app.RequestedThemeVariant(), ThemeVariant::Light);

    main->SelectTheme(QStringLiteral("Synthwave 80s"));
    EXPECT_TRUE(master->IsBacklightOn());
    // Leaving the retro themes lowers the dashboard from 266 to 236, although the window is still
    // maximised.
    EXPECT_EQ(dashboardHeight(), 236);
    EXPECT_EQ(t.app.RequestedThemeVariant(), ThemeVariant::Dark);
}

// A cue fired from a file not opened ahead opens its streams on a worker, and when it was stopped
// meanwhile, what the worker posts back frees them on the engine. At the program's end that must
// happen while the engine is still there, not in whatever runs the event loop next.
TEST(Startup, WhatThePoolPostsBackRunsBeforeTheEngineGoes)
{
    bool ran = false;
    // Shared, so the flag outlives this test if the posted work runs late. The work looks at it
    // first and touches neither the engine nor ran, a local variable of this test, once it is set.
    auto gone = std::make_shared<bool>(false);
    {
        // The end of this block is what is tested: taking the app down must wait for the pool and
        // then run what it posted, while the engine still exists.
        kvtest::TestApp t;
        IAudioEngineFacade* engine = t.app.Services().Engine;
        QThreadPool::globalInstance()->start([engine, gone, &ran] {
            PostToApplicationThread([engine, gone, &ran] {
                if (*gone) return;
                engine->FreeStream(0, 0);
                ran = true;
            });
        });
    }
    *gone = true;
    // Still false if the posted work was dropped, or if it ran after the block, where the flag
    // makes it return early.
    EXPECT_TRUE(ran);
}
