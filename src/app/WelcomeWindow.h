#pragma once
// The start window: recent projects with a preview of the selected one, a new show file, a show file
// to open, rename, backup and removal, and the hand-over to a new main window. UI thread only; the
// preview's file is read on a worker and only the newest selection's result is shown. Pickers, the
// prompt and the delete question are asked of the window and answered back here, later.
#include <QObject>
#include <QQuickWindow>
#include <QString>
#include <QVariant>
#include <QVariantList>

#include <QStringList>
#include <QUrl>

#include <functional>
#include <optional>
#include <memory>

namespace kv {

class App;
class IExecutor;

class WelcomeWindow : public QObject {
    Q_OBJECT
    // One {FileName, FullPath} per recent path, newest first.
    Q_PROPERTY(QVariantList RecentProjects READ RecentProjects NOTIFY recentProjectsChanged)
    Q_PROPERTY(bool IsRecentProjectsPlaceholderVisible READ IsRecentProjectsPlaceholderVisible NOTIFY recentProjectsChanged)
    // The row of RecentListBox that is selected, -1 for none.
    Q_PROPERTY(int SelectedIndex READ SelectedIndex NOTIFY selectedIndexChanged)
    // ProjectInfoPanel is shown, else InfoPlaceholderPanel.
    Q_PROPERTY(bool IsProjectInfoVisible READ IsProjectInfoVisible NOTIFY previewChanged)
    Q_PROPERTY(QString InfoProjectName READ InfoProjectName NOTIFY previewChanged)
    Q_PROPERTY(QString InfoPageCount READ InfoPageCount NOTIFY previewChanged)
    Q_PROPERTY(QString InfoAudioCount READ InfoAudioCount NOTIFY previewChanged)
    Q_PROPERTY(QString InfoCreateDate READ InfoCreateDate NOTIFY previewChanged)
    Q_PROPERTY(QString InfoModifyDate READ InfoModifyDate NOTIFY previewChanged)

public:
    using PromptAnswer = std::function<void(bool isOk, const QString& result)>;
    // Shows the prompt window over this one (title, prompt, default text) and answers once it closes.
    using PromptOpener = std::function<void(const QString& title, const QString& prompt, const QString& defaultText,
                                            QWindow* owner, PromptAnswer answer)>;

    // Loads the window (not yet shown) and fills the recent-projects list. Deleted when its window
    // closes. `executor` reads the preview (none: Qt's thread pool); `prompt` opens the prompt window
    // (none: the program's prompt window).
    explicit WelcomeWindow(App& app, IExecutor* executor = nullptr, PromptOpener prompt = {});
    ~WelcomeWindow() override;

    QQuickWindow* Window() const { return window_.get(); }

    QVariantList RecentProjects() const { return recentProjects_; }
    bool IsRecentProjectsPlaceholderVisible() const { return placeholderVisible_; }
    int SelectedIndex() const { return selectedIndex_; }
    bool IsProjectInfoVisible() const { return infoVisible_; }
    QString InfoProjectName() const { return infoProjectName_; }
    QString InfoPageCount() const { return infoPageCount_; }
    QString InfoAudioCount() const { return infoAudioCount_; }
    QString InfoCreateDate() const { return infoCreateDate_; }
    QString InfoModifyDate() const { return infoModifyDate_; }

    // Refills the list from the setting; the selection is cleared.
    Q_INVOKABLE void LoadRecentProjects();
    Q_INVOKABLE void OnRecentSelectionChanged(int index);
    Q_INVOKABLE void OnRecentItemDoubleTapped();
    Q_INVOKABLE void OnOpenSelectedProjectClick();
    Q_INVOKABLE void OpenSelectedProject();

    // Ask for a picker (newProjectPickerRequested, openProjectPickerRequested, exportPickerRequested);
    // the window answers with the chosen file (URL or path), or nothing when cancelled.
    Q_INVOKABLE void OnNewProjectClick();
    Q_INVOKABLE void OnNewProjectChosen(const QVariant& file);
    Q_INVOKABLE void OnOpenProjectClick();
    Q_INVOKABLE void OnOpenProjectChosen(const QVariant& file);
    Q_INVOKABLE void OnExportProjectClick();
    Q_INVOKABLE void OnExportProjectChosen(const QVariant& file);

    Q_INVOKABLE void OnRenameProjectClick();
    Q_INVOKABLE void OnDeleteProjectClick();

    // Shows the delete dialog (deleteDialogRequested); the answer is "RemoveFromList", "DeleteFile" or
    // "Cancel", given through OnDeleteDialogAnswered. Only the first answer counts.
    void ShowDeleteConfirmationDialogAsync(const QString& projectName, std::function<void(const QString&)> answer);
    Q_INVOKABLE void OnDeleteDialogAnswered(const QString& answer);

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

signals:
    void recentProjectsChanged();
    void selectedIndexChanged();
    void previewChanged();
    // title, suggested file name (without extension)
    void newProjectPickerRequested(const QString& title, const QString& suggestedName);
    void openProjectPickerRequested(const QString& title);
    void exportPickerRequested(const QString& title, const QString& suggestedName);
    void deleteDialogRequested(const QString& title, const QString& message);

private:
    struct Preview;
    // The path of the selected row, if any.
    std::optional<QString> SelectedPath() const;
    void ShowPlaceholder();
    void ApplyPreview(int generation, const Preview& preview);
    void OnRenameAnswered(const QString& oldPath, bool isOk, const QString& result);
    void SetSelectedIndex(int index);

    App& app_;
    IExecutor* executor_;
    PromptOpener prompt_;
    std::unique_ptr<QQuickWindow> window_;
    QVariantList recentProjects_;
    bool placeholderVisible_ = false;
    int selectedIndex_ = -1;
    int previewGeneration_ = 0;
    bool infoVisible_ = false;
    QString infoProjectName_ = QStringLiteral("Untitled.kvs");
    QString infoPageCount_ = QStringLiteral("-");
    QString infoAudioCount_ = QStringLiteral("-");
    QString infoCreateDate_ = QStringLiteral("-");
    QString infoModifyDate_ = QStringLiteral("-");
    std::function<void(const QString&)> deleteAnswer_;
};

} // namespace kv
