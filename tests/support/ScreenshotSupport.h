#pragma once
// Screenshots for review, written only when KORVALINDE_SCREENSHOT_DIR names a folder (scripts/screenshots
// runs them under a virtual X display, where windows are drawn as on a desktop).
#include <QDir>
#include <QImage>
#include <QQuickWindow>
#include <QTest>
#include <gtest/gtest.h>

namespace kvtest {

inline QString ScreenshotDir() { return qEnvironmentVariable("KORVALINDE_SCREENSHOT_DIR"); }

inline void SaveScreenshot(QQuickWindow* window, const QString& name)
{
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window));
    // Lets the X server deliver the last frame before it is grabbed.
    QTest::qWait(50);
    const QImage image = window->grabWindow();
    ASSERT_FALSE(image.isNull());
    QDir().mkpath(ScreenshotDir());
    const QString path = QDir(ScreenshotDir()).filePath(name);
    ASSERT_TRUE(image.save(path)) << path.toStdString();
}

} // namespace kvtest

#define KV_SKIP_WITHOUT_SCREENSHOT_DIR()                                                                 \
    if (kvtest::ScreenshotDir().isEmpty()) GTEST_SKIP() << "KORVALINDE_SCREENSHOT_DIR not set"
