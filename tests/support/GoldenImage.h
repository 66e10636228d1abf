#pragma once
// Compares a drawing with a small reference PNG under tests/data/goldens, channel by channel within a
// tolerance (antialiasing and font hinting move edges by a little). A missing reference fails the test;
// with KORVALINDE_UPDATE_GOLDENS=1 it is written instead, and a mismatching one rewritten.
#include <QDir>
#include <QImage>
#include <QString>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>

#ifndef KV_GOLDEN_DIR
#error "KV_GOLDEN_DIR must name the reference image folder"
#endif

namespace kvtest {

inline bool UpdatingGoldens() { return qEnvironmentVariable("KORVALINDE_UPDATE_GOLDENS") == QLatin1String("1"); }

// Pixels whose largest channel difference exceeds `tolerance`; images of different sizes differ everywhere.
inline int DifferingPixels(const QImage& actual, const QImage& expected, int tolerance)
{
    if (actual.size() != expected.size()) return std::max(1, actual.width() * actual.height());
    const QImage a = actual.convertToFormat(QImage::Format_ARGB32);
    const QImage e = expected.convertToFormat(QImage::Format_ARGB32);
    int count = 0;
    for (int y = 0; y < a.height(); ++y) {
        for (int x = 0; x < a.width(); ++x) {
            const QRgb p = a.pixel(x, y), q = e.pixel(x, y);
            const int d = std::max({std::abs(qRed(p) - qRed(q)), std::abs(qGreen(p) - qGreen(q)), std::abs(qBlue(p) - qBlue(q)),
                                    std::abs(qAlpha(p) - qAlpha(q))});
            if (d > tolerance) ++count;
        }
    }
    return count;
}

// At most `allowedShare` of the pixels may pass the tolerance (text edges).
inline void ExpectMatchesGolden(const QImage& actual, const QString& name, int tolerance = 10, double allowedShare = 0.004)
{
    const QString path = QDir(QStringLiteral(KV_GOLDEN_DIR)).filePath(name + QStringLiteral(".png"));
    const QImage expected(path);
    const int differing = expected.isNull() ? -1 : DifferingPixels(actual, expected, tolerance);
    const int allowed = static_cast<int>(allowedShare * actual.width() * actual.height());
    if (UpdatingGoldens() && (differing < 0 || differing > allowed)) {
        QDir().mkpath(QStringLiteral(KV_GOLDEN_DIR));
        ASSERT_TRUE(actual.save(path)) << path.toStdString();
        return;
    }
    ASSERT_GE(differing, 0) << "no reference image " << path.toStdString() << " (run with KORVALINDE_UPDATE_GOLDENS=1)";
    EXPECT_LE(differing, allowed) << name.toStdString() << ": " << differing << " pixels differ";
}

} // namespace kvtest
