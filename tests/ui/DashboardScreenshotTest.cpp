// The dashboard of each theme with a cue on air, cut from a main window 1600 wide, for review (written only
// when KORVALINDE_SCREENSHOT_DIR names a folder).
#include "OnAirDashboard.h"
#include "UiTestSupport.h"
#include "app/MainWindow.h"
#include "app/WelcomeWindow.h"
#include "viewmodels/themes/ThemeService.h"

#include <QDir>
#include <QImage>
#include <QTest>

using namespace kv;

TEST(Screenshots, DashboardPerThemeWithACueOnAir)
{
    const QString dir = qEnvironmentVariable("KORVALINDE_SCREENSHOT_DIR");
    if (dir.isEmpty()) GTEST_SKIP() << "KORVALINDE_SCREENSHOT_DIR not set";
    QDir().mkpath(dir);
    for (const ThemeInfo& theme : ThemeTable::Themes()) {
        kvtest::TestApp t;
        t.app.OnFrameworkInitializationCompleted();
        t.app.findChild<WelcomeWindow*>()->OpenMainWindow(QString());
        kvtest::ProcessEvents();
        auto* main = t.app.findChild<MainWindow*>();
        ASSERT_TRUE(main);
        QQuickWindow* window = main->Window();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window));
        window->setGeometry(0, 0, 1600, 900);
        QTRY_VERIFY(window->width() == 1600 && window->contentItem()->width() == 1600);
        main->SelectTheme(theme.DisplayName);
        main->ViewModel()->SetIsVuVisible(true);
        QTest::qWait(100); // let the X server deliver the new size before grabbing
        kvtest::PutCueOnAir(*main->ViewModel()); // after any status tick the exposure let run
        auto* dashboard = kvtest::Named<QQuickItem>(window, "Dashboard");
        ASSERT_TRUE(dashboard);
        const QRectF area = dashboard->mapRectToScene(QRectF(0, 0, dashboard->width(), dashboard->height()));
        const QImage full = window->grabWindow();
        // The grab is in device pixels.
        const qreal dpr = full.devicePixelRatio();
        const QImage image = full.copy(QRectF(area.topLeft() * dpr, area.size() * dpr).toRect());
        if (qEnvironmentVariableIsSet("KV_DEBUG_FULL")) full.save(QDir(dir).filePath(QStringLiteral("full-%1.png").arg(theme.FileName)));
        ASSERT_FALSE(image.isNull());
        const QString path = QDir(dir).filePath(QStringLiteral("dashboard-%1.png").arg(theme.FileName));
        ASSERT_TRUE(image.save(path)) << path.toStdString();
    }
}
