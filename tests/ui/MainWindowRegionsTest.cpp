// The operator bars of the main window, offscreen with the real view model: title bar and menus with
// their shortcuts, the left panel's groups and pages (menus, language, sort-mode drag), the parameter
// bar and its two flyouts, the footer, and the icon picker window.
#include "UiTestSupport.h"
#include "app/MainWindow.h"
#include "app/QmlMainWindowShell.h"
#include "app/SelectIconWindow.h"
#include "app/WelcomeWindow.h"
#include "core/localisation/LocalizationService.h"
#include "viewmodels/MainWindowViewModel.h"
#include "viewmodels/main/MainWindowCommands.h"
#include "viewmodels/seams/Culture.h"
#include "viewmodels/tools/selecticon/SelectIconViewModel.h"

#include <QDir>
#include <QImage>
#include <QPointer>
#include <QQmlProperty>
#include <QSet>
#include <QSignalSpy>
#include <QTest>

#include <filesystem>

using namespace kv;

namespace {

// Any object below the root by name: QObject children, visual children (delegates of views and
// repeaters) and the content of pop-ups (menus, flyouts).
QObject* Find(QObject* root, const QString& name) { return kvtest::Named<QObject>(root, name.toLatin1().constData()); }

// Brings the program up along its own path: the app's start-up creates the welcome window, that
// opens the main window, and the main window is then found among the app's children. The pointers
// to view model and window turn null when their objects go, so the destructor can run after a test
// has closed the window itself.
struct OpenWindow {
    kvtest::TestApp t;
    MainWindow* main = nullptr;
    QPointer<MainWindowViewModel> vm;
    QPointer<QQuickWindow> window;

    explicit OpenWindow(int width = 1280)
    {
        // Both places that supply a culture are fixed to US English before start-up. Expected
        // texts such as "Page 3" or "1.5s" then don't depend on the machine.
        InstallUiCulture(QLocale(QLocale::English, QLocale::UnitedStates));
        t.app.SetUiCultureName([] { return QStringLiteral("en-US"); });
        t.app.OnFrameworkInitializationCompleted();
        t.app.findChild<WelcomeWindow*>()->OpenMainWindow(QStringLiteral(""));
        kvtest::ProcessEvents();
        main = t.app.findChild<MainWindow*>();
        // If no main window was found, both pointers stay null and each test's assertion on the
        // window ends it before anything is read.
        vm = main ? main->ViewModel() : nullptr;
        window = main ? main->Window() : nullptr;
        if (window) {
            window->resize(width, 760);
            window->show();
            EXPECT_TRUE(QTest::qWaitForWindowExposed(window));
        }
        Settle();
    }
    ~OpenWindow()
    {
        // Clearing the flag keeps close() from raising the unsaved-changes question. Language and
        // culture belong to the whole process, so both are put back, or a test that switched to
        // Chinese would change the texts of the next one.
        if (vm) vm->SetIsDirty(false);
        if (window) window->close();
        kvtest::ProcessEvents();
        LocalizationService::Instance().SetCurrentLanguage("en");
        InstallUiCulture(std::nullopt);
    }

    // Lays the window out: a quiet window draws no frame by itself, and lists and rows place their items
    // only when one is drawn.
    void Settle() const
    {
        kvtest::ProcessEvents();
        if (window) {
            // The spy is set up before the update is asked for, so the frame can't pass unnoticed.
            // If none comes within a second the wait just ends, without failing the test.
            QSignalSpy drawn(window, &QQuickWindow::frameSwapped);
            window->update();
            drawn.wait(1000);
        }
        QCoreApplication::processEvents();
    }
    template <class T = QQuickItem>
    T* Item(const char* name) const
    {
        return qobject_cast<T*>(Find(window, QString::fromLatin1(name)));
    }
    QString Text(const char* name) const
    {
        QObject* o = Item<QObject>(name);
        // A missing object gives a text with its name in it, so the comparison fails readably
        // instead of reading through null.
        return o ? o->property("text").toString() : QStringLiteral("<missing %1>").arg(QLatin1String(name));
    }
    QPointF Centre(QQuickItem* item) const { return item->mapToScene(QPointF(item->width() / 2, item->height() / 2)); }
    // A real click through the window, so anything covering the item would take it. The layout is
    // settled again before the caller looks.
    void Click(QQuickItem* item, Qt::MouseButton button = Qt::LeftButton) const
    {
        QTest::mouseClick(window, button, Qt::NoModifier, Centre(item).toPoint());
        Settle();
    }
    QStringList Pages() const { return vm->Pages()->toStringList(); }
};

// Adds each letter from A to J to the common name and counts the buttons that are on. A button
// that isn't found counts as off.
int CheckedGroups(const OpenWindow& w)
{
    int on = 0;
    for (char letter = 'A'; letter <= 'J'; ++letter) {
        const QByteArray name = QByteArray("GroupButton_") + letter;
        QObject* button = w.Item<QObject>(name.constData());
        if (button && button->property("checked").toBool()) ++on;
    }
    return on;
}

} // namespace

