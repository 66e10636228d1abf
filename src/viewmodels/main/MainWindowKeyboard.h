#pragma once
// The operator's keys in the main window: Space plays the cued cue or stops everything, held
// volume combinations ride the broadcast volume, the global hotkey map fires its actions and a
// bare key fires the button carrying it. The window feeds the three phases: the tunnel (before the
// focused control), the bubble (keys no control took) and the key release; it skips them all while
// a text input has the focus. UI thread only.
#include "core/projectfile/HotkeyMap.h"
#include "viewmodels/seams/Runtime.h"

#include <QPointer>
#include <QString>
#include <Qt>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>

namespace kv {

class ISettingsStore;
class MainWindowViewModel;

struct KeyPress {
    int Key = 0;
    Qt::KeyboardModifiers Modifiers;
    // The X keysym (tells the left and right modifier keys apart); 0 when unknown.
    quint32 NativeVirtualKey = 0;
    // A press the keyboard repeats while the key is held (X11 also repeats the release).
    bool IsAutoRepeat = false;
};

class MainWindowKeyboard {
public:
    static constexpr std::chrono::milliseconds VolumeStepInterval{50};

    // The timer runs on the context object's thread and dies with it.
    MainWindowKeyboard(MainWindowViewModel& viewModel, ISettingsStore& settings, ITimerFactory& timers,
                       QObject* timerContext);
    ~MainWindowKeyboard();

    // Opens the library manager for the "OpenLibrary" action; nothing when unset.
    std::function<void()> OpenLibrary;

    // Each returns true when the key is consumed.
    bool OnWindowKeyDownPreview(const KeyPress& key);
    bool OnWindowKeyUpPreview(const KeyPress& key);
    bool OnKeyDown(const KeyPress& key);
    // The window lost activation: no key is held any more as far as the show knows.
    void OnDeactivated();

    void ExecuteGlobalHotkeyAction(const QString& actionId);
    void StepVolume();

    bool IsVolumeUpPressed() const { return isVolumeUpPressed_; }
    bool IsVolumeDownPressed() const { return isVolumeDownPressed_; }
    bool IsVolumeTimerRunning() const { return volumeStepTimer_ && volumeStepTimer_->IsActive(); }

private:
    void StopVolumeTimer();
    // The map for the press being handled: read once per key event, shared by its two phases.
    HotkeyMap MapForBubble();

    QPointer<MainWindowViewModel> viewModel_;
    ISettingsStore& settings_;
    ITimerFactory& timers_;
    QPointer<QObject> timerContext_;
    std::unique_ptr<ITimer> volumeStepTimer_;
    std::optional<HotkeyMap> pressMap_;
    bool isVolumeUpPressed_ = false;
    bool isVolumeDownPressed_ = false;
};

} // namespace kv
