/*
 * Turns a channel's level into what the meter shows, holding no state beyond the needle its caller
 * passes in. A level becomes decibels, then an angle on one of two scales, which can serve as the
 * target of the spring step. The remaining functions derive the readout, the clock-driven effects
 * and the geometry from plain numbers.
 */
#include "controls/VuMeterMath.h"

#include "viewmodels/seams/Culture.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace kv::vu {

namespace {

constexpr double kDegrees = 180.0 / std::numbers::pi;

template <std::size_t N>
double Interpolate(const std::array<DbAngle, N>& table, double db)
{
    if (db <= table.front().Db) return table.front().Angle;
    if (db >= table.back().Db) return table.back().Angle;
    for (std::size_t i = 0; i + 1 < N; ++i) {
        const DbAngle& a = table[i];
        const DbAngle& b = table[i + 1];
        // On the standard scale -15 dB lies halfway from -20 to -10, giving -60 + 24.3 * 0.5 =
        // -47.85 degrees.
        if (a.Db <= db && db <= b.Db) return a.Angle + (b.Angle - a.Angle) * (db - a.Db) / (b.Db - a.Db);
    }
    // Reached only by NaN, which fails each comparison above.
    return table.front().Angle;
}

} // namespace

bool IsMasterChannel(const QString& name)
{
    static const QString master = QStringLiteral("master");
    if (name.size() != master.size()) return false;
    for (qsizetype i = 0; i < name.size(); ++i) {
        QChar c = name[i];
        if (c >= QLatin1Char('A') && c <= QLatin1Char('Z')) c = QChar(c.unicode() + 32);
        if (c != master[i]) return false;
    }
    return true;
}

bool UsesMasterScale(const QString& name, bool modernOrMechaLook) { return modernOrMechaLook && IsMasterChannel(name); }

bool NameContains(const QString& name, const QString& part, const QLocale& culture)
{
    // Only the name is lower-cased, so `part` must already be in lower case.
    return culture.toLower(name).contains(part);
}

bool IsCompensatedChannel(const QString& name, const QLocale& culture)
{
    const QString lower = culture.toLower(name);
    return lower.contains(QLatin1String("out")) || lower.contains(QLatin1String("master"));
}

double GetCompensatedDb(double value, bool compensated)
{
    double v = value;
    // The power scales the decibels by 0.45: a level of 0.1 reads -9 dB instead of -20.
    if (compensated && v > 0) v = std::pow(v, 0.45);
    return v > 0.0001 ? 20.0 * std::log10(v) : -60.0;
}

double MapDbToAngle(double db, bool master)
{
    if (std::isnan(db)) return master ? MasterDbAnglePoints.front().Angle : DbAnglePoints.front().Angle;
    return master ? Interpolate(MasterDbAnglePoints, db) : Interpolate(DbAnglePoints, db);
}

void StepNeedle(NeedleState& needle, double dt, double target, double stiffness, double damping)
{
    if (dt > kMaxStepSeconds) dt = kMaxStepSeconds;
    // Written as a negation so that a NaN step is skipped too.
    if (!(dt > 0)) return;
    // From rest at -60 with target 0, stiffness 150 and dt 0.01, the velocity becomes 90 and the
    // angle -59.1.
    needle.Velocity += (stiffness * (target - needle.Angle) - damping * needle.Velocity) * dt;
    needle.Angle += needle.Velocity * dt;
    needle.Angle = std::clamp(needle.Angle, -kNeedleClamp, kNeedleClamp);
}

bool NeedleAtRest(const NeedleState& needle, double target)
{
    // Both tests are needed: a swinging needle crosses its target at speed and stands still at its
    // turning points.
    return std::abs(needle.Angle - target) < 0.01 && std::abs(needle.Velocity) < 0.01;
}

bool LookFollowsClock(bool modern, bool mecha, bool master, bool lit, double value)
{
    if (!lit) return false;
    if (mecha) return master || IsHot(value);
    return modern && master;
}

QString ReadoutText(double db, const QLocale& culture)
{
    QString value;
    if (db <= -55) {
        value = QStringLiteral("-\u221E");
    } else {
        value = CultureFixedDecimal(db, 0, culture);
        const QString minus = QString::fromStdString(CultureNumberSymbols(culture).NegativeSign);
        // Rounding can drop the sign, as for -0.3; the check avoids doubling one that is there.
        if (db < 0 && !value.startsWith(minus)) value.prepend(minus);
    }
    return QStringLiteral("\u2014 ") + value + QStringLiteral(" \u2014");
}

double ProjectedThetaMax(double innerRadius, double drop, double sweep)
{
    const double s = sweep / kDegrees;
    // For a height of 100 the modern look has radius 98.5, drop 19 and sweep 46, which gives about
    // 55.1 degrees.
    return std::atan2(innerRadius * std::sin(s), innerRadius * std::cos(s) - drop) * kDegrees;
}

double ModernThetaMax(double height) { return ProjectedThetaMax(1.08 * height - 9.5, 0.19 * height, 46); }

double MechaThetaMax(double height) { return ProjectedThetaMax(1.08 * height - 9.5, 0.25 * height, 36); }

bool ProjectedNeedleTip(QPointF visiblePivot, double innerRadius, double drop, double theta, QPointF* tip)
{
    if (!(innerRadius > drop + 1)) return false;
    const double t = theta / kDegrees;
    const double s = std::sin(t), c = std::cos(t);
    // Distance along the ray from the visible pivot to the circle: radius 10, drop 6 and theta 90
    // give 8, so the tip lies 7 to the right.
    const double length = std::sqrt(innerRadius * innerRadius - drop * drop * s * s) - drop * c;
    *tip = visiblePivot + (length - 1) * QPointF(s, -c);
    return true;
}

bool IsHot(double value) { return value > kHotLevel; }

double MechaPulse(bool hot, double utcSeconds) { return hot ? 0.58 + 0.42 * std::abs(std::sin(12 * utcSeconds)) : 1.0; }

double MechaBarLevel(double value, bool lit, double utcSeconds, int column)
{
    const double level = value > 0.001 ? std::log10(value + 0.1) + 1 : 0.05;
    // The column number shifts both phases, so neighbouring bars move out of step.
    double wave = 0.2 + 0.8 * std::abs(std::sin(6.5 * utcSeconds + 0.75 * column) * std::cos(2.8 * utcSeconds + 0.45 * column));
    // At full scale this leaves about one segment, which the clamp lifts to 2, so unlit bars stand
    // still.
    if (!lit) wave *= 0.05;
    const double n = wave * (0.7 * level + 0.3) * 20;
    // NaN is tested first because clamp would pass it through.
    return std::isnan(n) ? 2.0 : std::clamp(n, 2.0, 20.0);
}

// Derived from the position, so a screw keeps its slot on every repaint: (10, 10) gives 460 - 360
// = 100.
double ScrewSlotAngle(double x, double y) { return std::fmod(17 * x + 29 * y, 360.0); }

bool IsOnLamp(QPointF point, QSizeF size)
{
    const double w = size.width(), h = size.height();
    if (!(w > 0) || !(h > 0)) return false;
    const double dx = point.x() - (0.94 * w - 2.5), dy = point.y() - (0.09 * h + 2.5);
    const double radius = 2.5 * 0.035 * h;
    return std::sqrt(dx * dx + dy * dy) <= radius;
}

} // namespace kv::vu
