#pragma once
// Support for the Qt Quick suite: an initialised application in a fresh data folder, QML snippets built in
// its engine, and named objects of windows.
#include "TempDir.h"
#include "app/App.h"
#include "app/MainWindow.h"
#include "app/WelcomeWindow.h"
#include "core/settings/SettingsService.h"
#include "viewmodels/MainWindowViewModel.h"

#include <QAnimationDriver>
#include <QPointer>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <gtest/gtest.h>

#include <memory>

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
    return root ? root->findChild<T*>(QString::fromLatin1(name)) : nullptr;
}

// Lets queued work (deferred deletes, window visibility) settle.
inline void ProcessEvents()
{
    QCoreApplication::processEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCoreApplication::processEvents();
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

// Drives every running animation by a clock the test advances.
class ManualAnimationDriver : public QAnimationDriver {
public:
    ManualAnimationDriver() { install(); }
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