TEST(MainWindowRegions, TitleBarShowsTheWindowTitle)
{
    OpenWindow w;
    ASSERT_TRUE(w.window);
    QQuickItem* bar = w.Item("TitleBar");
    ASSERT_TRUE(bar);
    EXPECT_EQ(bar->height(), 30);
    EXPECT_EQ(w.Text("WindowTitleText"), w.vm->WindowTitle());
    // The text already matched once. The changed path shows that it follows the view model, and
    // the search for "Gala" that the title itself has changed.
    w.vm->SetCurrentFilePath(QStringLiteral("/shows/Gala.kvs"));
    w.Settle();
    EXPECT_EQ(w.Text("WindowTitleText"), w.vm->WindowTitle());
    EXPECT_TRUE(w.Text("WindowTitleText").contains(QStringLiteral("Gala")));
}

TEST(MainWindowRegions, MenusInOrderInBothLanguages)
{
    OpenWindow w;
    ASSERT_TRUE(w.window);
    const char* headers[] = {"FileMenuHeader", "SetupMenuHeader", "ToolsMenuHeader", "ThemesMenuHeader", "LanguageMenuHeader", "HelpMenuHeader"};
    QStringList english, chinese;
    double lastX = -1;
    for (const char* h : headers) {
        QQuickItem* header = w.Item(h);
        ASSERT_TRUE(header) << h;
        // Each header must start to the right of the one before, so the order on screen is checked
        // and not just the names. Starting from -1 lets the first header sit at 0.
        EXPECT_GT(header->mapToScene({0, 0}).x(), lastX);
        lastX = header->mapToScene({0, 0}).x();
        english << header->property("text").toString();
    }
    EXPECT_EQ(english, (QStringList{"File", "Setup", "Tools", "Themes", "Language", "Help"}));
    EXPECT_EQ(w.Text("EnglishItem"), QStringLiteral("English"));
    EXPECT_EQ(w.Text("ChineseItem"), QStringLiteral("中文"));

    w.vm->SwitchLanguageCommand()->execute(QStringLiteral("zh-CN"));
    w.Settle();
    for (const char* h : headers) chinese << w.Text(h);
    EXPECT_EQ(chinese.first(), QString::fromStdString(LocalizationService::Instance().Item("menu_file")));
    EXPECT_NE(chinese, english);
    // Each language is listed under its own name, so these two entries must read the same before
    // and after the switch.
    EXPECT_EQ(w.Text("EnglishItem"), QStringLiteral("English"));
    EXPECT_EQ(w.Text("ChineseItem"), QStringLiteral("中文"));
    // The object name keeps the theme's English name, while the text shown is translated.
    EXPECT_EQ(w.Text("ThemeItem_Black Gold"), QString::fromStdString(LocalizationService::Instance().Item("menu_black_gold")));
}

TEST(MainWindowRegions, FileShortcutsActWithTheMenusClosed)
{
    // Declared before the window so that the folder outlasts it.
    kvtest::TempDir shows;
    OpenWindow w;
    ASSERT_TRUE(w.window);
    auto* shell = qobject_cast<QmlMainWindowShell*>(w.main->ShellObject());
    ASSERT_TRUE(shell);
    // Requests to the operator leave through the shell's signals. In both, argument 1 carries the
    // part checked here: the picker's options or the toast's text.
    QSignalSpy pickers(shell, &QmlMainWindowShell::pickerRequested);
    QSignalSpy toasts(shell, &QmlMainWindowShell::toastRequested);

    const QString path = QString::fromStdString((shows / "Gala.kvs").string());
    // The show already has a path, so Ctrl+S writes there without asking. No picker may open,
    // which the count of 1 after the next shortcut confirms.
    w.vm->SetCurrentFilePath(path);
    w.vm->SetIsDirty(true);
    QTest::keyClick(w.window, Qt::Key_S, Qt::ControlModifier);
    EXPECT_TRUE(std::filesystem::is_regular_file(path.toStdString()));
    ASSERT_EQ(toasts.count(), 1);
    // The toast gives only the file name, though the show was saved under its full path.
    EXPECT_EQ(toasts[0][1].toString(), QStringLiteral("Project successfully saved to:\nGala.kvs"));

    QTest::keyClick(w.window, Qt::Key_S, Qt::ControlModifier | Qt::ShiftModifier);
    ASSERT_EQ(pickers.count(), 1);
    EXPECT_EQ(pickers[0][1].toMap().value("mode").toString(), QStringLiteral("SaveFile"));
    // The picker is a real dialog now: cancel it, as the operator would.
    QObject* dialog = w.Item<QObject>("CommandFileDialog");
    ASSERT_TRUE(dialog);
    QMetaObject::invokeMethod(dialog, "reject");
    w.Settle();
    // The dialog took the activation. The main window needs it back, or the next shortcut would
    // not arrive.
    w.window->requestActivate();
    EXPECT_TRUE(QTest::qWaitForWindowActive(w.window));
    QTest::keyClick(w.window, Qt::Key_O, Qt::ControlModifier);
    ASSERT_EQ(pickers.count(), 2);
    EXPECT_EQ(pickers[1][1].toMap().value("mode").toString(), QStringLiteral("OpenFile"));
    // One dialog object serves both saving and opening, so the pointer found above is used again.
    QMetaObject::invokeMethod(dialog, "reject");
    w.Settle();
    w.window->requestActivate();
    EXPECT_TRUE(QTest::qWaitForWindowActive(w.window));

    // A show marked as changed would raise the question about unsaved changes before starting a
    // new one.
    w.vm->SetIsDirty(false);
    QTest::keyClick(w.window, Qt::Key_N, Qt::ControlModifier);
    EXPECT_TRUE(w.vm->CurrentFilePath().isEmpty());
}

