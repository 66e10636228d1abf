#pragma once
// What the main window's commands ask of the window around them: pickers, prompts, toasts, the
// unsaved-changes question and the tool windows. The window answers through the callbacks, later
// (a modal picker or prompt) or at once; tests answer them by hand.
#include <QString>
#include <QStringList>

#include <functional>

class QObject;

namespace kv {

class SoundButtonViewModel;

struct FilePickerRequest {
    enum class Mode { OpenFile, OpenFiles, SaveFile };
    Mode PickerMode = Mode::OpenFile;
    QString Title;
    QString FilterName;
    QStringList Patterns; // "*.kvs", ...
    QString DefaultSuffix;
};

struct ToastRequest {
    enum class Kind { Success, Error };
    Kind ToastKind = Kind::Success;
    QString Title;
    QString Message;
    int DurationMs = 0;
};

// A question before something that cannot be undone: the accepting button does it, Cancel (the default,
// also for Enter, Escape and closing the dialog) does nothing.
struct ConfirmRequest {
    QString Title;
    QString Message;
    QString AcceptText;
    QString CancelText;
};

// The windows the main window opens as modal dialogs of its own.
enum class DialogWindow {
    AudioSettings,
    Hotkeys,
    SyncSettings,
    WaveformLibrary,
    About,
    Equalizer,
    AudioEditor,
    HotkeyAppearance,
    SearchMedia,
    SelectIcon,
};

class IMainWindowShell {
public:
    virtual ~IMainWindowShell() = default;
    // Local paths of the chosen files, in the picker's order; none when cancelled.
    using PickerAnswer = std::function<void(const QStringList& paths)>;
    using PromptAnswer = std::function<void(bool ok, const QString& result)>;
    // "Save", "DontSave" or "Cancel".
    using UnsavedAnswer = std::function<void(const QString& answer)>;
    using ConfirmAnswer = std::function<void(bool accepted)>;

    virtual void PickFiles(const FilePickerRequest& request, PickerAnswer answer) = 0;
    virtual void Prompt(const QString& title, const QString& prompt, const QString& defaultText, PromptAnswer answer) = 0;
    virtual void ShowToast(const ToastRequest& toast) = 0;
    virtual void AskUnsavedChanges(UnsavedAnswer answer) = 0;
    virtual void Confirm(const ConfirmRequest& request, ConfirmAnswer answer) = 0;
    // A window that does not exist yet cannot be opened; its menu entry stays disabled.
    virtual bool CanOpen(DialogWindow window) const = 0;
    // The target is the sound button or group the window is for, else nothing.
    virtual void Open(DialogWindow window, QObject* target) = 0;
    // Puts the sound of a file on a button, as a file dropped on it would.
    virtual void LoadSoundIntoViewModel(SoundButtonViewModel* button, const QString& path) = 0;
    // Closes the window through its closing flow.
    virtual void CloseWindow() = 0;
};

} // namespace kv
