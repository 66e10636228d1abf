// The console display of each theme with a cue on air and fixed meter levels, cut from a main window 1600
// wide, and one sheet of every analog meter look; for review (written only when KORVALINDE_SCREENSHOT_DIR
// names a folder).
#include "AudioFixtures.h"
#include "MainWindowScreenshot.h"
#include "OnAirDashboard.h"
#include "ScreenshotSupport.h"
#include "TempDir.h"
#include "controls/AnalogVuMeterLooks.h"
#include "viewmodels/grid/SoundButtonViewModel.h"
#include "viewmodels/themes/ThemeService.h"

#include <QDir>
#include <QImage>
#include <QPainter>
#include <QTest>

using namespace kv;

TEST(Screenshots, ConsoleDisplayPerThemeWithACueOnAir)
{
    KV_SKIP_WITHOUT_SCREENSHOT_DIR();
    const QString dir = kvtest::ScreenshotDir();
    QDir().mkpath(dir);
    kvtest::TempDir audio;
    const auto tone = audio / "tone.wav";
    kvtest::writeWav(tone, kvtest::sine(44100, 2, 30.0, 1000, 0.5));
    for (const ThemeInfo& theme : ThemeTable::Themes()) {
        kvtest::MainWindowScreenshot shot(theme.DisplayName);
        ASSERT_TRUE(shot.main);
        MainWindowViewModel& vm = *shot.main->ViewModel();
        vm.SetIsVuVisible(true);
        QTest::qWait(100);
        kvtest::PutCueOnAir(vm);
        // A tone on the silent device: the status tick reads its levels for the meters and the spectra.
        SoundButtonViewModel* cue = vm.SoundButtons().at(0);
        cue->SetFilePath(QString::fromStdString(tone.string()));
        vm.PlayButton(cue);
        QTest::qWait(1500); // the needles swing to their levels and settle
        const QImage image = shot.Region("ConsoleDisplay");
        ASSERT_FALSE(image.isNull());
        const QString path = QDir(dir).filePath(QStringLiteral("console-%1.png").arg(theme.FileName));
        ASSERT_TRUE(image.save(path)) << path.toStdString();
    }
}

// Rows: classic, modern, mecha. Columns: lit and unlit, plain and cyber, a side meter and the master,
// then the classic lamp hovered and a hot level.
TEST(Screenshots, AnalogVuMeterLooksSheet)
{
    KV_SKIP_WITHOUT_SCREENSHOT_DIR();
    const int columns = 9;
    QImage sheet(columns * 156 + 6, 3 * 86 + 6, QImage::Format_ARGB32_Premultiplied);
    sheet.fill(QColor(0x18, 0x18, 0x1C));
    QPainter painter(&sheet);
    int row = 0;
    for (const auto& [modern, mecha] : {std::pair{false, false}, std::pair{true, false}, std::pair{true, true}}) {
        int column = 0;
        const auto draw = [&](AnalogVuMeterInput input) {
            input.IsModernStyle = modern;
            input.IsMechaDark = mecha;
            input.UtcSeconds = 45296.25;
            painter.save();
            painter.translate(6 + column * 156, 6 + row * 86);
            painter.setClipRect(QRectF(QPointF(), input.Size));
            DrawAnalogVuMeter(painter, input);
            painter.restore();
            ++column;
        };
        for (bool lit : {true, false}) {
            for (bool cyber : {false, true}) {
                for (bool master : {false, true}) {
                    AnalogVuMeterInput input;
                    input.ChannelName = master ? QStringLiteral("Master") : QStringLiteral("Super Out");
                    input.Size = master ? QSizeF(134, 66) : QSizeF(144, 74);
                    input.Value = 0.5;
                    input.CurrentAngle = master ? 29 : 5;
                    input.IsBacklightOn = lit;
                    input.IsCyberHud = cyber;
                    draw(input);
                }
            }
        }
        AnalogVuMeterInput hot;
        hot.ChannelName = QStringLiteral("Main In");
        hot.Size = QSizeF(144, 74);
        hot.Value = 0.9;
        hot.CurrentAngle = 40;
        hot.IsButtonHovered = true;
        draw(hot);
        ++row;
    }
    painter.end();
    ASSERT_TRUE(sheet.save(QDir(kvtest::ScreenshotDir()).filePath(QStringLiteral("vu-meter-looks.png"))));
}