TEST(MainWindowRegions, CheckItemsAreTwoWay)
{
    OpenWindow w;
    ASSERT_TRUE(w.window);
    QObject* doubleClick = w.Item<QObject>("DoubleClickToPlayItem");
    QObject* timer = w.Item<QObject>("ShowTimerItem");
    ASSERT_TRUE(doubleClick && timer);
    w.vm->SetIsDoubleClickToPlay(true);
    EXPECT_TRUE(doubleClick->property("checked").toBool());
    // toggle() changes the check mark but doesn't emit toggled, which Qt Quick Controls keeps for
    // the user's own action. The signal is therefore invoked as well, to run the handler that
    // writes to the view model.
    QMetaObject::invokeMethod(timer, "toggle");
    QMetaObject::invokeMethod(timer, "toggled");
    EXPECT_EQ(w.vm->IsShowTimer(), timer->property("checked").toBool());
    // The item has just changed its own mark. It must still follow the view model afterwards,
    // which a binding broken by that change would not do.
    w.vm->SetIsShowTimer(false);
    EXPECT_FALSE(timer->property("checked").toBool());
}

TEST(MainWindowRegions, ExactlyOneGroupIsOnAlsoAfterClickingIt)
{
    OpenWindow w;
    ASSERT_TRUE(w.window);
    EXPECT_EQ(CheckedGroups(w), 1);
    QQuickItem* c = w.Item("GroupButton_C");
    ASSERT_TRUE(c);
    w.Click(c);
    EXPECT_EQ(w.vm->SelectedGroup()->LetterText(), QStringLiteral("C"));
    // A second click on the group already on must not switch it off, as it would with an ordinary
    // checkable button.
    w.Click(c);
    EXPECT_TRUE(c->property("checked").toBool());
    EXPECT_EQ(CheckedGroups(w), 1);
    w.Click(w.Item("GroupButton_H"));
    EXPECT_EQ(w.vm->SelectedGroup()->LetterText(), QStringLiteral("H"));
    EXPECT_EQ(CheckedGroups(w), 1);
}

TEST(MainWindowRegions, GroupShowsLetterIconOrBlank)
{
    OpenWindow w;
    ASSERT_TRUE(w.window);
    QQuickItem* d = w.Item("GroupButton_D");
    ASSERT_TRUE(d);
    // Entry 3 is group D, counting from A at 0.
    GroupItem* group = w.vm->Groups().at(3);
    EXPECT_EQ(d->property("text").toString(), QStringLiteral("D"));
    EXPECT_TRUE(d->property("iconData").toString().isEmpty());
    group->SetIconName(QStringLiteral("soccer"));
    EXPECT_TRUE(d->property("text").toString().isEmpty());
    EXPECT_FALSE(d->property("iconData").toString().isEmpty());
    // An icon name that isn't known leaves the button blank. It doesn't bring the letter back,
    // because a name is still set.
    group->SetIconName(QStringLiteral("no_such_icon"));
    EXPECT_TRUE(d->property("text").toString().isEmpty());
    EXPECT_TRUE(d->property("iconData").toString().isEmpty());
}

