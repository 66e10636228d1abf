#pragma once
// The main window of an opened project, with its view model as data context for as long as it is open.
#include "app/SoundGridController.h"

#include <QObject>
#include <QQuickWindow>
#include <QList>
#include <QString>
#include <QUrl>
#include <QVariant>
#include <QVariantList>
#include <QVariantMap>
#include <functional>
#include <memory>

class QQmlEngine;
class QQuickItem;

namespace kv {

class App;
class EqualizerWindow;
class AudioEditorLoader;
class AudioEditorWindow;
class HotkeyAppearanceWindow;
class HotkeysWindow;
class LibraryManagerWindow;
class ITimerFactory;
class MainWindowKeys;
class MainWindowCommands;
class MainWindowViewModel;
class QmlMainWindowShell;
class SearchWindow;
class SoundButtonViewModel;

// Creates one of the module's windows, not yet shown; throws std::runtime_error when it cannot be built.
std::unique_ptr<QQuickWindow> CreateAppWindow(QQmlEngine& engine, const QString& file, const QVariantMap& properties);

class MainWindow : public QObject {
    Q_OBJECT
    // The menu, context-menu and page-drag handlers, and the window side they reach.
    Q_PROPERTY(QObject* Commands READ CommandsObject CONSTANT)
    Q_PROPERTY(QObject* Shell READ ShellObject CONSTANT)
    // The window code of the sound grid and its drag overlay.
    Q_PROPERTY(kv::SoundGridController* SoundGrid READ SoundGrid CONSTANT)

public:
    // Deleted when its window closes; the show then ends (MainWindowViewModel::Shutdown). The
    // volume keys' repeat runs on the given timers (Qt timers when none).
    MainWindow(App& app, std::shared_ptr<MainWindowViewModel> viewModel, ITimerFactory* keyTimers = nullptr);
    ~MainWindow() override;

    QQuickWindow* Window() const { return window_.get(); }
    MainWindowViewModel* ViewModel() const { return viewModel_.get(); }
    MainWindowKeys* Keys() const { return keys_; }
    MainWindowCommands* Commands() const { return commands_; }
    QObject* CommandsObject() const;
    QObject* ShellObject() const;
    SoundGridController* SoundGrid() const { return soundGrid_; }

    // A click and a double click on a sound-button cell or a super button.
    Q_INVOKABLE void OnButtonClick(QObject* button);
    Q_INVOKABLE void OnButtonDoubleTapped(QObject* button);
    // Files dragged from outside over a sound cell or super cell: whether the cell takes them (a local
    // audio file first, a button that is not locked); and their drop, which loads the first file.
    Q_INVOKABLE bool OnButtonDragOver(QObject* button, const QList<QUrl>& urls) const;
    Q_INVOKABLE bool OnButtonDrop(QObject* button, const QList<QUrl>& urls);
    // A key pressed in a cue group's title or note box: Enter or Escape ends the editing (the keyboard
    // focus goes, the text is already in the group) and is taken; other keys pass on (false).
    Q_INVOKABLE bool OnTextBoxKeyDown(int key);
    // A press on the now-playing title: the playing cue's page is selected at once and its cell is brought
    // into view after the page's layout; nothing when no cue plays.
    Q_INVOKABLE void OnNowPlayingTitlePointerPressed();
    // An entry of the Themes menu: applies the theme by its display name, then remembers it.
    Q_INVOKABLE void SelectTheme(const QString& themeName);

    // The global shortcuts window and a sound button's hotkey and appearance editor, each modal over
    // this window; the opened window's controller, which deletes itself when its window closes.
    Q_INVOKABLE kv::HotkeysWindow* OnHotkeysSettingsClick();
    Q_INVOKABLE kv::HotkeyAppearanceWindow* OnHotkeyAppearanceClick(QObject* button);

    // The search window, modal over this one and not waited for: for the show's search command, and
    // for a sound button's menu entry, which makes that button the one an inserted file goes to.
    kv::SearchWindow* OpenSearchWindow(SoundButtonViewModel* target);
    Q_INVOKABLE kv::SearchWindow* OnSearchMediaClick(QObject* button);
    // The cue editor for a button, modal over `owner`; `closed` runs once it has closed. The search
    // window opens the editor through this.
    void OpenAudioEditorOver(SoundButtonViewModel* button, QWindow* owner, std::function<void()> closed);

