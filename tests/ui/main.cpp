// The Qt Quick suite runs under one QApplication, as the program does; any QML warning fails the test that caused it.
#include "app/App.h"
#include "app/RenderPath.h"

#include <QApplication>
#include <QtQml/qqmlextensionplugin.h>
#include <gtest/gtest.h>

Q_IMPORT_QML_PLUGIN(KorvalindePlugin)

namespace {
QtMessageHandler g_previous = nullptr;

bool IsQmlWarning(QtMsgType type, const QMessageLogContext& context, const QString& message)
{
    if (type == QtDebugMsg || type == QtInfoMsg) return false;
    const QString category = QString::fromLatin1(context.category ? context.category : "");
    return category == QLatin1String("qml") || category == QLatin1String("js") || category.startsWith(QLatin1String("qt.qml"))
        || message.contains(QLatin1String(".qml:")) || message.contains(QLatin1String("qrc:/"));
}

void FailOnQmlWarnings(QtMsgType type, const QMessageLogContext& context, const QString& message)
{
    if (IsQmlWarning(type, context, message)) ADD_FAILURE() << "QML warning: " << message.toStdString();
    if (g_previous) g_previous(type, context, message);
}
} // namespace

int main(int argc, char* argv[])
{
    ::testing::InitGoogleTest(&argc, argv);
    // Test discovery runs the program without the test environment: never look for a display then.
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    kv::App::ConfigureToolkit();
    QApplication app(argc, argv);
    // The windows draw as in the program (the screenshots under a virtual display, too).
    kv::ChooseRenderPath();
    kv::App::ConfigureFonts();
    g_previous = qInstallMessageHandler(FailOnQmlWarnings);
    return RUN_ALL_TESTS();
}