TEST(MainWindowRegions, GroupMenuActsOnTheRightClickedGroupOnly)
{
    OpenWindow w;
    ASSERT_TRUE(w.window);
    // The right click opens the menu for C without a left click having selected it. The choice
    // must land on C, entry 2, and the loop checks that the other groups still have no icon.
    w.Click(w.Item("GroupButton_C"), Qt::RightButton);
    QObject* menu = w.Item<QObject>("GroupButtonContextMenu");
    ASSERT_TRUE(menu);
    EXPECT_TRUE(menu->property("opened").toBool());
    QObject* soccer = w.Item<QObject>("GroupMenuIcon_soccer");
    ASSERT_TRUE(soccer);
    QMetaObject::invokeMethod(soccer, "triggered");
    w.Settle();
    for (int i = 0; i < 10; ++i)
        EXPECT_EQ(w.vm->Groups().at(i)->IconName(), i == 2 ? QStringLiteral("soccer") : QString()) << i;
}

TEST(MainWindowRegions, PageMenuAsksBeforeDeletingAPageOfSoundsWithCancelTheDefault)
{
    OpenWindow w;
    ASSERT_TRUE(w.window);
    // With the page that is there at the start, two more make three.
    w.vm->AddPage();
    w.vm->AddPage();
    const QStringList pages = w.Pages();
    ASSERT_EQ(pages.size(), 3);
    // The second page holds three sounds, the third none.
    w.vm->SetSelectedPage(pages[1]);
    for (int i : {0, 3, 7}) w.vm->SoundButtons().at(i)->SetFilePath(QStringLiteral("/music/cue%1.wav").arg(i));
    // Back on the first page, so the page to be deleted is not the selected one.
    w.vm->SetSelectedPage(pages[0]);
    w.Settle();

    auto* dialog = w.Item<QQuickWindow>("ConfirmDialog");
    ASSERT_TRUE(dialog);
    // Takes the position in the list as it stands now: once the second page is gone, entry 1 is
    // the former third. A failed assertion in here leaves only the lambda, and the test goes on.
    auto deleteFromMenu = [&](int entry) {
        const QByteArray name = "PageEntry_" + QByteArray::number(entry);
        QQuickItem* page = w.Item(name.constData());
        ASSERT_TRUE(page) << name.constData();
        w.Click(page, Qt::RightButton);
        QObject* item = w.Item<QObject>("PageMenuDeleteItem");
        ASSERT_TRUE(item);
        QMetaObject::invokeMethod(item, "triggered");
        w.Settle();
    };

    // Enter and Escape cancel: Cancel has the focus.
    for (Qt::Key key : {Qt::Key_Return, Qt::Key_Escape}) {
        SCOPED_TRACE(key);
        deleteFromMenu(1);
        ASSERT_TRUE(dialog->isVisible());
        EXPECT_EQ(dialog->title(), QStringLiteral("Delete Page"));
        EXPECT_EQ(dialog->property("message").toString(),
                  QStringLiteral("Delete page \"Page 2\" and its 3 sound(s)? This cannot be undone."));
        // The focus is what makes Enter cancel, since the focused button answers it.
        EXPECT_EQ(dialog->activeFocusItem(), w.Item("ConfirmCancelButton"));
        QTest::keyClick(dialog, key);
        w.Settle();
        EXPECT_FALSE(dialog->isVisible());
        EXPECT_EQ(w.Pages(), pages);
    }
    deleteFromMenu(1);
    QMetaObject::invokeMethod(w.Item<QObject>("ConfirmCancelButton"), "clicked");
    w.Settle();
    EXPECT_EQ(w.Pages(), pages);

    deleteFromMenu(1);
    QMetaObject::invokeMethod(w.Item<QObject>("ConfirmAcceptButton"), "clicked");
    w.Settle();
    EXPECT_FALSE(dialog->isVisible());
    // Only the page asked about is gone; the other two keep their names and order.
    EXPECT_EQ(w.Pages(), (QStringList{pages[0], pages[2]}));

    // An empty page goes at once.
    deleteFromMenu(1);
    EXPECT_FALSE(dialog->isVisible());
    EXPECT_EQ(w.Pages(), QStringList{pages[0]});
}

TEST(MainWindowRegions, DefaultPageNamesFollowTheLanguageWithoutReselecting)
{
    OpenWindow w;
    ASSERT_TRUE(w.window);
    w.vm->AddPage();
    w.vm->AddPage();
    w.Settle();
    const QStringList pages = w.Pages();
    ASSERT_EQ(pages.size(), 3);
    ASSERT_EQ(pages[2], QStringLiteral("Page 3"));
    QQuickItem* entry = w.Item("PageEntry_2");
    ASSERT_TRUE(entry);
    EXPECT_EQ(entry->property("text").toString(), QStringLiteral("Page 3"));
    // The switch may change what the list shows but not the page's name in the view model, by
    // which the selection is held.
    const QString selected = w.vm->SelectedPage();
    w.vm->SwitchLanguageCommand()->execute(QStringLiteral("zh-CN"));
    w.Settle();
    // The entry found before the switch is read again, so the list has to translate its rows in
    // place and not build new ones.
    EXPECT_EQ(entry->property("text").toString(), QStringLiteral("页面 3"));
    EXPECT_EQ(w.vm->SelectedPage(), selected);
}

