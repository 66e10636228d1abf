#pragma once
// The library manager window: answers its view model's folder and file requests with the platform
// pickers and stops every preview when it closes (closing is never refused; scans run on). UI thread only.
#include "app/ToolWindow.h"
#include "viewmodels/seams/UiServices.h"
#include "viewmodels/tools/librarymanager/LibraryManagerViewModel.h"

#include <QVariant>

namespace kv {

class LibraryManagerWindow : public ToolWindow {
    Q_OBJECT

public:
    LibraryManagerWindow(QQmlEngine& engine, std::unique_ptr<LibraryManagerViewModel> viewModel,
                         const ToolWindowOptions& options);

    LibraryManagerViewModel* Model() const;

    // Opens the window with a new view model over the open show, modal over the main window.
    static LibraryManagerWindow* Open(QQmlEngine& engine, const UiServices& ui, const LibraryManagerShow& show,
                                      QWindow* owner);

    Q_INVOKABLE void OnCloseClick();
    // The pickers' answers: a URL or path, or nothing when cancelled.
    Q_INVOKABLE void OnFolderPicked(const QVariant& answer);
    Q_INVOKABLE void OnFilePicked(const QVariant& answer);
    // "Audio Files (*.mp3 *.wav ...)": the file picker's one filter.
    Q_INVOKABLE QString AudioFilesFilter() const;

    bool FolderPickerPending() const { return static_cast<bool>(pendingFolder_); }
    bool FilePickerPending() const { return static_cast<bool>(pendingFile_); }

signals:
    void folderPickerRequested();
    void filePickerRequested();

protected:
    void OnClosed() override;

private:
    void Vm_FolderPickerRequested(LibraryManagerViewModel::PathAnswer answer);
    void Vm_FilePickerRequested(LibraryManagerViewModel::PathAnswer answer);

    LibraryManagerViewModel::PathAnswer pendingFolder_;
    LibraryManagerViewModel::PathAnswer pendingFile_;
};

} // namespace kv
