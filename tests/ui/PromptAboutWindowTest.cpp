// The prompt window (one opener for every caller, answered after it closes) and the about window.
#include "UiTestSupport.h"
#include "app/AboutWindow.h"
#include "app/MainWindow.h"
#include "app/PromptWindow.h"
#include "app/WelcomeWindow.h"
#include "core/localisation/LocalizationService.h"

#include <QPointer>
#include <QTest>

using namespace kv;

namespace {

// Opens the dialogs over a plain owner window and checks their looks, their answers and their end.
// A test takes the dialog's window from its controller, finds controls by object name, and ends it
// through a button, a key or a close. The answer is there as soon as the dialog has been ended,
// while the controller goes only once events are processed, so the checks come in that order.
// QPointers show that it is gone.
struct Owner {
    // Declared before the window, so it is made first and destroyed last: the window needs the
    // app's engine for its whole life.
    kvtest::TestApp t;
    std::unique_ptr<QObject> owner = t.Create("import QtQuick\nWindow { width: 600; height: 400; visible: true }");
    // Null if the snippet could not be created or its root is not a window.
    QQuickWindow* Window() const { return qobject_cast<QQuickWindow*>(owner.get()); }
};

} // namespace

// Runs each of the six ways to end the prompt twice, with a text and with an empty one, and opens
// a new prompt for each run.
TEST(PromptWindow, AnswersOnlyOkWithTheTypedText)
{
    enum class End { Ok, Return, Enter, Escape, Cancel, Frame };
    const struct {
        const char* name;
        End end;
        bool ok;
    } ends[] = {
        {"OK", End::Ok, true},          {"Return", End::Return, true}, {"keypad Enter", End::Enter, true},
        {"Escape", End::Escape, false}, {"Cancel", End::Cancel, false}, {"frame close", End::Frame, false},
    };
    Owner o;
    for (const auto& e : ends) {
        // An empty text confirmed with OK is a real answer. Its string equals that of a cancel, so
        // only the bool tells the two apart.
        for (const char* typed : {"Scene 2", ""}) {
            SCOPED_TRACE(std::string(e.name) + " '" + typed + "'");
            // Stays empty until the callback runs, which tells "not answered" from "answered with
            // no".
            std::optional<std::pair<bool, QString>> answer;
            QPointer<PromptWindow> prompt = PromptWindow::Open(o.t.app.Engine(), QStringLiteral("Rename Page"),
                                                               QStringLiteral("Enter new name:"), QStringLiteral("Page 1"),
                                                               o.Window(), [&](bool isOk, const QString& result) {
                                                                   answer.emplace(isOk, result);
                                                               });
            QQuickWindow* window = prompt->Window();
            // Keys reach the input only in a shown and active window, so both waits come before
            // any key is sent.
            ASSERT_TRUE(QTest::qWaitForWindowExposed(window));
            window->requestActivate();
            ASSERT_TRUE(QTest::qWaitForWindowActive(window));
            auto* input = kvtest::Named<QQuickItem>(window, "InputBox");
            ASSERT_TRUE(input);
            EXPECT_EQ(window->activeFocusItem(), input);
            EXPECT_EQ(input->property("text").toString(), QStringLiteral("Page 1"));
            // The old name is filled in but not selected.
            EXPECT_EQ(input->property("selectedText").toString(), QString());
            // Replaces the whole text at once, so the old name does not mix with the new one.
            input->setProperty("text", QString::fromUtf8(typed));
            switch (e.end) {
            case End::Ok: QMetaObject::invokeMethod(kvtest::Named(window, "PromptOkButton"), "clicked"); break;
            case End::Return: QTest::keyClick(window, Qt::Key_Return); break;
            // Qt has separate codes for the main Return key and the keypad's Enter, so handling
            // one does not cover the other.
            case End::Enter: QTest::keyClick(window, Qt::Key_Enter, Qt::KeypadModifier); break;
            case End::Escape: QTest::keyClick(window, Qt::Key_Escape); break;
            case End::Cancel: QMetaObject::invokeMethod(kvtest::Named(window, "PromptCancelButton"), "clicked"); break;
            case End::Frame: window->close(); break;
            }
            // Checked before events are processed: the answer must not depend on the later
            // clean-up.
            ASSERT_TRUE(answer.has_value());
            EXPECT_EQ(answer->first, e.ok);
            // However it is cancelled, the typed text is dropped and an empty string is handed
            // over.
            EXPECT_EQ(answer->second, e.ok ? QString::fromUtf8(typed) : QString());
            kvtest::ProcessEvents();
            // The controller deletes itself after the close; nothing here frees it.
            EXPECT_TRUE(prompt.isNull());
        }
    }
}

