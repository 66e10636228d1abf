#pragma once
// The main window of an opened project, with its view model as data context for as long as it is open.
#include "app/SoundGridController.h"

#include <QObject>
#include <QQuickWindow>
#include <QList>
#include <QString>
#include <QUrl>
#include <QVariant>
#include <QVariantMap>
#include <memory>

class QQmlEngine;

namespace kv {

class App;
class MainWindowViewModel;

// Creates one of the module's windows, not yet shown; throws std::runtime_error when it cannot be built.
std::unique_ptr<QQuickWindow> CreateAppWindow(QQmlEngine& engine, const QString& file, const QVariantMap& properties);

class MainWindow : public QObject {
    Q_OBJECT
    // The window code of the sound grid and its drag overlay.
    Q_PROPERTY(kv::SoundGridController* SoundGrid READ SoundGrid CONSTANT)

public:
    // Deleted when its window closes; the show then ends (MainWindowViewModel::Shutdown).
    MainWindow(App& app, std::shared_ptr<MainWindowViewModel> viewModel);
    ~MainWindow() override;

    QQuickWindow* Window() const { return window_.get(); }
    MainWindowViewModel* ViewModel() const { return viewModel_.get(); }
    SoundGridController* SoundGrid() const { return soundGrid_; }

    // A click and a double click on a sound-button cell or a super button.
    Q_INVOKABLE void OnButtonClick(QObject* button);
    Q_INVOKABLE void OnButtonDoubleTapped(QObject* button);
    // Files dragged from outside over a sound cell or super cell: whether the cell takes them (a local
    // audio file first, a button that is not locked); and their drop, which loads the first file.
    Q_INVOKABLE bool OnButtonDragOver(QObject* button, const QList<QUrl>& urls) const;
    Q_INVOKABLE bool OnButtonDrop(QObject* button, const QList<QUrl>& urls);
    // An entry of the Themes menu: applies the theme by its display name, then remembers it.
    Q_INVOKABLE void SelectTheme(const QString& themeName);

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
    SoundGridController* soundGrid_ = nullptr;
    std::unique_ptr<QQuickWindow> window_;
};

} // namespace kv
