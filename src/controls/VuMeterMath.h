#pragma once
// The rules of the analog VU meter that are not drawing: which channel a name stands for, the level in
// decibels, the decibel-to-angle scales, the needle's spring, the readout text and the small geometry the
// looks and the lamp switch share. Pure functions; UI thread or any.
#include <QPointF>
#include <QLocale>
#include <QSizeF>
#include <QString>

#include <array>

namespace kv::vu {

struct DbAngle {
    double Db;
    double Angle;
};

// The standard scale, in ascending dB.
inline constexpr std::array<DbAngle, 11> DbAnglePoints{{{-20, -60},
                                                        {-10, -35.7},
                                                        {-7, -22.9},
                                                        {-5, -11.4},
                                                        {-3, 2.9},
                                                        {-2, 11.4},
                                                        {-1, 20},
                                                        {0, 28.6},
                                                        {1, 38.6},
                                                        {2, 48.6},
                                                        {3, 60}}};

// The master scale: it jumps from 0 dB to +3 dB.
inline constexpr std::array<DbAngle, 10> MasterDbAnglePoints{
    {{-20, -52}, {-15, -32}, {-10, -10}, {-7, 5}, {-5, 16}, {-3, 27}, {-2, 34}, {-1, 40}, {0, 46}, {3, 52}}};

// The unlabelled ticks of the classic scale; only the angles are drawn.
inline constexpr std::array<DbAngle, 12> MinorTickPoints{{{-17, -52.9},
                                                          {-14, -45.8},
                                                          {-12, -40.8},
                                                          {-8.5, -29.3},
                                                          {-6, -18.6},
                                                          {-4, -6.4},
                                                          {-2.5, 7.2},
                                                          {-1.5, 15.7},
                                                          {-0.5, 24.3},
                                                          {0.5, 33.6},
                                                          {1.5, 43.6},
                                                          {2.5, 54.3}}};

// The 0 dB angle of the standard scale, where the classic dial's red band starts.
inline constexpr double kZeroDbAngle = 28.6;
inline constexpr double kNeedleRestAngle = -60;
inline constexpr double kNeedleClamp = 68;
inline constexpr double kStiffness = 150;
inline constexpr double kDamping = 12;
inline constexpr double kMasterStiffness = 240;
inline constexpr double kMasterDamping = 8.5;
// A stalled UI thread is integrated as one step of this length.
inline constexpr double kMaxStepSeconds = 0.1;
// Levels above this (-3 dB of full scale) run the mecha look hot.
inline constexpr double kHotLevel = 0.7079;

// The name is "master" in any ASCII letter case: master scale and master spring.
bool IsMasterChannel(const QString& name);
// The master table spans the master arc (+-52 degrees) of the modern and mecha looks; the classic dial
// prints the standard scale under every needle, so a classic master follows that one and reads the same
// as the meters beside it.
bool UsesMasterScale(const QString& name, bool modernOrMechaLook);
// The name, lower-cased in the interface culture, contains "out" or "master": the level is lifted.
bool IsCompensatedChannel(const QString& name, const QLocale& culture);
// The name, lower-cased in the interface culture, contains `part`.
bool NameContains(const QString& name, const QString& part, const QLocale& culture);

// 20 log10 of the level (raised to 0.45 first on a compensated channel); -60 at or below 0.0001 and for NaN.
double GetCompensatedDb(double value, bool compensated);
// Linear between the table's points, clamped to its ends; NaN gives the first angle.
double MapDbToAngle(double db, bool master);

struct NeedleState {
    double Angle = kNeedleRestAngle;
    double Velocity = 0;
};

// One spring step of dt seconds towards `target` degrees: velocity first, then the angle with the new
// velocity; the angle is clamped to +-68 while the velocity is kept. dt is capped at 0.1 s; dt <= 0 skips.
void StepNeedle(NeedleState& needle, double dt, double target, double stiffness, double damping);
// The needle has settled on its target: within a hundredth of a degree and slower than a hundredth of a
// degree per second, far below what a frame can show.
bool NeedleAtRest(const NeedleState& needle, double target);
// Whether a look draws something that follows the wall clock and so moves with a still needle: the lit
// master's light bars (modern look) and bar display (mecha look), and a lit, hot mecha needle's throb.
bool LookFollowsClock(bool modern, bool mecha, bool master, bool lit, double value);

// "— value —": "-∞" at or below -55 dB, else the level without decimals in the interface culture, keeping
// the minus of a negative level that rounds to zero.
QString ReadoutText(double db, const QLocale& culture);

// The widest angle a projected needle may take before its tip would pass the inner arc's end: the direction
// from the visible pivot, `drop` above the arc's centre, to the arc's end at `sweep` degrees.
double ProjectedThetaMax(double innerRadius, double drop, double sweep);
// For the modern look (pivot 1.2 h, radius 1.08 h - 9.5, visible pivot 1.01 h, sweep 46) and the mecha look
// (pivot 1.26 h, sweep 36).
double ModernThetaMax(double height);
double MechaThetaMax(double height);
// The tip of a projected needle: from the visible pivot along theta, one pixel short of the inner circle
// about the true pivot. False (no needle) when the circle does not reach past the visible pivot.
bool ProjectedNeedleTip(QPointF visiblePivot, double innerRadius, double drop, double theta, QPointF* tip);

bool IsHot(double value);
// The throb of a hot mecha meter at UTC second t of the day; 1 when not hot.
double MechaPulse(bool hot, double utcSeconds);
// Segments of column i of the mecha master's bar display, 2..20.
double MechaBarLevel(double value, bool lit, double utcSeconds, int column);
// The slot of a mecha corner screw centred at (x, y), in degrees.
double ScrewSlotAngle(double x, double y);

// The classic dial's lamp, which is the backlight switch: a circle of radius 0.0875 h around
// (0.94 w - 2.5, 0.09 h + 2.5). Nothing is on it while the size is empty.
bool IsOnLamp(QPointF point, QSizeF size);

} // namespace kv::vu