TEST(PromptWindow, IsAFixedSlateDialogOverItsOwner)
{
    Owner o;
    // The empty callback covers a caller that wants no answer: closing must work without one.
    QPointer<PromptWindow> prompt = PromptWindow::Open(o.t.app.Engine(), QStringLiteral("Timed Start"),
                                                       QStringLiteral("Seconds:"), QStringLiteral("5"), o.Window(), {});
    QQuickWindow* window = prompt->Window();
    EXPECT_EQ(window->size(), QSize(360, 150));
    // Equal smallest and largest sizes are what keep the user from resizing the window.
    EXPECT_EQ(window->minimumSize(), window->maximumSize());
    EXPECT_EQ(window->transientParent(), o.Window());
    EXPECT_EQ(window->modality(), Qt::WindowModal);
    EXPECT_EQ(window->title(), QStringLiteral("Timed Start"));
    EXPECT_EQ(window->color(), QColor(0x0F, 0x17, 0x2A));
    EXPECT_EQ(kvtest::Named(window, "PromptText")->property("text").toString(), QStringLiteral("Seconds:"));
    for (const char* name : {"PromptOkButton", "PromptCancelButton"}) {
        auto* button = kvtest::Named<QQuickItem>(window, name);
        EXPECT_EQ(button->size(), QSizeF(80, 30));
    }
    prompt->Close();
    kvtest::ProcessEvents();

    // The parameterless form keeps the layout's texts.
    auto* bare = new PromptWindow(o.t.app.Engine(), o.Window());
    EXPECT_EQ(bare->Window()->title(), QStringLiteral("Input"));
    EXPECT_EQ(kvtest::Named(bare->Window(), "PromptText")->property("text").toString(), QStringLiteral("Please enter value:"));
    EXPECT_FALSE(bare->IsOk());
    EXPECT_EQ(bare->Result(), QString());
    bare->Show();
    bare->Close();
    kvtest::ProcessEvents();
}

TEST(AboutWindow, ShowsTheProductAndVersionInEitherLanguage)
{
    Owner o;
    for (const char* language : {"en", "zh-CN"}) {
        SCOPED_TRACE(language);
        // Set before the window opens, so that it is built in this language.
        LocalizationService::Instance().SetCurrentLanguage(language);
        QPointer<AboutWindow> about = AboutWindow::Open(o.t.app.Engine(), o.Window());
        QQuickWindow* window = about->Window();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window));
        EXPECT_EQ(window->size(), QSize(380, 250));
        EXPECT_EQ(window->minimumSize(), window->maximumSize());
        EXPECT_EQ(window->transientParent(), o.Window());
        // Compared with the service's own entry, so a new translation does not break the test. The
        // subtitle below is the same English text in both languages.
        EXPECT_EQ(window->title(), QString::fromStdString(LocalizationService::Instance().Item("about_title")));
        EXPECT_EQ(kvtest::Named(window, "AboutProductName")->property("color").value<QColor>(), QColor(0xFB, 0x92, 0x3C));
        EXPECT_EQ(kvtest::Named(window, "AboutSubtitle")->property("text").toString(), QStringLiteral("Live Show Soundboard"));
        // Only the end is compared, because the words before the number may differ by language.
        EXPECT_TRUE(kvtest::Named(window, "AboutVersion")->property("text").toString().endsWith(QStringLiteral("2.2.2")));
        QMetaObject::invokeMethod(kvtest::Named(window, "AboutCloseButton"), "clicked");
        kvtest::ProcessEvents();
        EXPECT_TRUE(about.isNull());
    }
    // The service is one instance for the whole process, so the language has to be put back for
    // the tests that follow.
    LocalizationService::Instance().SetCurrentLanguage("en");
}

TEST(AboutWindow, OpensFromTheMainWindowWithoutWaiting)
{
    kvtest::TestApp t;
    auto* main = t.OpenMainWindow();
    ASSERT_TRUE(main);
    // Returns while the about window is still open; a call that waited for it to close would never
    // reach the checks below.
    main->OnAboutClick();
    auto* about = t.app.findChild<AboutWindow*>();
    ASSERT_TRUE(about == nullptr); // not owned by the application object
    // The window is looked up among the application's top-level windows by its transient parent,
    // and its size then shows that it is the about window.
    QQuickWindow* found = nullptr;
    for (QWindow* w : QGuiApplication::topLevelWindows())
        if (w->isVisible() && w->transientParent() == main->Window()) found = qobject_cast<QQuickWindow*>(w);
    ASSERT_TRUE(found);
    EXPECT_EQ(found->size(), QSize(380, 250));
    found->close();
    kvtest::ProcessEvents();
}

TEST(WindowIcon, EveryWindowCarriesTheLogo)
{
    kvtest::TestApp t;
    // No window is opened here: Qt gives a window without an icon of its own the application's
    // icon, and that one is checked.
    EXPECT_FALSE(QGuiApplication::windowIcon().isNull());
}
