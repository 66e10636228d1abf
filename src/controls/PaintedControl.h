#pragma once
// The base of the painted controls that reach outside themselves: the audio engine, the clock and the
// culture they draw from are those of the services attached to the QML engine that created them, found
// once as QML begins the control. A control made without an engine (built directly, as in a unit test)
// is handed its services with SetServices; until it has any it is inert: an engine that plays nothing
// (silence), the system's steady clock, the system's culture and Qt's global thread pool for work.
#include "viewmodels/seams/UiServices.h"

#include <QLocale>
#include <QQuickPaintedItem>
#include <QtQml/qqmlregistration.h>

#include <optional>

namespace kv {

class PaintedControl : public QQuickPaintedItem {
    Q_OBJECT
    QML_ANONYMOUS

public:
    explicit PaintedControl(QQuickItem* parent = nullptr) : QQuickPaintedItem(parent) {}

    // Replaces the services found or handed before; the objects behind them outlive the control.
    void SetServices(const UiServices& services);
    bool HasServices() const { return services_.has_value(); }

    IAudioEngineFacade& Engine() const;
    const IClock& Clock() const;
    QLocale Culture() const;
    IExecutor& Executor() const;

protected:
    void classBegin() override;
    void componentComplete() override;
    // The services have just been found or handed over: what was read from the clock before may
    // belong to another clock.
    virtual void ServicesChanged() {}

private:
    void FindAttachedServices();

    std::optional<UiServices> services_;
};

} // namespace kv
