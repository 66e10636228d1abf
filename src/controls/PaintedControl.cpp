/*
 * Supplies a painted control with its engine, clock, culture and executor, each falling back on
 * its own when services_ is unset or lacks that one. Attached services found during QML creation
 * pass through SetServices like those handed over directly, so ServicesChanged runs for both.
 */
#include "controls/PaintedControl.h"

#include "controls/AttachedServices.h"

namespace kv {

void PaintedControl::SetServices(const UiServices& services)
{
    services_ = services;
    ServicesChanged();
}

IAudioEngineFacade& PaintedControl::Engine() const
{
    return services_ && services_->Engine ? *services_->Engine : NoAudioEngine();
}

const IClock& PaintedControl::Clock() const
{
    return services_ && services_->Runtime.Clock ? *services_->Runtime.Clock : *ViewModelRuntime::System().Clock;
}

QLocale PaintedControl::Culture() const
{
    return services_ && services_->Culture ? services_->Culture->Locale() : QLocale::system();
}

IExecutor& PaintedControl::Executor() const
{
    return services_ && services_->Runtime.Executor ? *services_->Runtime.Executor : *ViewModelRuntime::System().Executor;
}

void PaintedControl::classBegin()
{
    QQuickPaintedItem::classBegin();
    FindAttachedServices();
}

void PaintedControl::componentComplete()
{
    QQuickPaintedItem::componentComplete();
    // A second try for when classBegin() found nothing; once services are held it returns at once.
    FindAttachedServices();
}

// Once, as soon as the creating engine is known; services handed over directly stay.
void PaintedControl::FindAttachedServices()
{
    if (services_) return;
    if (const UiServices* attached = AttachedUiServices(this)) SetServices(*attached);
}

} // namespace kv
