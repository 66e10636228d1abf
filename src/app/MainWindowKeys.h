#pragma once
// Routes the main window's key and pointer events to MainWindowKeyboard: an event filter on the
// window sees every key before the focused control (tunnel); one on the root item sees the keys
// no control accepted (bubble). While a text input has the focus, no key reaches the show. A
// press that no control takes clears the keyboard focus, so keys reach the show again after
// editing. UI thread only.
#include "viewmodels/MainWindowKeyboard.h"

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

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool TextInputHasFocus() const;

    QPointer<QQuickWindow> window_;
    MainWindowKeyboard keyboard_;
    QPointer<QQuickItem> pressCatcher_;
};

} // namespace kv
