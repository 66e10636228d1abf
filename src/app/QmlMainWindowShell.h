#pragma once
// The main window's side of its commands: pickers through the window's QML (Qt.labs.platform file
// dialogs), toasts, the unsaved-changes question, and the dialogs it owns. UI thread only.
#include "viewmodels/main/IMainWindowShell.h"

#include <QHash>
#include <QObject>
#include <QPointer>
#include <QQuickWindow>
#include <QVariant>
#include <QVariantMap>

namespace kv {

class App;

class QmlMainWindowShell : public QObject, public IMainWindowShell {
    Q_OBJECT

public:
    QmlMainWindowShell(App& app, QObject* parent = nullptr);

    // The window the dialogs belong to; set once it exists.
    void SetWindow(QQuickWindow* window) { window_ = window; }

    void PickFiles(const FilePickerRequest& request, PickerAnswer answer) override;
    void Prompt(const QString& title, const QString& prompt, const QString& defaultText, PromptAnswer answer) override;
    void ShowToast(const ToastRequest& toast) override;
    void AskUnsavedChanges(UnsavedAnswer answer) override;
    void Confirm(const ConfirmRequest& request, ConfirmAnswer answer) override;
    bool CanOpen(DialogWindow window) const override;
    void Open(DialogWindow window, QObject* target) override;
    void LoadSoundIntoViewModel(SoundButtonViewModel* button, const QString& path) override;
    void CloseWindow() override;

    // Whether a prompt can be shown: its entries stay disabled until then.
    Q_INVOKABLE bool CanPrompt() const { return true; }
    // The picker's answer: a URL or path, a list of them, or nothing when cancelled.
    Q_INVOKABLE void OnPickerAnswered(int id, const QVariant& files);
    Q_INVOKABLE void OnUnsavedAnswered(int id, const QString& answer);
    Q_INVOKABLE void OnConfirmAnswered(int id, bool accepted);

signals:
    // mode "OpenFile", "OpenFiles" or "SaveFile"; nameFilters, defaultSuffix, title.
    void pickerRequested(int id, const QVariantMap& request);
    void toastRequested(const QString& title, const QString& message, const QString& kind, int durationMs);
    void unsavedQuestionRequested(int id);
    // title, message, acceptText, cancelText.
    void confirmRequested(int id, const QVariantMap& request);

private:
    App& app_;
    QPointer<QQuickWindow> window_;
    int nextId_ = 1;
    QHash<int, PickerAnswer> pickers_;
    QHash<int, UnsavedAnswer> questions_;
    QHash<int, ConfirmAnswer> confirms_;
};

// A picker's answer, one file or a list of them, as local paths (each read by LocalPathOfPickerAnswer).
QStringList PickerPaths(const QVariant& files);

} // namespace kv