TEST(MainWindowRegions, SortModeDragMovesTheFirstPageOntoTheThird)
{
    OpenWindow w;
    ASSERT_TRUE(w.window);
    w.vm->AddPage();
    w.vm->AddPage();
    w.vm->AddPage();
    w.vm->SetIsSortMode(true);
    w.Settle();
    const QStringList pages = w.Pages();
    ASSERT_EQ(pages.size(), 4);
    QQuickItem* first = w.Item("PageEntry_0");
    QQuickItem* third = w.Item("PageEntry_2");
    ASSERT_TRUE(first && third);
    // Both points are taken before the press, because the rows may move during the drag.
    const QPoint from = w.Centre(first).toPoint();
    const QPoint to = w.Centre(third).toPoint();
    QTest::mousePress(w.window, Qt::LeftButton, Qt::NoModifier, from);
    // The pointer goes in ten small moves, the last ending exactly on the target, with events
    // handled after each. The page list thus sees a drag and not a jump.
    for (int step = 1; step <= 10; ++step) {
        QTest::mouseMove(w.window, from + (to - from) * step / 10);
        QCoreApplication::processEvents();
    }
    // Still pressed: the view model must know which page is being dragged before it is dropped.
    EXPECT_EQ(w.vm->ActiveDraggedPage(), pages[0]);
    QTest::mouseRelease(w.window, Qt::LeftButton, Qt::NoModifier, to);
    w.Settle();
    // The order 0, 1, 2, 3 becomes 1, 2, 0, 3: the dragged page takes the third place, the two it
    // passed move up and the fourth stays.
    EXPECT_EQ(w.Pages(), (QStringList{pages[1], pages[2], pages[0], pages[3]}));
    // The dropped page ends up selected, and the drag state is cleared so that the next drag
    // starts fresh.
    EXPECT_EQ(w.vm->SelectedPage(), pages[0]);
    EXPECT_TRUE(w.vm->ActiveDraggedPage().isEmpty());
}

TEST(MainWindowRegions, ParameterBarLabelsAndBlinks)
{
    OpenWindow w;
    ASSERT_TRUE(w.window);
    EXPECT_EQ(w.Item("ParameterBar")->height(), 49);
    w.vm->SetGlobalAutofadeTime(1.0);
    w.vm->SetGlobalCrossfadeTime(1.0);
    w.vm->SetGlobalFadeInTime(1.5);
    w.vm->SetGlobalFadeOutTime(2.0);
    w.vm->SetGlobalDuckingDepth(70);
    const char* names[] = {"Autofade", "Crossfade", "FadeIn", "FadeOut", "Duck"};
    const char* texts[] = {"Autofade: 1.0s", "Crossfade: 1.0s", "Fade In: 1.5s", "Fade Out: 2.0s", "Duck: 70%"};
    for (int i = 0; i < 5; ++i) {
        const QByteArray toggle = QByteArray(names[i]) + "Toggle";
        const QByteArray separator = QByteArray(names[i]) + "Separator";
        EXPECT_EQ(w.Text(toggle.constData()), QString::fromLatin1(texts[i]));
        EXPECT_EQ(w.Text(separator.constData()), QStringLiteral("|"));
    }
    // The label shows one decimal, so 0.04 reads as 0.0s even though the value isn't zero.
    w.vm->SetGlobalAutofadeTime(0.04);
    EXPECT_EQ(w.Text("AutofadeToggle"), QStringLiteral("Autofade: 0.0s"));

    QObject* fadeOut = w.Item<QObject>("FadeOutToggle");
    // The switch is off while a fade-out is running. The blinking must follow the running fade and
    // the check mark the switch, neither drawing the other along.
    w.vm->SetIsFadeOut(false);
    w.vm->SetIsFadeOutActive(true);
    EXPECT_TRUE(fadeOut->property("breathing").toBool());
    EXPECT_FALSE(fadeOut->property("checked").toBool());
    w.vm->SetIsFadeOutActive(false);
    EXPECT_FALSE(fadeOut->property("breathing").toBool());
    EXPECT_FALSE(w.Item<QObject>("DuckToggle")->property("breathing").toBool());

    w.Click(w.Item("CrossfadeToggle"));
    EXPECT_TRUE(w.vm->IsCrossfade());
}

