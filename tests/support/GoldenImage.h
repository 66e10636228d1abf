#pragma once
// Drawn images compared with reference PNGs kept in the repository (tests/golden/). A pixel matches when
// each of its four channels, premultiplied as they are composited, is within the tolerance (so the
// imprecise colour of a nearly transparent pixel does not count). Running a test with KV_UPDATE_GOLDEN=1 writes the
// references instead (review them before committing); a missing reference fails.
#include <QDir>
#include <QImage>
#include <QPainter>
#include <QString>
#include <gtest/gtest.h>

#include <cstdlib>

namespace kvtest {

// What a draw function paints on a transparent image of the given size.
template <class Draw>
QImage DrawnImage(QSize size, Draw&& draw)
{
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    draw(painter);
    painter.end();
    return image;
}

inline QString GoldenPath(const QString& name)
{
    return QDir(QStringLiteral(KV_GOLDEN_DIR)).filePath(name + QStringLiteral(".png"));
}

inline ::testing::AssertionResult MatchesGolden(const QImage& drawn, const QString& name, int tolerance = 6)
{
    const QImage image = drawn.convertToFormat(QImage::Format_ARGB32);
    const QString path = GoldenPath(name);
    if (std::getenv("KV_UPDATE_GOLDEN")) {
        QDir().mkpath(QStringLiteral(KV_GOLDEN_DIR));
        if (!image.save(path, "PNG")) return ::testing::AssertionFailure() << "cannot write " << path.toStdString();
        return ::testing::AssertionSuccess();
    }
    QImage golden(path);
    if (golden.isNull()) return ::testing::AssertionFailure() << "no reference image " << path.toStdString();
    golden = golden.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    const QImage drawnPremultiplied = drawn.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    if (golden.size() != image.size())
        return ::testing::AssertionFailure() << name.toStdString() << ": size differs from the reference";
    int mismatches = 0;
    QPoint first;
    for (int y = 0; y < image.height(); ++y) {
        const auto* a = reinterpret_cast<const QRgb*>(drawnPremultiplied.constScanLine(y));
        const auto* b = reinterpret_cast<const QRgb*>(golden.constScanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            const bool same = std::abs(qRed(a[x]) - qRed(b[x])) <= tolerance && std::abs(qGreen(a[x]) - qGreen(b[x])) <= tolerance
                && std::abs(qBlue(a[x]) - qBlue(b[x])) <= tolerance && std::abs(qAlpha(a[x]) - qAlpha(b[x])) <= tolerance;
            if (!same && mismatches++ == 0) first = QPoint(x, y);
        }
    }
    if (mismatches == 0) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << name.toStdString() << ": " << mismatches << " pixels differ, first at ("
                                         << first.x() << ", " << first.y() << ")";
}

} // namespace kvtest
