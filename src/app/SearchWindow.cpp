/*
 * Connects the search dialog's QML events to its view model, and passes requests for the audio
 * editor to the opener supplied by the caller.
 */
#include "app/SearchWindow.h"

#include "viewmodels/tools/search/SearchWindowViewModel.h"

namespace kv {

SearchWindow::SearchWindow(QQmlEngine& engine, std::unique_ptr<SearchWindowViewModel> viewModel, EditorOpener openEditor,
                           const ToolWindowOptions& options)
    : ToolWindow(engine, QStringLiteral("dialogs/SearchWindow.qml"), nullptr, options), openEditor_(std::move(openEditor))
{
    // The tree first, then its data.
    Load();
    // Without a view model the window still loads, and the handlers below check for that case.
    if (!viewModel) return;
    // Connected before SetViewModel(), because the move leaves this pointer empty.
    connect(viewModel.get(), &SearchWindowViewModel::openAudioEditorRequested, this,
            &SearchWindow::Vm_OpenAudioEditorRequested, Qt::UniqueConnection);
    SetViewModel(std::move(viewModel));
}

SearchWindowViewModel* SearchWindow::SearchViewModel() const { return qobject_cast<SearchWindowViewModel*>(ViewModel()); }

void SearchWindow::OnSearchTextKeyDown(int key)
{
    // Qt reports the main key as Return and the keypad key as Enter.
    if (key != Qt::Key_Return && key != Qt::Key_Enter) return;
    if (SearchWindowViewModel* vm = SearchViewModel()) vm->PerformSearch();
}

void SearchWindow::OnRowDoubleTapped(QObject* selectedItem)
{
    auto* row = qobject_cast<SearchResultItem*>(selectedItem);
    SearchWindowViewModel* vm = SearchViewModel();
    if (!row || !vm) return;
    const QVariant parameter = QVariant::fromValue<QObject*>(row);
    // A row that is a sound button and has its view model is set up; other rows are inserted.
    if (row->IsSoundButton() && row->ButtonVm()) vm->SetupResultItemCommand()->execute(parameter);
    else vm->InsertResultItemCommand()->execute(parameter);
}

void SearchWindow::OnCloseClick() { Close(); }

void SearchWindow::OnClosed()
{
    if (SearchWindowViewModel* vm = SearchViewModel()) {
        // Disconnected first, so a closing window opens no editor.
        disconnect(vm, &SearchWindowViewModel::openAudioEditorRequested, this, nullptr);
        vm->StopAllPreviews();
    }
}

void SearchWindow::Vm_OpenAudioEditorRequested(SoundButtonViewModel* button)
{
    if (!button || !openEditor_) return;
    // The callback repeats the search, and the QPointer makes it do nothing if the view model is
    // gone by then.
    openEditor_(button, Window(), [vm = QPointer<SearchWindowViewModel>(SearchViewModel())] {
        if (vm) vm->PerformSearch();
    });
}

} // namespace kv
