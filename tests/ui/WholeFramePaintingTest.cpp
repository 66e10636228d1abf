// A frame painted whole on a pool thread: the same pixels as painted here, done when the call returns, and
// painted in place where a hand-over would not do (a pool thread's own call, a painter of another engine).
#include "controls/PaintSupport.h"
#include "controls/WholeFramePainting.h"

#include <QImage>
#include <QPainter>
#include <QPicture>
#include <QThread>
#include <QThreadPool>
#include <gtest/gtest.h>

#include <atomic>

using namespace kv;

namespace {

// Many fills over a few thousand spans, the kind the raster engine would otherwise hand out in slices.
void DrawSample(QPainter& p)
{
    p.setRenderHint(QPainter::Antialiasing);
    for (int i = 0; i < 12; ++i) {
        const QRectF box(3.3 * i, 1.7 * i, 180 - 5.1 * i, 120 - 3.9 * i);
        p.fillRect(box, paint::RadialBrush(box, {0.5, 0.5}, {{0, QColor(200, 40 * (i % 6), 90, 180)}, {1, QColor(0, 0, 0, 0)}}));
        paint::DrawLine(p, box.topLeft(), box.bottomRight(), paint::MakePen(QColor(255, 255, 255, 60 + 10 * i), 1.5 + i));
    }
    p.drawText(QPointF(20, 60), QStringLiteral("Master -3.2 dB"));
}

QImage Blank()
{
    QImage image(200, 140, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    return image;
}

} // namespace

TEST(WholeFramePainting, GivesThePixelsOfPaintingInPlaceAndIsDoneOnReturn)
{
    QImage inPlace = Blank();
    {
        QPainter p(&inPlace);
        DrawSample(p);
    }
    QImage whole = Blank();
    {
        QPainter p(&whole);
        bool done = false;
        paint::PaintWholeFrame(p, [&] {
            DrawSample(p);
            done = true;
        });
        EXPECT_TRUE(done);
    }
    EXPECT_TRUE(whole == inPlace);
}

TEST(WholeFramePainting, PaintsInPlaceOnAPoolThreadAndForAnotherEngine)
{
    // A pool thread's own call: a hand-over could wait for the very thread that waits.
    std::atomic<bool> inPlace{false};
    QThreadPool::globalInstance()->start([&] {
        QImage image = Blank();
        QPainter p(&image);
        QThread* caller = QThread::currentThread();
        paint::PaintWholeFrame(p, [&] { inPlace = QThread::currentThread() == caller; });
    });
    ASSERT_TRUE(QThreadPool::globalInstance()->waitForDone(30000));
    EXPECT_TRUE(inPlace);

    // A recording painter's engine is not the raster engine's.
    QPicture picture;
    QPainter p(&picture);
    QThread* caller = QThread::currentThread();
    bool here = false;
    paint::PaintWholeFrame(p, [&] { here = QThread::currentThread() == caller; });
    EXPECT_TRUE(here);
}