    // The window's closing notification; true lets it close. A show with unsaved changes holds the
    // close and asks first (unsavedChangesDialogRequested).
    Q_INVOKABLE bool OnClosing();
    // The unsaved-changes dialog's answer: "Save", "DontSave", or anything else to keep the window open.
    Q_INVOKABLE void OnUnsavedChangesAnswer(const QString& answer);
    // The save-as picker's result in the closing flow: the chosen file (URL or path), or none when cancelled.
    Q_INVOKABLE void OnSaveAsChosen(const QVariant& file);

    // Title, Message, Save, DontSave and Cancel texts of the unsaved-changes dialog, in the interface
    // language of the moment.
    Q_INVOKABLE QVariantMap UnsavedChangesTexts() const;
    // Title and message of the dialog after a save to the path failed, in the interface language.
    static QVariantMap SaveFailedTexts(const QString& path);

    // The window's width changed: the dashboard's compact flags follow it.
    Q_INVOKABLE void OnWindowSizeChanged(double width);
    // A press on the title bar's free surface: `under` is the item under the pointer (a menu there keeps
    // the press), a left double press maximises or restores, anything else moves the window.
    Q_INVOKABLE void OnTitleBarPointerPressed(QQuickItem* under, bool leftButtonDown, int clickCount);
    Q_INVOKABLE void ToggleMaximized();
    // The Themes menu: one {name, key} per theme, name the theme's display name, key its menu text key.
    Q_INVOKABLE QVariantList ThemeMenuEntries() const;
    // The about window, modal to this one and not waited for.
    Q_INVOKABLE void OnAboutClick();
    // A new master equaliser window each time, modal to this one, not waited for.
    Q_INVOKABLE kv::EqualizerWindow* OnEqualizerClick();
    // The audio and sync settings windows, modal over this one, not waited for.
    Q_INVOKABLE void OnAudioSettingsClick();
    Q_INVOKABLE void OnSyncSettingsClick();
    // The library manager with a new view model over this show, modal over this window, not waited for.
    LibraryManagerWindow* OnWaveformLibraryClick();
    // The cue editor of a sound button, modal over `owner` (this window when none) and not waited for.
    // The file is measured off the UI thread first; `opened` gets the window once it shows (its `closed`
    // signal then tells the opener). An open asked for while another is being prepared is ignored, and
    // so is one whose button or owner is gone by the time the editor is ready.
    void OnAudioEditorClick(SoundButtonViewModel* button, QWindow* owner = nullptr,
                            std::function<void(AudioEditorWindow*)> opened = {});
    // A toast at the window's bottom right; kind "Information", "Success", "Warning" or "Error".
    Q_INVOKABLE void ShowToast(const QString& title, const QString& message, const QString& kind, int durationMs);
    // The settings database refused a write (full disk, read-only or damaged file): an error toast that
    // stays until clicked, with the database's own message.
    void ShowSettingsWriteFailure(const QString& message);

signals:
    void unsavedChangesDialogRequested();
    void saveAsRequested();
    // A save of the closing flow failed; the dialog shows the texts and the show stays changed.
    void saveFailed(const QString& title, const QString& message);
    void warningRequested(const QString& title, const QString& message);
    void toastRequested(const QString& title, const QString& message, const QString& kind, int durationMs);
    // The unsaved-changes question asked before New or Open has its answer: the dialog goes.
    void unsavedChangesDialogDone();

private:
    // Saves to the path; only a successful save closes the window, a failed one says why.
    void SaveAndClose(const QString& path);
    // Runs a change the window's size or state makes, leaving a saved show saved.
    void KeepDirtyState(const std::function<void()>& layoutChange);
    // First shown: the layout flags from the window, then the update check.
    void OnOpened();
    // Opens the search window when the show asks for it.
    void OnSearchRequested();
    // The update check, started when the window opens and not waited for.
    void StartUpdateCheck();

    App& app_;
    std::shared_ptr<MainWindowViewModel> viewModel_;
    QmlMainWindowShell* shell_ = nullptr;
    MainWindowCommands* commands_ = nullptr;
    // The unsaved-changes question of New or Open waiting for its answer, else 0 (the closing flow's).
    int pendingQuestion_ = 0;
    SoundGridController* soundGrid_ = nullptr;
    // Prepares the cue editors opened from this window; made on first use.
    AudioEditorLoader* editorLoader_ = nullptr;
    std::unique_ptr<QQuickWindow> window_;
    // Owned by the window.
    MainWindowKeys* keys_ = nullptr;
    bool opened_ = false;
};

} // namespace kv