TEST(MainWindowRegions, FlyoutsOpenAgainstTheirButtons)
{
    OpenWindow w;
    ASSERT_TRUE(w.window);
    QQuickItem* tune = w.Item("AudioParametersButton");
    ASSERT_TRUE(tune);
    w.Click(tune);
    QObject* audio = w.Item<QObject>("AudioParametersFlyout");
    ASSERT_TRUE(audio);
    EXPECT_TRUE(audio->property("opened").toBool());
    // The content's parent is the pop-up's own item, with padding and frame. That outer box has to
    // be measured to compare edges and width.
    auto* audioPopupItem = audio->property("contentItem").value<QQuickItem*>()->parentItem();
    const QPointF audioTopLeft = audioPopupItem->mapToScene({0, 0});
    const QPointF tuneTopLeft = tune->mapToScene({0, 0});
    EXPECT_NEAR(audioTopLeft.x(), tuneTopLeft.x(), 1.0);
    // The flyout's lower edge may reach the button's top but not go beyond it by a pixel or more,
    // so it opens upwards.
    EXPECT_LT(audioTopLeft.y() + audioPopupItem->height(), tuneTopLeft.y() + 1);
    EXPECT_EQ(audioPopupItem->width(), 290);

    // Arrow and page steps on a time fader and on the duck fader.
    w.vm->SetGlobalFadeInTime(1.0);
    auto* fader = w.Item("FlyoutFader_FadeIn");
    // Key steps go to the focused control, so each fader is given the focus first.
    fader->forceActiveFocus();
    QTest::keyClick(w.window, Qt::Key_Right);
    // An arrow moves a time by 0.1 and a page key by 0.5: 1.0, 1.1, 1.6. The duck fader moves by 1
    // and 10: 50, 49, 39. The small tolerance allows for sums of 0.1 not being exact.
    EXPECT_NEAR(w.vm->GlobalFadeInTime(), 1.1, 1e-9);
    QTest::keyClick(w.window, Qt::Key_PageUp);
    EXPECT_NEAR(w.vm->GlobalFadeInTime(), 1.6, 1e-9);
    w.vm->SetGlobalDuckingDepth(50);
    auto* duck = w.Item("FlyoutFader_Duck");
    duck->forceActiveFocus();
    QTest::keyClick(w.window, Qt::Key_Left);
    EXPECT_NEAR(w.vm->GlobalDuckingDepth(), 49, 1e-9);
    QTest::keyClick(w.window, Qt::Key_PageDown);
    EXPECT_NEAR(w.vm->GlobalDuckingDepth(), 39, 1e-9);
    w.vm->SetGlobalDuckingDepth(37.6);
    // Shown rounded to whole percent: 37.6 reads as 38%.
    EXPECT_EQ(w.Text("FlyoutValue_Duck"), QStringLiteral("38%"));
    QMetaObject::invokeMethod(audio, "close");
    w.Settle();

    QQuickItem* customize = w.Item("CustomizeButton");
    w.Click(customize);
    QObject* custom = w.Item<QObject>("CustomizeFlyout");
    ASSERT_TRUE(custom && custom->property("opened").toBool());
    auto* customPopupItem = custom->property("contentItem").value<QQuickItem*>()->parentItem();
    const QPointF customTopLeft = customPopupItem->mapToScene({0, 0});
    // This flyout lines up with its button on the right, and it opens below: its top lies no more
    // than a pixel above the button's lower edge.
    EXPECT_NEAR(customTopLeft.x() + customPopupItem->width(), customize->mapToScene({0, 0}).x() + customize->width(), 1.0);
    EXPECT_GE(customTopLeft.y(), customize->mapToScene({0, 0}).y() + customize->height() - 1);
    EXPECT_EQ(customPopupItem->width(), 250);

    w.vm->SetAutoCellHeight(false);
    w.vm->SetCellHeight(76.4);
    auto* box = w.Item("CellHeightBox");
    // The box shows 76 while the view model keeps 76.4. Merely showing the value must not write
    // the rounded number back.
    EXPECT_EQ(box->property("text").toString(), QStringLiteral("76"));
    EXPECT_DOUBLE_EQ(w.vm->CellHeight(), 76.4);
    box->setProperty("text", QStringLiteral("90"));
    // Setting the text by code doesn't count as finished typing, so the signal is invoked the way
    // Enter or leaving the box would raise it.
    QMetaObject::invokeMethod(box, "editingFinished");
    EXPECT_DOUBLE_EQ(w.vm->CellHeight(), 90);
    // With automatic height on, neither the box nor the fader may be used.
    w.vm->SetAutoCellHeight(true);
    EXPECT_FALSE(box->isEnabled());
    EXPECT_FALSE(w.Item("CellHeightFader")->isEnabled());
}

