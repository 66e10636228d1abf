#pragma once
// The analog VU meter: one level as the needle of a spring-driven analog meter in one of three looks.
// The needle advances on a 16 ms precise timer that runs only while the meter is in a window, visible and
// something moves (the needle, or a lit look that follows the clock), so a hidden or resting face costs
// nothing; when shown again the needle continues from where it stopped. Any property change wakes it.
// A press toggles the backlight: anywhere on the modern look, only on the classic lamp otherwise.
// UI thread only; time and culture come from its services (PaintedControl).
#include "controls/AnalogVuMeterLooks.h"
#include "controls/PaintedControl.h"
#include "controls/ShownTicker.h"
#include "controls/VuMeterMath.h"

#include <QVariant>
#include <QtQml/qqmlregistration.h>

#include <chrono>
#include <memory>

class QTimer;

namespace kv {

class AnalogVuMeter : public PaintedControl {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(double Value READ Value WRITE SetValue NOTIFY valueChanged)
    Q_PROPERTY(bool IsModernStyle READ IsModernStyle WRITE SetIsModernStyle NOTIFY isModernStyleChanged)
    Q_PROPERTY(bool IsMechaDark READ IsMechaDark WRITE SetIsMechaDark NOTIFY isMechaDarkChanged)
    Q_PROPERTY(bool IsCyberHud READ IsCyberHud WRITE SetIsCyberHud NOTIFY isCyberHudChanged)
    Q_PROPERTY(QString ChannelName READ ChannelName WRITE SetChannelName NOTIFY channelNameChanged)
    Q_PROPERTY(bool PeakOn READ PeakOn WRITE SetPeakOn NOTIFY peakOnChanged)
    Q_PROPERTY(bool IsBacklightOn READ IsBacklightOn WRITE SetIsBacklightOn NOTIFY isBacklightOnChanged)
    // The theme's VU border (a colour or gradient), used by the classic frame when it is a brush.
    Q_PROPERTY(QVariant themeBorderBrush READ ThemeBorderBrush WRITE SetThemeBorderBrush NOTIFY themeBorderBrushChanged)

public:
    explicit AnalogVuMeter(QQuickItem* parent = nullptr);
    ~AnalogVuMeter() override;

    static constexpr std::chrono::milliseconds kTickInterval{16};

    double Value() const { return input_.Value; }
    void SetValue(double value);
    bool IsModernStyle() const { return input_.IsModernStyle; }
    void SetIsModernStyle(bool on);
    bool IsMechaDark() const { return input_.IsMechaDark; }
    void SetIsMechaDark(bool on);
    bool IsCyberHud() const { return input_.IsCyberHud; }
    void SetIsCyberHud(bool on);
    QString ChannelName() const { return input_.ChannelName; }
    void SetChannelName(const QString& name);
    bool PeakOn() const { return input_.PeakOn; }
    void SetPeakOn(bool on);
    bool IsBacklightOn() const { return input_.IsBacklightOn; }
    void SetIsBacklightOn(bool on);
    QVariant ThemeBorderBrush() const { return themeBorderBrush_; }
    void SetThemeBorderBrush(const QVariant& brush);

    // The spring of every channel but the master.
    double Stiffness() const { return stiffness_; }
    void SetStiffness(double stiffness) { stiffness_ = stiffness; }
    double Damping() const { return damping_; }
    void SetDamping(double damping) { damping_ = damping; }

    double CurrentAngle() const { return needle_.Angle; }
    double Velocity() const { return needle_.Velocity; }
    bool IsButtonHovered() const { return isButtonHovered_; }
    // The animation timer, while the meter is in a window and visible; it runs while something moves.
    const QTimer* Timer() const { return ticker_.Timer(); }
    bool IsTicking() const { return ticker_.IsRunning(); }
    // Something may move: the timer runs again while the meter is shown.
    void WakeNeedle();

    bool IsMasterChannel() const { return vu::IsMasterChannel(input_.ChannelName); }
    double GetCompensatedDb() const;
    double MapDbToAngle(double db) const
    {
        return vu::MapDbToAngle(db, vu::UsesMasterScale(input_.ChannelName, input_.IsModernStyle || input_.IsMechaDark));
    }
    // One needle step over the time since the last one (the timer's tick, without the redraw).
    void UpdatePhysics();
    bool IsOnLampSwitch(QPointF point) const { return vu::IsOnLamp(point, QSizeF(width(), height())); }

    // What the next paint draws.
    AnalogVuMeterInput PaintInput() const;
    void paint(QPainter* painter) override;

signals:
    void valueChanged();
    void isModernStyleChanged();
    void isMechaDarkChanged();
    void isCyberHudChanged();
    void channelNameChanged();
    void peakOnChanged();
    void isBacklightOnChanged();
    void themeBorderBrushChanged();

protected:
    void itemChange(ItemChange change, const ItemChangeData& value) override;
    void mousePressEvent(QMouseEvent* event) override;
    void hoverEnterEvent(QHoverEvent* event) override;
    void hoverMoveEvent(QHoverEvent* event) override;
    void hoverLeaveEvent(QHoverEvent* event) override;
    void ServicesChanged() override;

private:
    void UpdateHover(QPointF position);
    void Tick();
    std::chrono::nanoseconds Now() const;

    AnalogVuMeterInput input_;
    QVariant themeBorderBrush_;
    double stiffness_ = vu::kStiffness;
    double damping_ = vu::kDamping;
    vu::NeedleState needle_;
    std::chrono::nanoseconds lastUpdateTime_{};
    bool isButtonHovered_ = false;
    // The first step after showing covers only the time since then.
    ShownTicker ticker_{this, static_cast<int>(kTickInterval.count()), [this] { Tick(); },
                        [this] { lastUpdateTime_ = Now(); }, Qt::PreciseTimer};
};

} // namespace kv
