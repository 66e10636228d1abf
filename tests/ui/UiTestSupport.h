#pragma once
// Support for the Qt Quick suite: an initialised application in a fresh data folder, QML snippets built in
// its engine, and named objects of windows.
#include "TempDir.h"
#include "app/App.h"
#include "core/settings/SettingsService.h"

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

} // namespace kvtest
