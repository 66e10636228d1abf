// For review (written only when KORVALINDE_SCREENSHOT_DIR names a folder): the dashboard of each theme
// with a cue on air at the narrow, middle and widest window widths, in English and in Chinese; and each
// theme's menus (title bar, group, sound cell) opened over a playing grid.
#include "AudioFixtures.h"
#include "MainWindowScreenshot.h"
#include "ScreenshotSupport.h"
#include "SoundGridSupport.h"
#include "TempDir.h"
#include "core/localisation/LocalizationService.h"
#include "viewmodels/grid/SoundButtonViewModel.h"
#include "viewmodels/themes/ThemeService.h"

#include <QDir>
#include <QImage>
#include <QPainter>
#include <QTest>

using namespace kv;

namespace {

// Sets the window to the given width at a fixed height of 900, then waits up to 10 s until the
// window and its content item both report that width. A window system may apply a geometry late,
// and an image taken before then would show the old layout.
void Resize(QQuickWindow* window, int width)
{
    window->setGeometry(0, 0, width, 900);
    KV_TRY_VERIFY(window->width() == width && window->contentItem()->width() == width, 10000);
    QTest::qWait(100); // let the X server deliver the new size before grabbing
}

} // namespace

TEST(Screenshots, ConsoleAtEveryWidthPerThemeInBothLanguages)
{
    // The check stands first, so a run without the folder writes no audio and opens no window.
    KV_SKIP_WITHOUT_SCREENSHOT_DIR();
    const QDir dir(kvtest::ScreenshotDir());
    kvtest::TempDir audio;
    const auto tone = audio / "tone.wav";
    // The tone lasts 120 s because a theme keeps its cues on air through 2 languages x 5 widths
    // with at least 500 ms of waiting at each, which is 5 s before any drawing or saving.
    kvtest::writeWav(tone, kvtest::sine(44100, 2, 120.0, 1000, 0.5));
    for (const ThemeInfo& theme : ThemeTable::Themes()) {
        kvtest::MainWindowScreenshot shot(theme.DisplayName);
        ASSERT_TRUE(shot.main);
        MainWindowViewModel& vm = *shot.main->ViewModel();
        vm.SetIsVuVisible(true);
        // Set before the cues start, because the second has to join the first on air instead of
        // taking its place.
        vm.SetIsMultiPlay(true);
        // A main button and a super key on the silent device: the status tick keeps both on air.
        for (SoundButtonViewModel* cue : {vm.SoundButtons().at(0), vm.SuperButtons().at(0)}) {
            cue->SetFilePath(QString::fromStdString(tone.string()));
            cue->SetTitle(QStringLiteral("Overture - Act One, Scene Two"));
            vm.PlayButton(cue);
        }
        for (const char* language : {"en", "zh-CN"}) {
            LocalizationService::Instance().SetCurrentLanguage(language);
            for (int width : {980, 1100, 1280, 1600, 1920}) {
                Resize(shot.window, width);
                QTest::qWait(400); // needles settle
                const QImage image = shot.Region("Dashboard");
                ASSERT_FALSE(image.isNull());
                // The width is filled in first, then the language and the theme's file name in one
                // call, so 980 in English gives "dashboard-980-en-" followed by the theme's name.
                const QString path = dir.filePath(
                    QStringLiteral("dashboard-%1-%2-%3.png").arg(width).arg(QLatin1String(language), theme.FileName));
                ASSERT_TRUE(image.save(path)) << path.toStdString();
            }
        }
        // The localisation service is shared by the whole process and outlives this window, so the
        // next theme and later tests need English put back.
        LocalizationService::Instance().SetCurrentLanguage("en");
        vm.StopAllCommand()->execute();
    }
}

