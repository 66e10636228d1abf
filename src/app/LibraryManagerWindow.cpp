/*
 * Connects a library manager view model to the pickers shown by QML. A request arrives as a
 * callback, is parked in pendingFolder_ or pendingFile_ and is announced by a signal. The reply
 * comes back through OnFolderPicked or OnFilePicked, which converts it to a local path and calls
 * the parked callback. The two kinds are kept apart, so a folder request and a file request can be
 * pending together.
 */
#include "app/LibraryManagerWindow.h"

#include "app/App.h"
#include "app/PickerAnswer.h"
#include "app/ServiceContainer.h"
#include "core/localisation/LocalizationService.h"
#include "core/settings/ISettingsService.h"
#include "core/util/AudioFileTypes.h"
#include "viewmodels/seams/AudioEngineFacade.h"
#include "viewmodels/seams/SettingsStore.h"
#include "viewmodels/seams/ShellOpener.h"

#include <utility>

namespace kv {

LibraryManagerWindow::LibraryManagerWindow(QQmlEngine& engine, std::unique_ptr<LibraryManagerViewModel> viewModel,
                                           const ToolWindowOptions& options)
    : ToolWindow(engine, QStringLiteral("library/LibraryManagerWindow.qml"), std::move(viewModel), options)
{
    // Hooked up before Load, so a request made while the QML is being created already finds its
    // handler.
    if (LibraryManagerViewModel* vm = Model()) {
        // Assigned, not added: however often this runs, one request opens one picker.
        vm->FolderPickerRequested = [this](LibraryManagerViewModel::PathAnswer answer) {
            Vm_FolderPickerRequested(std::move(answer));
        };
        vm->FilePickerRequested = [this](LibraryManagerViewModel::PathAnswer answer) {
            Vm_FilePickerRequested(std::move(answer));
        };
    }
    Load();
}

LibraryManagerViewModel* LibraryManagerWindow::Model() const { return qobject_cast<LibraryManagerViewModel*>(ViewModel()); }

LibraryManagerWindow* LibraryManagerWindow::Open(QQmlEngine& engine, const UiServices& ui,
                                                 const LibraryManagerShow& show, QWindow* owner)
{
    LibraryManagerServices services;
    services.Settings = std::make_shared<SettingsServiceInstance>();
    services.Store = ui.Settings;
    services.Engine = ui.Engine;
    // Handed over as a bare pointer, so the registered opener must outlive the view model.
    services.Shell = App::ServiceProvider()->GetRequiredService<IShellOpener>().get();
    services.Workers = &LibraryScanExecutor();
    services.Culture = ui.Culture;
    auto vm = std::make_unique<LibraryManagerViewModel>(show, *ui.Localization, std::move(services));
    auto* window = new LibraryManagerWindow(engine, std::move(vm), {owner});
    window->Show();
    return window;
}

void LibraryManagerWindow::OnCloseClick() { Close(); }

void LibraryManagerWindow::Vm_FolderPickerRequested(LibraryManagerViewModel::PathAnswer answer)
{
    // Without a window no picker can open, so the request is answered at once with an empty path
    // instead of being left waiting.
    if (!Window()) {
        answer(QString());
        return;
    }
    // Parked before the signal, because a handler connected directly may answer while the signal
    // is still being emitted.
    pendingFolder_ = std::move(answer);
    emit folderPickerRequested();
}

void LibraryManagerWindow::Vm_FilePickerRequested(LibraryManagerViewModel::PathAnswer answer)
{
    if (!Window()) {
        answer(QString());
        return;
    }
    pendingFile_ = std::move(answer);
    emit filePickerRequested();
}

void LibraryManagerWindow::OnFolderPicked(const QVariant& answer)
{
    // The member is emptied before the callback runs. The callback may therefore raise a new
    // request without it being wiped afterwards, and a second answer finds nothing to call.
    if (auto pending = std::exchange(pendingFolder_, nullptr)) pending(LocalPathOfPickerAnswer(answer));
}

void LibraryManagerWindow::OnFilePicked(const QVariant& answer)
{
    if (auto pending = std::exchange(pendingFile_, nullptr)) pending(LocalPathOfPickerAnswer(answer));
}

QString LibraryManagerWindow::AudioFilesFilter() const
{
    QStringList patterns;
    // The star goes straight before the extension, so the table's entries must carry their dot:
    // .mp3 gives *.mp3. The size is passed because a string_view need not end in a null character.
    for (std::string_view extension : kAudioFileExtensions)
        patterns.append(QStringLiteral("*") + QString::fromLatin1(extension.data(), static_cast<qsizetype>(extension.size())));
    return QString::fromStdString(LocalizationService::Instance().Item("lib_manager_audio_files")) + QStringLiteral(" (")
         + patterns.join(u' ') + u')';
}

void LibraryManagerWindow::OnClosed()
{
    if (LibraryManagerViewModel* vm = Model()) vm->CleanUp();
}

} // namespace kv
