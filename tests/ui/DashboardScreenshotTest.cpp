// The dashboard of each theme with a cue on air, cut from a main window 1600 wide, for review (written only
// when KORVALINDE_SCREENSHOT_DIR names a folder).
#include "MainWindowScreenshot.h"
#include "OnAirDashboard.h"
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
        kvtest::MainWindowScreenshot shot(theme.DisplayName);
        ASSERT_TRUE(shot.main);
        shot.main->ViewModel()->SetIsVuVisible(true);
        QTest::qWait(100); // let the X server deliver the new size before grabbing
        kvtest::PutCueOnAir(*shot.main->ViewModel()); // after any status tick the exposure let run
        const QImage image = shot.Region("Dashboard");
        ASSERT_FALSE(image.isNull());
        const QString path = QDir(dir).filePath(QStringLiteral("dashboard-%1.png").arg(theme.FileName));
        ASSERT_TRUE(image.save(path)) << path.toStdString();
    }
}