TEST(Screenshots, MenusOverAPlayingGridPerThemeInBothLanguages)
{
    KV_SKIP_WITHOUT_SCREENSHOT_DIR();
    const QDir dir(kvtest::ScreenshotDir());
    kvtest::TempDir audio;
    const auto tone = audio / "tone.wav";
    // Thirty seconds cover the fixed waits of one theme: 200 + 2 x (50 + 5 x 500) = 5300 ms, plus
    // the time to grab and save.
    kvtest::writeWav(tone, kvtest::sine(44100, 2, 30.0, 440, 0.2));
    for (const ThemeInfo& theme : ThemeTable::Themes()) {
        kvtest::MainWindowScreenshot shot(theme.DisplayName);
        ASSERT_TRUE(shot.main);
        MainWindowViewModel& vm = *shot.main->ViewModel();
        vm.SetIsMultiPlay(true);
        for (int i = 0; i < 6; ++i) {
            SoundButtonViewModel* cue = vm.SoundButtons().at(i);
            cue->SetFilePath(QString::fromStdString(tone.string()));
            cue->SetTitle(QStringLiteral("Cue %1").arg(i + 1));
            vm.PlayButton(cue);
        }
        QTest::qWait(200);
        for (const char* language : {"en", "zh-CN"}) {
            LocalizationService::Instance().SetCurrentLanguage(language);
            QTest::qWait(50);
            // One sheet: the menus side by side, each cut from the window with a margin of what lies below.
            std::vector<QImage> parts;
            // The order of the names is the order of the menus on the sheet, from left to right.
            for (const char* name : {"FileMenu", "SetupMenu", "ToolsMenu", "GroupButtonContextMenu", "SoundCellMenu"}) {
                QObject* menu = nullptr;
                if (QLatin1String(name) == QLatin1String("SoundCellMenu")) {
                    // The cell is found through its view model, the second of the six playing
                    // cues, so its menu opens over a cell that is on air.
                    QQuickItem* cell = kvtest::SoundCellOf(shot.window->contentItem(), vm.SoundButtons().at(1));
                    ASSERT_TRUE(cell);
                    // Untyped parameters of a QML function are QVariant in the meta-object, so the
                    // two coordinates must be passed as QVariant for the call to match.
                    QMetaObject::invokeMethod(cell, "openMenu", Q_ARG(QVariant, 20), Q_ARG(QVariant, 10));
                    for (QObject* o : cell->findChildren<QObject*>())
                        if (o->objectName() == QLatin1String("SoundCellMenu")) menu = o;
                } else {
                    menu = kvtest::Named(shot.window, name);
                    QMetaObject::invokeMethod(menu, "open");
                }
                ASSERT_TRUE(menu) << name;
                QTest::qWait(300); // the opening transition
                // The content item leaves out the popup's padding and background. Its parent item
                // covers the whole popup, so that one is measured.
                auto* popup = menu->property("contentItem").value<QQuickItem*>();
                ASSERT_TRUE(popup);
                auto* frame = popup->parentItem();
                // The frame is mapped to scene coordinates, those of the window image, and grown
                // by 12 on each side: 200 x 100 becomes 224 x 124.
                const QRectF area = frame->mapRectToScene(QRectF(0, 0, frame->width(), frame->height())).adjusted(-12, -12, 12, 12);
                const QImage full = shot.window->grabWindow();
                const qreal dpr = full.devicePixelRatio();
                // QImage::copy counts device pixels while the area is in logical units, hence the
                // scaling: at a ratio of 2 the margin of 12 becomes 24 pixels. Parts of the area
                // beyond the window come out transparent.
                parts.push_back(full.copy(QRectF(area.topLeft() * dpr, area.size() * dpr).toRect()));
                // Closed and given time to disappear, or this menu would still show in the next
                // one's cut.
                QMetaObject::invokeMethod(menu, "close");
                QTest::qWait(200);
            }
            int width = 0, height = 0;
            for (const QImage& p : parts) {
                // A gap of 8 follows each part, the last included: widths of 200 and 150 give a
                // sheet 366 wide.
                width += p.width() + 8;
                height = std::max(height, p.height());
            }
            QImage sheet(width, height, QImage::Format_ARGB32_Premultiplied);
            // A new QImage has undefined contents, so the gaps and the space under shorter parts
            // need the fill.
            sheet.fill(Qt::black);
            QPainter painter(&sheet);
            int x = 0;
            for (const QImage& p : parts) {
                painter.drawImage(x, 0, p);
                x += p.width() + 8;
            }
            // Painting must have ended before the sheet is saved.
            painter.end();
            const QString path = dir.filePath(QStringLiteral("menus-%1-%2.png").arg(QLatin1String(language), theme.FileName));
            ASSERT_TRUE(sheet.save(path)) << path.toStdString();
        }
        LocalizationService::Instance().SetCurrentLanguage("en");
        vm.StopAllCommand()->execute();
    }
}
