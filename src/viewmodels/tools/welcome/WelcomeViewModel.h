#pragma once
// The start window's state and commands: recent projects with a preview of the selected one, a new
// show file, a show file to open, rename, backup and removal, and the hand-over to a main window. UI
// thread only; the preview's file is read on the executor and only the newest selection's result is
// shown. Pickers, the rename prompt and the delete question are asked of the window and answered back
// here, later.
#include "viewmodels/ViewModelBase.h"
#include "viewmodels/seams/UiServices.h"

#include <QString>
#include <QVariantList>

#include <functional>
#include <optional>

namespace kv {

class IExecutor;

class WelcomeViewModel : public ViewModelBase {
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
    // Asks for a text (title, prompt, default text) and answers once the prompt closes.
    using PromptOpener =
        std::function<void(const QString& title, const QString& prompt, const QString& defaultText, PromptAnswer answer)>;
    // Hands over to a main window on the show file.
    using MainWindowOpener = std::function<void(const QString& projectPath)>;

    // Fills the recent-projects list. The services' executor reads the previews.
    WelcomeViewModel(const UiServices& services, PromptOpener prompt, MainWindowOpener openMainWindow,
                     QObject* parent = nullptr);
    ~WelcomeViewModel() override;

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
    // the chosen file comes back as a local path, empty when cancelled.
    Q_INVOKABLE void OnNewProjectClick();
    void CreateProject(const QString& path);
    Q_INVOKABLE void OnOpenProjectClick();
    void OpenProject(const QString& path);
    Q_INVOKABLE void OnExportProjectClick();
    void ExportSelectedProject(const QString& target);

    Q_INVOKABLE void OnRenameProjectClick();
    Q_INVOKABLE void OnDeleteProjectClick();

    // Shows the delete dialog (deleteDialogRequested); the answer is "RemoveFromList", "DeleteFile" or
    // "Cancel", given through OnDeleteDialogAnswered. Only the first answer counts.
    void ShowDeleteConfirmationDialogAsync(const QString& projectName, std::function<void(const QString&)> answer);
    Q_INVOKABLE void OnDeleteDialogAnswered(const QString& answer);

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

    QString Text(const char* key) const;

    UiServices services_;
    IExecutor& executor_;
    PromptOpener prompt_;
    MainWindowOpener openMainWindow_;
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
