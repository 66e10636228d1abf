#include "app/App.h"
#include "core/settings/SettingsService.h"
#include "viewmodels/seams/SettingWriteQueue.h"

#include <QApplication>
#include <QtQml/qqmlextensionplugin.h>

Q_IMPORT_QML_PLUGIN(KorvalindePlugin)

int main(int argc, char* argv[])
{
    kv::App::ConfigureToolkit();
    // A widgets application: where the desktop offers no file picker of its own, the pickers fall
    // back to Qt Widgets' file dialog, which takes a typed name.
    QApplication application(argc, argv);
    QGuiApplication::setApplicationName(QStringLiteral("Korvalinde"));
    kv::App::ConfigureFonts();

    kv::App app;
    app.Initialize();
    app.OnFrameworkInitializationCompleted();
    // Ends when the last window closes: the welcome window, unless a project's main window replaced it.
    const int code = QGuiApplication::exec();
    // Settings queued by the last windows reach the database before the program ends.
    kv::SettingWrites().Drain();
    kv::SettingsService::FlushWrites();
    return code;
}
