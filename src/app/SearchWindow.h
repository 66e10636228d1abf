#pragma once
// The search window over the main window: the query bar, the result grid and the status line of a
// SearchWindowViewModel. UI thread only. Closing stops every file preview (a cue fired from a row goes
// on playing). The cue editor is reached through the opener the window is given, so that the editor
// opens modal over this window and the list is searched again once it has closed.
#include "app/ToolWindow.h"

#include <QPointer>

#include <functional>
#include <memory>

namespace kv {

class SearchResultItem;
class SearchWindowViewModel;
class SoundButtonViewModel;

class SearchWindow : public ToolWindow {
    Q_OBJECT

public:
    // Opens the cue editor for the button, modal over `owner`, and calls `closed` once it has closed.
    using EditorOpener = std::function<void(SoundButtonViewModel* button, QWindow* owner, std::function<void()> closed)>;

    SearchWindow(QQmlEngine& engine, std::unique_ptr<SearchWindowViewModel> viewModel, EditorOpener openEditor,
                 const ToolWindowOptions& options);

    SearchWindowViewModel* SearchViewModel() const;

    // A key pressed in the query box: Enter searches; the key is left to the box either way.
    Q_INVOKABLE void OnSearchTextKeyDown(int key);
    // A double tap on the grid, with its selected row: a button row opens the editor, a file row is
    // inserted; no row, nothing.
    Q_INVOKABLE void OnRowDoubleTapped(QObject* selectedItem);
    Q_INVOKABLE void OnCloseClick();

protected:
    void OnClosed() override;

private:
    void Vm_OpenAudioEditorRequested(SoundButtonViewModel* button);

    EditorOpener openEditor_;
};

} // namespace kv
