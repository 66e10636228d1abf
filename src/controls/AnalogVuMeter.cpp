/*
 * Holds the state of a needle meter, animates the needle and handles its lamp switch. Property
 * setters go through Assign(), which stores the value, asks for a repaint and wakes ticker_. Each
 * Tick() moves the needle by the time elapsed and lets the ticker rest once nothing moves any
 * more. Painting works from a snapshot built by PaintInput(), so the drawing code never reads the
 * control itself.
 */
#include "controls/AnalogVuMeter.h"

#include "controls/BrushRectangle.h"
#include "controls/WholeFramePainting.h"

#include <QCursor>
#include <QHoverEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QQuickWindow>
#include <QTimer>

namespace kv {

AnalogVuMeter::AnalogVuMeter(QQuickItem* parent) : PaintedControl(parent)
{
    // Every button is accepted here so that presses arrive at all; mousePressEvent() then passes
    // on those it does not use.
    setAcceptedMouseButtons(Qt::AllButtons);
    setAcceptHoverEvents(true);
    // A look may draw beyond the control's rectangle (glows, bars); the frame around it decides what shows.
    setClip(false);
    lastUpdateTime_ = Now();
}

AnalogVuMeter::~AnalogVuMeter() = default;

std::chrono::nanoseconds AnalogVuMeter::Now() const { return Clock().SteadyNow(); }

// The next step counts from now on the new clock.
void AnalogVuMeter::ServicesChanged() { lastUpdateTime_ = Now(); }

namespace {
// An equal value stops here, without repaint or signal, which also ends binding loops that write
// the same value back. The field is stored before the signal so that handlers read the new value.
template <typename T, typename Signal>
void Assign(AnalogVuMeter* meter, T& field, const T& value, Signal signal)
{
    if (field == value) return;
    field = value;
    meter->update();
    meter->WakeNeedle();
    emit(meter->*signal)();
}
} // namespace

void AnalogVuMeter::SetValue(double value)
{
    // NaN never equals itself: keep one NaN from re-announcing.
    if (std::isnan(value) && std::isnan(input_.Value)) return;
    Assign(this, input_.Value, value, &AnalogVuMeter::valueChanged);
}
void AnalogVuMeter::SetIsModernStyle(bool on)
{
    Assign(this, input_.IsModernStyle, on, &AnalogVuMeter::isModernStyleChanged);
    // In the modern style the hand cursor covers the whole control, so it has to go when that
    // style is switched off.
    if (!on) unsetCursor();
}
void AnalogVuMeter::SetIsMechaDark(bool on) { Assign(this, input_.IsMechaDark, on, &AnalogVuMeter::isMechaDarkChanged); }
void AnalogVuMeter::SetIsCyberHud(bool on) { Assign(this, input_.IsCyberHud, on, &AnalogVuMeter::isCyberHudChanged); }
void AnalogVuMeter::SetChannelName(const QString& name) { Assign(this, input_.ChannelName, name, &AnalogVuMeter::channelNameChanged); }
void AnalogVuMeter::SetPeakOn(bool on) { Assign(this, input_.PeakOn, on, &AnalogVuMeter::peakOnChanged); }
void AnalogVuMeter::SetIsBacklightOn(bool on) { Assign(this, input_.IsBacklightOn, on, &AnalogVuMeter::isBacklightOnChanged); }
void AnalogVuMeter::SetThemeBorderBrush(const QVariant& brush) { Assign(this, themeBorderBrush_, brush, &AnalogVuMeter::themeBorderBrushChanged); }

double AnalogVuMeter::GetCompensatedDb() const
{
    return vu::GetCompensatedDb(input_.Value, vu::IsCompensatedChannel(input_.ChannelName, Culture()));
}

void AnalogVuMeter::UpdatePhysics()
{
    const std::chrono::nanoseconds now = Now();
    const double dt = std::chrono::duration<double>(now - lastUpdateTime_).count();
    lastUpdateTime_ = now;
    const bool master = IsMasterChannel();
    vu::StepNeedle(needle_, dt, MapDbToAngle(GetCompensatedDb()), master ? vu::kMasterStiffness : stiffness_,
                   master ? vu::kMasterDamping : damping_);
}

void AnalogVuMeter::Tick()
{
    UpdatePhysics();
    // Requested before the rest check, so the step that settles the needle is still painted.
    update();
    // Worked out afresh on each tick, since the value, channel name or culture may have changed
    // the angle to reach.
    const double target = MapDbToAngle(GetCompensatedDb());
    if (!vu::NeedleAtRest(needle_, target)) return;
    // Settled: the needle stays where it is drawn now, and only a look that follows the clock keeps the
    // timer running.
    needle_ = {target, 0};
    if (!vu::LookFollowsClock(input_.IsModernStyle, input_.IsMechaDark, IsMasterChannel(), input_.IsBacklightOn,
                              input_.Value))
        ticker_.Rest();
}

void AnalogVuMeter::WakeNeedle() { ticker_.Wake(); }

void AnalogVuMeter::itemChange(ItemChange change, const ItemChangeData& value)
{
    // The base class handles the change first, then the ticker gets the same notice.
    PaintedControl::itemChange(change, value);
    ticker_.ItemChanged(change, value);
}

void AnalogVuMeter::mousePressEvent(QMouseEvent* event)
{
    // The modern style has no separate switch: a press anywhere toggles the lamp. Otherwise only a
    // press on the switch does.
    if (input_.IsModernStyle || IsOnLampSwitch(event->position())) {
        SetIsBacklightOn(!input_.IsBacklightOn);
        event->accept();
        return;
    }
    // An ignored press goes on to the items underneath.
    event->ignore();
}

void AnalogVuMeter::hoverEnterEvent(QHoverEvent* event) { UpdateHover(event->position()); }

void AnalogVuMeter::hoverMoveEvent(QHoverEvent* event) { UpdateHover(event->position()); }

void AnalogVuMeter::UpdateHover(QPointF position)
{
    // Returns before the switch test, so isButtonHovered_ keeps its last value while this style is
    // on.
    if (input_.IsModernStyle) {
        setCursor(Qt::PointingHandCursor);
        return;
    }
    // Written as a negated comparison so that a NaN size is turned away along with zero and
    // negative ones.
    if (!(width() > 0) || !(height() > 0)) return;
    const bool over = IsOnLampSwitch(position);
    // Repaints only when the pointer crosses the edge of the switch, not on every move.
    if (over != isButtonHovered_) {
        isButtonHovered_ = over;
        update();
    }
    if (over)
        setCursor(Qt::PointingHandCursor);
    else
        unsetCursor();
}

void AnalogVuMeter::hoverLeaveEvent(QHoverEvent*)
{
    // Without a highlighted switch there is nothing to repaint.
    if (!isButtonHovered_) return;
    isButtonHovered_ = false;
    update();
}

// Copies the stored properties and adds what is known only at paint time: size, hover state,
// needle angle, time of day and culture.
AnalogVuMeterInput AnalogVuMeter::PaintInput() const
{
    AnalogVuMeterInput input = input_;
    input.Size = QSizeF(width(), height());
    input.IsButtonHovered = isButtonHovered_;
    input.CurrentAngle = needle_.Angle;
    input.UtcSeconds = Clock().UtcSecondsOfDay();
    input.Culture = Culture();
    const QBrush border = BrushRectangle::ToBrush(themeBorderBrush_, input.Size);
    // A theme value that yields no brush leaves the border brush already in the input.
    if (border.style() != Qt::NoBrush) input.BorderBrush = border;
    return input;
}

void AnalogVuMeter::paint(QPainter* painter)
{
    // Taken once before drawing, so the whole frame shows one needle angle and one time.
    const AnalogVuMeterInput input = PaintInput();
    paint::PaintWholeFrame(*painter, [&] { DrawAnalogVuMeter(*painter, input); });
}

} // namespace kv
