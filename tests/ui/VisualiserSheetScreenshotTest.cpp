// One sheet for review of every spectrum style (normal and mirrored) and the HUD backdrop's two looks with
// the master meter lit and unlit, on a dark console background.
#include "ScreenshotSupport.h"
#include "controls/CyberScanLinePanel.h"
#include "controls/SpectrumVisualizer.h"

#include <QPainter>

using namespace kv;

TEST(Screenshots, SpectrumStylesAndHudLooks)
{
    KV_SKIP_WITHOUT_SCREENSHOT_DIR();
    const QSizeF spectrum(300, 30), hud(900, 230);
    const int rowHeight = 50, margin = 20;
    // The height is 20 + 6 * 50 + 4 * 250 = 1320 pixels: six spectrum rows, then two looks with
    // two meter states each. A seventh style would run into the HUD pictures.
    QImage sheet(int(hud.width()) + 2 * margin, margin + 6 * rowHeight + 4 * (int(hud.height()) + margin),
                 QImage::Format_ARGB32_Premultiplied);
    sheet.fill(QColor(0x12, 0x12, 0x16));
    QPainter painter(&sheet);
    painter.setPen(QColor(0xCC, 0xCC, 0xCC));

    SpectrumFrame frame;
    frame.Size = spectrum;
    for (int b = 0; b < kSpectrumBandCount; ++b) {
        // Levels follow a rectified sine between 0.2 and 0.8, so neighbouring bars differ and the
        // picture is the same on every run. Peaks sit 0.15 higher, at 0.95 at most.
        frame.Levels[b] = 0.2f + 0.6f * std::abs(std::sin(static_cast<float>(b) * 0.55f));
        frame.Peaks[b] = std::min(1.0f, frame.Levels[b] + 0.15f);
    }
    frame.LocalMillisecond = 400;
    for (int style = 0; style < kSpectrumStyleCount; ++style) {
        const int y = margin + style * rowHeight;
        painter.drawText(QPointF(margin, y + 8), QStringLiteral("style %1: mirrored, normal").arg(style));
        for (bool reversed : {true, false}) {
            frame.Style = style;
            frame.IsReversed = reversed;
            painter.save();
            // The mirrored spectrum starts at x = 20 and the normal one at 340, a margin past the
            // first one's 300 pixels.
            painter.translate(margin + (reversed ? 0 : 300 + margin), y + 14);
            DrawSpectrum(painter, frame);
            painter.restore();
        }
    }

    int y = margin + 6 * rowHeight;
    for (bool mecha : {false, true}) {
        // Seeded anew for each look with the same constant. Stars are built before paths from this
        // one generator, so changing the order could change the picture.
        util::ReproducibleRandom rng(CyberScanLinePanel::kSeed);
        const auto stars = BuildHudStars(rng, hud.width(), hud.height());
        const auto paths = BuildHudPaths(rng, hud.width(), hud.height(), mecha, QColor(0x00, 0xCC, 0xFF));
        // Stars and paths are shared by both passes, so the two pictures of a look differ only by
        // the meter. The frame holds pointers to them, so they must outlive the drawing.
        for (bool lit : {true, false}) {
            HudFrame h;
            h.Size = hud;
            h.IsMechaDark = mecha;
            h.IsCyberHud = !mecha;
            h.Time = 3.0;
            h.IsMasterLit = lit;
            h.Stars = &stars;
            h.Paths = &paths;
            painter.save();
            painter.translate(margin, y);
            painter.fillRect(QRectF(QPointF(0, 0), hud), QColor(0x0A, 0x0E, 0x14));
            DrawHudBackdrop(painter, h);
            painter.restore();
            y += int(hud.height()) + margin;
        }
    }
    // Painting has to be finished before the image is saved.
    painter.end();
    QDir().mkpath(kvtest::ScreenshotDir());
    const QString path = QDir(kvtest::ScreenshotDir()).filePath(QStringLiteral("visualiser_sheet.png"));
    ASSERT_TRUE(sheet.save(path)) << path.toStdString();
}
