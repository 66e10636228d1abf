#pragma once
// The main window of an opened project, with its view model as data context for as long as it is open.
#include <QObject>
#include <QQuickWindow>
#include <QString>
#include <QVariant>
#include <QVariantMap>
#include <memory>

class QQmlEngine;

namespace kv {

class App;
class HotkeyAppearanceWindow;
class HotkeysWindow;
class ITimerFactory;
class MainWindowKeys;
class MainWindowViewModel;

// Creates one of the module's windows, not yet shown; throws std::runtime_error when it cannot be built.
std::unique_ptr<QQuickWindow> CreateAppWindow(QQmlEngine& engine, const QString& file, const QVariantMap& properties);

class MainWindow : public QObject {
    Q_OBJECT

public:
    // Deleted when its window closes; the show then ends (MainWindowViewModel::Shutdown). The
    // volume keys' repeat runs on the given timers (Qt timers when none).
    MainWindow(App& app, std::shared_ptr<MainWindowViewModel> viewModel, ITimerFactory* keyTimers = nullptr);
    ~MainWindow() override;

    QQuickWindow* Window() const { return window_.get(); }
    MainWindowViewModel* ViewModel() const { return viewModel_.get(); }
    MainWindowKeys* Keys() const { return keys_; }

    // A click and a double click on a sound-button cell or a super button.
    Q_INVOKABLE void OnButtonClick(QObject* button);
    Q_INVOKABLE void OnButtonDoubleTapped(QObject* button);
    // An entry of the Themes menu: applies the theme by its display name, then remembers it.
    Q_INVOKABLE void SelectTheme(const QString& themeName);

    // The global shortcuts window and a sound button's hotkey and appearance editor, each modal over
    // this window; the opened window's controller, which deletes itself when its window closes.
    Q_INVOKABLE kv::HotkeysWindow* OnHotkeysSettingsClick();
    Q_INVOKABLE kv::HotkeyAppearanceWindow* OnHotkeyAppearanceClick(QObject* button);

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

signals:
    void unsavedChangesDialogRequested();
    void saveAsRequested();

private:
    // Saves to the path; only a successful save closes the window.
    void SaveAndClose(const QString& path);

    App& app_;
    std::shared_ptr<MainWindowViewModel> viewModel_;
    std::unique_ptr<QQuickWindow> window_;
    // Owned by the window.
    MainWindowKeys* keys_ = nullptr;
};

} // namespace kv
