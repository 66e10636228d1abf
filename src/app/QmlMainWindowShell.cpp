/*
 * Carries requests from the view model side to the main window's QML and brings the answers back.
 * Pickers, confirmations and the unsaved-changes question are asynchronous: the callback is stored
 * under a fresh id, a signal takes the id to QML, and the matching On...Answered() method removes
 * the callback and runs it. Prompts and the icon picker are opened here as windows of their own,
 * while the other dialogs are passed on to the MainWindow that is this object's parent.
 */
#include "app/QmlMainWindowShell.h"

#include "app/App.h"
#include "app/MainWindow.h"
#include "app/PickerAnswer.h"
#include "app/PromptWindow.h"
#include "app/SelectIconWindow.h"
#include "viewmodels/MainWindowViewModel.h"
#include "viewmodels/ShowModel.h"
#include "viewmodels/SoundButtonViewModel.h"

#include <QUrl>

namespace kv {

QmlMainWindowShell::QmlMainWindowShell(App& app, QObject* parent) : QObject(parent), app_(app) {}

// Brings the shapes an answer can have (variant list, URL list, string list, single value) into
// one variant list, then converts entry by entry. Entries without a local path are dropped, so the
// result can be shorter than the input, and a cancelled picker gives an empty list.
QStringList PickerPaths(const QVariant& files)
{
    QVariantList list = files.metaType() == QMetaType::fromType<QVariantList>() ? files.toList() : QVariantList{};
    if (files.metaType() == QMetaType::fromType<QList<QUrl>>())
        for (const QUrl& url : files.value<QList<QUrl>>()) list.append(url);
    else if (files.metaType() == QMetaType::fromType<QStringList>())
        for (const QString& s : files.toStringList()) list.append(s);
    else if (list.isEmpty() && files.isValid() && !files.isNull())
        list.append(files);
    QStringList paths;
    for (const QVariant& f : list)
        if (const QString path = LocalPathOfPickerAnswer(f); !path.isEmpty()) paths.append(path);
    return paths;
}

void QmlMainWindowShell::PickFiles(const FilePickerRequest& request, PickerAnswer answer)
{
    // One counter serves pickers, questions and confirmations, so an id belongs to one request
    // across all three tables.
    const int id = nextId_++;
    // Stored before the signal is emitted, since a directly connected handler may answer before
    // emit returns.
    pickers_.insert(id, std::move(answer));
    const char* mode = request.PickerMode == FilePickerRequest::Mode::SaveFile    ? "SaveFile"
                       : request.PickerMode == FilePickerRequest::Mode::OpenFiles ? "OpenFiles"
                                                                                  : "OpenFile";
    // The name filter joins the patterns with spaces: a FilterName of "Audio" with the patterns
    // *.wav and *.mp3 becomes "Audio (*.wav *.mp3)".
    emit pickerRequested(id, {{QStringLiteral("mode"), QString::fromLatin1(mode)},
                              {QStringLiteral("title"), request.Title},
                              {QStringLiteral("nameFilters"),
                               QStringList{request.FilterName + QStringLiteral(" (") + request.Patterns.join(u' ') + u')'}},
                              {QStringLiteral("defaultSuffix"), request.DefaultSuffix}});
}

void QmlMainWindowShell::OnPickerAnswered(int id, const QVariant& files)
{
    // take() removes the entry, so a second answer with the same id, or an unknown id, finds an
    // empty callback and does nothing. A cancelled picker still runs its callback, with an empty
    // list, and that also clears the entry.
    PickerAnswer answer = pickers_.take(id);
    if (answer) answer(PickerPaths(files));
}

void QmlMainWindowShell::Prompt(const QString& title, const QString& prompt, const QString& defaultText, PromptAnswer answer)
{
    PromptWindow::Open(app_.Engine(), title, prompt, defaultText, window_, std::move(answer));
}

void QmlMainWindowShell::ShowToast(const ToastRequest& toast)
{
    // Every kind other than Success is sent to QML as "Error".
    emit toastRequested(toast.Title, toast.Message,
                        toast.ToastKind == ToastRequest::Kind::Success ? QStringLiteral("Success") : QStringLiteral("Error"),
                        toast.DurationMs);
}

void QmlMainWindowShell::AskUnsavedChanges(UnsavedAnswer answer)
{
    const int id = nextId_++;
    questions_.insert(id, std::move(answer));
    emit unsavedQuestionRequested(id);
}

void QmlMainWindowShell::OnUnsavedAnswered(int id, const QString& answer)
{
    // Taken out of the table before it runs, so the handler may itself ask a new question. The
    // answer text is passed on unchanged.
    UnsavedAnswer handler = questions_.take(id);
    if (handler) handler(answer);
}

void QmlMainWindowShell::Confirm(const ConfirmRequest& request, ConfirmAnswer answer)
{
    const int id = nextId_++;
    confirms_.insert(id, std::move(answer));
    emit confirmRequested(id, {{QStringLiteral("title"), request.Title},
                               {QStringLiteral("message"), request.Message},
                               {QStringLiteral("acceptText"), request.AcceptText},
                               {QStringLiteral("cancelText"), request.CancelText}});
}

void QmlMainWindowShell::OnConfirmAnswered(int id, bool accepted)
{
    ConfirmAnswer handler = confirms_.take(id);
    if (handler) handler(accepted);
}

// Lists the same windows as the switch in Open(). A window added to one must be added to the
// other, or its command is either refused or accepted without effect.
bool QmlMainWindowShell::CanOpen(DialogWindow window) const
{
    switch (window) {
    case DialogWindow::SelectIcon:
    case DialogWindow::AudioSettings:
    case DialogWindow::SyncSettings:
    case DialogWindow::Hotkeys:
    case DialogWindow::HotkeyAppearance:
    case DialogWindow::Equalizer:
    case DialogWindow::SearchMedia:
    case DialogWindow::WaveformLibrary:
    case DialogWindow::AudioEditor:
    case DialogWindow::About: return true;
    default: return false;
    }
}

void QmlMainWindowShell::Open(DialogWindow window, QObject* target)
{
    // Null when the parent is not a MainWindow; then the icon picker still opens, but the windows
    // routed through main do nothing.
    auto* main = qobject_cast<MainWindow*>(parent());
    switch (window) {
    case DialogWindow::SelectIcon:
        (new SelectIconWindow(app_.Engine(), qobject_cast<GroupItem*>(target), {window_, Qt::WindowModal}))->Show();
        break;
    case DialogWindow::AudioSettings:
        if (main) main->OnAudioSettingsClick();
        break;
    case DialogWindow::SyncSettings:
        if (main) main->OnSyncSettingsClick();
        break;
    case DialogWindow::Hotkeys:
        if (main) main->OnHotkeysSettingsClick();
        break;
    case DialogWindow::HotkeyAppearance:
        if (main) main->OnHotkeyAppearanceClick(target);
        break;
    case DialogWindow::SearchMedia:
        if (main) main->OnSearchMediaClick(target);
        break;
    case DialogWindow::About:
        if (main) main->OnAboutClick();
        break;
    case DialogWindow::Equalizer:
        if (main) main->OnEqualizerClick();
        break;
    case DialogWindow::WaveformLibrary:
        if (main) main->OnWaveformLibraryClick();
        break;
    case DialogWindow::AudioEditor:
        // The cast gives null when the target is missing or is not a sound button, and that null
        // is passed on.
        if (main) main->OnAudioEditorClick(qobject_cast<SoundButtonViewModel*>(target));
        break;
    default: break;
    }
}

void QmlMainWindowShell::LoadSoundIntoViewModel(SoundButtonViewModel* button, const QString& path)
{
    if (auto* main = qobject_cast<MainWindow*>(parent())) main->ViewModel()->LoadSoundIntoViewModel(button, path);
}

void QmlMainWindowShell::CloseWindow()
{
    // window_ is a QPointer, so it turns null once the window is destroyed. close() sends an
    // ordinary close event, which the window may still refuse.
    if (window_) window_->close();
}

} // namespace kv
