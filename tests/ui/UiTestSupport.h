#pragma once
// Support for the Qt Quick suite: an initialised application in a fresh data folder, QML snippets built in
// its engine, and named objects of windows.
#include "TempDir.h"
#include "app/App.h"
#include "app/MainWindow.h"
#include "app/WelcomeWindow.h"
#include "core/settings/SettingsService.h"
#include "viewmodels/main/MainWindowViewModel.h"

#include <QAnimationDriver>
#include <QElapsedTimer>
#include <QPointer>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QSet>
#include <QTest>
#include <gtest/gtest.h>

#include <memory>

// Process events until the condition holds, up to the timeout, and fail the test when it never does.
// The toolkit's own waiting checks report to its test runner only: under this one they return quietly.
#define KV_TRY_VERIFY(condition, timeoutMs)                                                         \
    ASSERT_TRUE(QTest::qWaitFor([&] { return static_cast<bool>(condition); }, timeoutMs))           \
        << "still false after " << (timeoutMs) << " ms: " #condition
#define KV_TRY_COMPARE(actual, expected, timeoutMs)                                                 \
    do {                                                                                            \
        (void)QTest::qWaitFor([&] { return (actual) == (expected); }, timeoutMs);                   \
        ASSERT_EQ(actual, expected) << "after " << (timeoutMs) << " ms";                            \
    } while (false)

namespace kvtest {

struct TestApp {
    TempDir xdgData{true};
    kv::App app;

    // The settings store is set up first, as at the program's start, so nothing reads a missing table.
    TestApp()
    {
        kv::SettingsService::Initialize();
        app.Initialize();
    }

    // Starts the program as an operator does, in the given culture, and opens an empty show's main window.
    kv::MainWindow* OpenMainWindow(const QString& culture = QStringLiteral("en-US"))
    {
        app.SetUiCultureName([culture] { return culture; });
        app.OnFrameworkInitializationCompleted();
        app.findChild<kv::WelcomeWindow*>()->OpenMainWindow(QString());
        return app.findChild<kv::MainWindow*>();
    }

    // Builds a QML snippet (imports included) in the application's engine.
    std::unique_ptr<QObject> Create(const QByteArray& qml, const QVariantMap& properties = {})
    {
        QQmlComponent component(&app.Engine());
        component.setData(qml, QUrl(QStringLiteral("qrc:/kvtest/Snippet.qml")));
        std::unique_ptr<QObject> object(component.createWithInitialProperties(properties));
        EXPECT_TRUE(object) << component.errorString().toStdString();
        return object;
    }
};

template <class T = QObject>
T* Named(QObject* root, const char* name)
{
    if (!root) return nullptr;
    if (T* direct = root->findChild<T*>(QString::fromLatin1(name))) return direct;
    // Delegates of repeaters and views, and popup contents, hang in the item tree only.
    const QString wanted = QString::fromLatin1(name);
    QList<QObject*> queue{root};
    QSet<QObject*> seen;
    while (!queue.isEmpty()) {
        QObject* o = queue.takeFirst();
        if (!o || seen.contains(o)) continue;
        seen.insert(o);
        if (o != root && o->objectName() == wanted)
            if (T* found = qobject_cast<T*>(o)) return found;
        queue += o->children();
        if (auto* item = qobject_cast<QQuickItem*>(o))
            for (QQuickItem* child : item->childItems()) queue.append(child);
        if (o->inherits("QQuickPopup")) queue.append(o->property("contentItem").value<QQuickItem*>());
        if (auto* window = qobject_cast<QQuickWindow*>(o)) queue.append(window->contentItem());
    }
    return nullptr;
}

// Lets queued work (deferred deletes, window visibility) settle.
inline void ProcessEvents()
{
    QCoreApplication::processEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCoreApplication::processEvents();
}

// Presses a cue's cell and returns once the cue plays on its streams, or has stopped again. A file
// not opened ahead (set just before the press) is opened on a worker, and the cue starts when the
// event loop takes its streams in: waited for on that condition, ten seconds at most.
inline bool FireAndWaitForStart(kv::MainWindowViewModel& vm, kv::SoundButtonViewModel* cue)
{
    vm.PlayButton(cue);
    QElapsedTimer waited;
    waited.start();
    while (cue->IsPlaying() && cue->AudioHandle() == 0 && waited.elapsed() < 10'000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    return cue->IsPlaying() && cue->AudioHandle() != 0;
}

// An opened show: the application started, the welcome window opened the show (none: a new one), under
// the saved theme given (none: the default).
struct OpenShow {
    TestApp t;
    kv::MainWindow* main = nullptr;
    QPointer<kv::MainWindowViewModel> vm;
    QPointer<QQuickWindow> window;

    explicit OpenShow(const QString& path = QStringLiteral(""), const std::string& theme = {})
    {
        t.app.SetUiCultureName([] { return QStringLiteral("en-US"); });
        t.app.OnFrameworkInitializationCompleted();
        if (!theme.empty()) kv::SettingsService::SaveSetting("Theme", theme);
        t.app.findChild<kv::WelcomeWindow*>()->OpenMainWindow(path);
        kvtest::ProcessEvents();
        main = t.app.findChild<kv::MainWindow*>();
        vm = main ? main->ViewModel() : nullptr;
        window = main ? main->Window() : nullptr;
    }

    QObject* Dialog() const { return Named(window, "UnsavedChangesDialog"); }
    bool DialogOpen() const { return Dialog() && Dialog()->property("visible").toBool(); }
    // Presses a button of the unsaved-changes dialog, as the operator would.
    void Press(const char* button) const
    {
        QObject* b = Named(window, button);
        ASSERT_TRUE(b) << button;
        QMetaObject::invokeMethod(b, "clicked");
    }
};

// Drives every running animation by a clock the test advances. The thread's animation timer outlives
// a test and remembers its last tick, which an earlier test's clock may have pushed ahead of this one:
// until this clock passed it, every advance would be dropped and the animations would stand still.
// Allowed to go back, the first advance anchors the timer at this clock instead (an animation just
// started cannot go below its start), so a test sees the same times whatever ran before it.
class ManualAnimationDriver : public QAnimationDriver {
public:
    ManualAnimationDriver()
    {
        setProperty("allowNegativeDelta", true); // read once, when the driver is installed
        install();
    }
    ~ManualAnimationDriver() override { uninstall(); }
    void AdvanceBy(qint64 ms)
    {
        elapsed_ += ms;
        advance();
    }
    qint64 elapsed() const override { return elapsed_; }

private:
    qint64 elapsed_ = 0;
};

} // namespace kvtest
