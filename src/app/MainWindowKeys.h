#pragma once
// Routes the main window's key and pointer events to MainWindowKeyboard: an event filter on the
// window sees every key before the focused control (tunnel); one on the root item sees the keys
// no control accepted (bubble). While a text input has the focus, no key reaches the show. A
// press that no control takes clears the keyboard focus, so keys reach the show again after
// editing. That press is seen by the window before any item, so a surface that takes every press
// for itself (the scrolling sound grid) releases the focus too. UI thread only.
#include "viewmodels/main/MainWindowKeyboard.h"

#include <QObject>
#include <QPointer>
#include <QQuickItem>
#include <QQuickWindow>

namespace kv {

class ISettingsStore;
class ITimerFactory;
class MainWindowViewModel;

class MainWindowKeys : public QObject {
    Q_OBJECT
public:
    MainWindowKeys(QQuickWindow& window, MainWindowViewModel& viewModel, ISettingsStore& settings,
                   ITimerFactory& timers);
    ~MainWindowKeys() override;

    MainWindowKeyboard& Keyboard() { return keyboard_; }

    // Text fields and text areas keep every key for themselves.
    static bool IsTextInput(const QQuickItem* item);
    // The focused element becomes none.
    void ClearFocus();
    // A press anywhere in the window, before any item sees it: unless it lands on the focused control
    // or on an open popup, the focus is cleared.
    void OnGlobalPointerPressed(QPointF scenePos);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool TextInputHasFocus() const;

    QPointer<QQuickWindow> window_;
    MainWindowKeyboard keyboard_;
};

} // namespace kv