TEST(MainWindowRegions, FooterKeepsItsSizesAndChoices)
{
    // Opened at the window's minimum width, where the pickers come under the most pressure to
    // shrink.
    OpenWindow w(980);
    ASSERT_TRUE(w.window);
    for (const char* picker : {"PlaybackModePicker", "BroadcastDevicePicker", "MonitorDevicePicker"})
        EXPECT_EQ(w.Item(picker)->width(), 160) << picker;
    w.vm->SetMonitorVolume(37.6);
    EXPECT_EQ(w.Text("MonitorVolumeText"), QStringLiteral("38 %"));

    QObject* modes = w.Item<QObject>("PlaybackModePicker");
    w.vm->SetSelectedPlaybackMode(w.vm->PlaybackModes().at(2));
    w.Settle();
    EXPECT_EQ(modes->property("currentIndex").toInt(), 2);
    // A new language changes the names of the modes. The choice must stay on entry 2 and show that
    // entry's new name; a list filled anew could easily fall back to another one.
    w.vm->SwitchLanguageCommand()->execute(QStringLiteral("zh-CN"));
    w.Settle();
    EXPECT_EQ(modes->property("currentIndex").toInt(), 2);
    EXPECT_EQ(modes->property("displayText").toString(), w.vm->PlaybackModes().at(2)->DisplayName());

    w.vm->SetIsShowTimer(false);
    w.Settle();
    QQuickItem* timer = w.Item("TimerGroup");
    QQuickItem* strip = w.Item("FooterRightStrip");
    // The width without the timer is kept for comparison: hidden, the timer must also give up its
    // space, so the strip has to grow when it returns.
    const double without = strip->width();
    EXPECT_FALSE(timer->isVisible());
    w.vm->SetIsShowTimer(true);
    w.Settle();
    EXPECT_TRUE(timer->isVisible());
    EXPECT_GT(strip->width(), without);
}

TEST(IconPickerWindow, LoadsAndFiltersAsTyped)
{
    kvtest::TestApp t;
    GroupItem group(u'B');
    auto* picker = new SelectIconWindow(t.app.Engine(), &group, {});
    // Choosing an icon may close the picker and delete it. The guard then turns null, and the last
    // check accepts a deleted picker, a missing window or a hidden one.
    QPointer<SelectIconWindow> guard(picker);
    QQuickWindow* window = picker->Window();
    ASSERT_TRUE(window);
    EXPECT_EQ(window->width(), 520);
    EXPECT_EQ(window->height(), 480);
    EXPECT_EQ(window->title(), QStringLiteral("Select Icon"));
    picker->Show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window));
    QQuickItem* flow = qobject_cast<QQuickItem*>(Find(window, QStringLiteral("IconsItemsControl")));
    ASSERT_TRUE(flow);
    // Tiles shown, as the operator sees them; the view model's list says the same.
    auto tiles = [&] {
        int shown = 0;
        for (QQuickItem* cell : flow->childItems())
            if (cell->isVisible() && cell->property("modelData").isValid()) ++shown;
        EXPECT_EQ(shown, picker->Picker()->Items().size());
        return shown;
    };
    EXPECT_EQ(tiles(), 54);
    QQuickItem* search = qobject_cast<QQuickItem*>(Find(window, QStringLiteral("SearchBox")));
    search->forceActiveFocus();
    // Typed key by key into the focused box, so the filter has to work on text that grows. "ball"
    // leaves 5 of the 54 icons.
    for (char c : {'b', 'a', 'l', 'l'}) QTest::keyClick(window, c);
    EXPECT_EQ(tiles(), 5);
    // An emptied box must bring all the icons back.
    search->setProperty("text", QString());
    EXPECT_EQ(tiles(), 54);
    search->setProperty("text", QStringLiteral("ping"));
    kvtest::ProcessEvents();
    QQuickItem* tile = qobject_cast<QQuickItem*>(Find(window, QStringLiteral("IconTile_ping_pong")));
    ASSERT_TRUE(tile);
    QTest::mouseClick(window, Qt::LeftButton, Qt::NoModifier, tile->mapToScene({41, 41}).toPoint());
    kvtest::ProcessEvents();
    // One click on a tile is enough: the group has the icon at once, with no button to confirm it.
    EXPECT_EQ(group.IconName(), QStringLiteral("ping_pong"));
    EXPECT_TRUE(guard.isNull() || !guard->Window() || !guard->Window()->isVisible());
}

