#pragma once
// The start window over its view model: loads the window, opens the rename prompt over it, reads the
// pickers' answers and hands over to a new main window. UI thread only.
#include "viewmodels/tools/welcome/WelcomeViewModel.h"

#include <QObject>
#include <QQuickWindow>
#include <QString>
#include <QStringList>
#include <QUrl>
#include <QVariant>

#include <functional>
#include <memory>

namespace kv {

class App;
class IExecutor;

class WelcomeWindow : public QObject {
    Q_OBJECT

public:
    using PromptAnswer = WelcomeViewModel::PromptAnswer;
    // Shows the prompt window over this one (title, prompt, default text) and answers once it closes.
    using PromptOpener = std::function<void(const QString& title, const QString& prompt, const QString& defaultText,
                                            QWindow* owner, PromptAnswer answer)>;

    // Loads the window (not yet shown) over a view model with the recent-projects list filled. Deleted
    // when its window closes. `executor` reads the preview (none: Qt's thread pool); `prompt` opens the
    // prompt window (none: the program's prompt window).
    explicit WelcomeWindow(App& app, IExecutor* executor = nullptr, PromptOpener prompt = {});
    ~WelcomeWindow() override;

    QQuickWindow* Window() const { return window_.get(); }
    WelcomeViewModel* ViewModel() const { return viewModel_.get(); }

    // The pickers' answers (a URL or a path, nothing when cancelled) for the view model's requests.
    Q_INVOKABLE void OnNewProjectChosen(const QVariant& file);
    Q_INVOKABLE void OnOpenProjectChosen(const QVariant& file);
    Q_INVOKABLE void OnExportProjectChosen(const QVariant& file);

    // Hands over to a new main window with a fresh main view model initialised with the path, which
    // becomes the main window before this one closes.
    Q_INVOKABLE void OpenMainWindow(const QString& projectPath);

    // The file types of the pickers, as name filters ("Korvalinde Set (*.kvs)").
    Q_INVOKABLE QStringList ProjectNameFilters() const;
    // The Documents folder as a URL (made when missing), or an empty URL when there is none.
    Q_INVOKABLE QUrl DocumentsFolder() const;
    // A show file of the name (without extension) in the Documents folder (the home folder without one),
    // as a save picker's suggestion.
    Q_INVOKABLE QUrl SuggestedShowFile(const QString& name) const;

private:
    App& app_;
    PromptOpener prompt_;
    std::unique_ptr<WelcomeViewModel> viewModel_;
    std::unique_ptr<QQuickWindow> window_;
};

} // namespace kv
