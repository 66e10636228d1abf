// Qt Quick tests: any warning Qt or QML prints fails the running test.
#include <QGuiApplication>

#include <gtest/gtest.h>

namespace {

QtMessageHandler g_previous = nullptr;

void FailOnWarnings(QtMsgType type, const QMessageLogContext& context, const QString& message)
{
    if (g_previous) g_previous(type, context, message);
    if (type == QtWarningMsg || type == QtCriticalMsg || type == QtFatalMsg)
        ADD_FAILURE() << "Qt message: " << message.toStdString();
}

} // namespace

int main(int argc, char** argv)
{
    // Windowless by default, also when the build lists the tests outside CTest's environment.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    // Installed after start-up, whose platform notices (e.g. a missing runtime folder) are not ours.
    g_previous = qInstallMessageHandler(FailOnWarnings);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