// Screenshots for review (scripts/screenshots): per theme the main window's operator bars, the File and
// group menus, both flyouts and the icon picker (all icons and "球"); the same in Chinese under one theme.
namespace {

void SaveShot(QQuickWindow* window, const QString& name)
{
    // Events and a short wait let a menu or flyout that was just opened reach the screen before
    // the picture is taken. A failed grab or save ends only this helper, and the caller goes on to
    // its next picture.
    kvtest::ProcessEvents();
    QTest::qWait(50);
    const QImage image = window->grabWindow();
    ASSERT_FALSE(image.isNull());
    const QString path = QDir(qEnvironmentVariable("KORVALINDE_SCREENSHOT_DIR")).filePath(name);
    ASSERT_TRUE(image.save(path)) << path.toStdString();
}

// Opens one window and puts it into a state with much to see: two groups with icons, the timer,
// two modes switched on and a blinking fade-out. Each menu or flyout is opened, taken and closed
// again before the next, so they don't appear in each other's pictures.
void ShootOperatorBars(const ThemeInfo& theme, const QString& suffix, const char* language)
{
    OpenWindow w;
    ASSERT_TRUE(w.window);
    w.vm->SwitchLanguageCommand()->execute(QString::fromLatin1(language));
    w.main->SelectTheme(theme.DisplayName);
    w.vm->AddPage();
    w.vm->AddPage();
    w.vm->Groups().at(2)->SetIconName(QStringLiteral("soccer"));
    w.vm->Groups().at(4)->SetIconName(QStringLiteral("microphone"));
    w.vm->SetIsShowTimer(true);
    w.vm->SetIsAutofade(true);
    w.vm->SetIsDuckMode(true);
    w.vm->SetIsFadeOutActive(true);
    w.Settle();
    // The theme's file name and the suffix begin the name of each picture, so neither themes nor
    // languages overwrite one another.
    const QString base = QStringLiteral("operator-bars-%1%2").arg(theme.FileName, suffix);
    SaveShot(w.window, base + QStringLiteral(".png"));

    QMetaObject::invokeMethod(w.Item("FileMenuHeader"), "clicked");
    SaveShot(w.window, base + QStringLiteral("-file-menu.png"));
    QMetaObject::invokeMethod(w.Item<QObject>("FileMenu"), "close");

    // Opens the group menu for entry 2 without a mouse. The group is wrapped in a QVariant because
    // functions written in QML take their arguments in that form.
    QMetaObject::invokeMethod(w.Item<QObject>("GroupButtonContextMenu"), "openFor", Q_ARG(QVariant, QVariant::fromValue<QObject*>(w.vm->Groups().at(2))));
    SaveShot(w.window, base + QStringLiteral("-group-menu.png"));
    QMetaObject::invokeMethod(w.Item<QObject>("GroupButtonContextMenu"), "close");

    QMetaObject::invokeMethod(w.Item("AudioParametersButton"), "clicked");
    SaveShot(w.window, base + QStringLiteral("-audio-flyout.png"));
    QMetaObject::invokeMethod(w.Item<QObject>("AudioParametersFlyout"), "close");

    QMetaObject::invokeMethod(w.Item("CustomizeButton"), "clicked");
    SaveShot(w.window, base + QStringLiteral("-customize-flyout.png"));
    QMetaObject::invokeMethod(w.Item<QObject>("CustomizeFlyout"), "close");

    // Opened with the main window as its parent and modal to it. It is closed again below, before
    // this window goes.
    auto* picker = new SelectIconWindow(w.t.app.Engine(), w.vm->Groups().at(0), {w.window, Qt::WindowModal});
    picker->Show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(picker->Window()));
    SaveShot(picker->Window(), base + QStringLiteral("-icon-picker.png"));
    Find(picker->Window(), QStringLiteral("SearchBox"))->setProperty("text", QStringLiteral("球"));
    SaveShot(picker->Window(), base + QStringLiteral("-icon-picker-ball.png"));
    picker->Close();
    kvtest::ProcessEvents();
}

} // namespace

TEST(Screenshots, OperatorBarsPerTheme)
{
    // An ordinary test run doesn't set this variable and so writes no pictures.
    if (qEnvironmentVariable("KORVALINDE_SCREENSHOT_DIR").isEmpty()) GTEST_SKIP() << "KORVALINDE_SCREENSHOT_DIR not set";
    QDir().mkpath(qEnvironmentVariable("KORVALINDE_SCREENSHOT_DIR"));
    for (const ThemeInfo& theme : ThemeTable::Themes()) ShootOperatorBars(theme, QString(), "en");
    // The Chinese set uses only the first theme in the table. Without the "-zh" it would replace
    // the English pictures of that theme.
    ShootOperatorBars(ThemeTable::Themes().front(), QStringLiteral("-zh"), "zh-CN");
}
