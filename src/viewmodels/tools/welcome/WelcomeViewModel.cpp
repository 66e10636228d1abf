/*
 * Runs the welcome window: it lists recent projects, previews the selected one and opens, creates,
 * exports, renames or deletes project files. The selected row is turned into a path by
 * SelectedPath, and the preview of that path is read on the executor and applied on the UI thread.
 * previewGeneration_ links the two halves, so a late result cannot replace a newer one. File
 * pickers and the delete dialog are requested by signals, and separate methods take their answers.
 * Renaming, deleting and opening a vanished file rewrite the stored list and reload it, which
 * clears the selection.
 */
#include "viewmodels/tools/welcome/WelcomeViewModel.h"

#include "core/localisation/LocalizationService.h"
#include "core/models/RecentProjectItem.h"
#include "core/projectfile/PersistenceService.h"
#include "core/projectfile/ProjectFiles.h"
#include "core/util/Console.h"
#include "viewmodels/seams/Culture.h"
#include "viewmodels/seams/Runtime.h"
#include "viewmodels/seams/SettingsStore.h"
#include "viewmodels/tools/welcome/WelcomeRules.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QPointer>

#include <filesystem>

namespace kv {

namespace {
std::filesystem::path ToPath(const QString& path) { return std::filesystem::path(path.toStdString()); }

// The error_code form makes a path that cannot be examined read as missing instead of throwing. A
// folder does not count as a file.
bool FileExists(const QString& path)
{
    std::error_code ec;
    return !path.isEmpty() && std::filesystem::is_regular_file(ToPath(path), ec);
}

// Cuts only the last extension: "show.v2.kvs" gives "show.v2".
QString Stem(const QString& path) { return QFileInfo(path).completeBaseName(); }
} // namespace

QString WelcomeViewModel::Text(const char* key) const
{
    return QString::fromStdString(services_.Localization->Item(key));
}

// Carries the result from the executor to the UI thread by value, without any reference to the
// view model. When Exists is false the other members keep their defaults.
struct WelcomeViewModel::Preview {
    bool Exists = false;
    QString Error; // reading or counting failed
    ProjectCounts Counts;
    QDateTime Created;
    QDateTime Modified;
};

WelcomeViewModel::WelcomeViewModel(const UiServices& services, PromptOpener prompt, MainWindowOpener openMainWindow,
                                   QObject* parent)
    : ViewModelBase(parent),
      services_(services),
      executor_(*services.Runtime.Executor),
      prompt_(std::move(prompt)),
      openMainWindow_(std::move(openMainWindow))
{
    LoadRecentProjects();
}

WelcomeViewModel::~WelcomeViewModel() = default;

void WelcomeViewModel::LoadRecentProjects()
{
    // The rows are collected in a local list first, so an entry that throws halfway does not leave
    // a partly filled list behind.
    QVariantList items;
    try {
        for (const std::string& path : services_.Settings->GetRecentProjects()) {
            const RecentProjectItem item = RecentProjectItem::FromPath(path);
            items.append(QVariantMap{{QStringLiteral("FileName"), QString::fromStdString(item.FileName)},
                                     {QStringLiteral("FullPath"), QString::fromStdString(item.FullPath)}});
        }
        recentProjects_ = items;
        placeholderVisible_ = recentProjects_.isEmpty();
    } catch (const std::exception& e) {
        WriteConsoleLine(std::string("Error loading recent projects: ") + e.what());
        // Unreadable settings look like an empty list, and the window stays usable.
        recentProjects_.clear();
        placeholderVisible_ = true;
    }
    emit recentProjectsChanged();
    // New rows: nothing is selected any more.
    SetSelectedIndex(-1);
    // Called separately because SetSelectedIndex does not touch the preview and returns early when
    // nothing was selected.
    ShowPlaceholder();
}

// Only stores and announces the index; reading the preview is started by OnRecentSelectionChanged.
void WelcomeViewModel::SetSelectedIndex(int index)
{
    if (selectedIndex_ == index) return;
    selectedIndex_ = index;
    emit selectedIndexChanged();
}

// Gives no value for -1 or an index past the end. Callers that index recentProjects_ with
// selectedIndex_ rely on this check having passed.
std::optional<QString> WelcomeViewModel::SelectedPath() const
{
    if (selectedIndex_ < 0 || selectedIndex_ >= recentProjects_.size()) return std::nullopt;
    return recentProjects_[selectedIndex_].toMap().value(QStringLiteral("FullPath")).toString();
}

void WelcomeViewModel::ShowPlaceholder()
{
    ++previewGeneration_; // a preview still being read is no longer wanted
    // The counter above has to move even when nothing is visible, since a first preview may still
    // be on its way.
    if (!infoVisible_) return;
    infoVisible_ = false;
    emit previewChanged();
}

void WelcomeViewModel::OnRecentSelectionChanged(int index)
{
    // An index outside the list is treated as no selection.
    SetSelectedIndex(index >= 0 && index < recentProjects_.size() ? index : -1);
    const std::optional<QString> path = SelectedPath();
    if (!path) {
        ShowPlaceholder();
        return;
    }
    // If row 0 is read as generation 5 and row 1 is then selected as 6, the result for 5 is
    // dropped whenever it arrives. Until the new result comes, the previous details stay visible.
    const int generation = ++previewGeneration_;
    // The path is copied into the task, so the executor does not read the view model's members;
    // the guarded pointer is tested only on the UI thread.
    executor_.Run([self = QPointer<WelcomeViewModel>(this), generation, path = *path] {
        Preview preview;
        preview.Exists = FileExists(path);
        if (preview.Exists) {
            try {
                preview.Counts = CountProjectContents(PersistenceService::LoadSet(ToPath(path)));
                const QFileInfo info(path);
                preview.Modified = info.lastModified();
                // Some file systems record no creation time; the modification time then stands in
                // for it.
                preview.Created = info.birthTime().isValid() ? info.birthTime() : preview.Modified;
            } catch (const std::exception& e) {
                preview.Error = QString::fromUtf8(e.what());
                // ApplyPreview recognises a failure by a non-empty text, so an exception without a
                // message needs one.
                if (preview.Error.isEmpty()) preview.Error = QStringLiteral("unknown error");
            }
        }
        PostToApplicationThread([self, generation, preview] {
            if (self) self->ApplyPreview(generation, preview);
        });
    });
}

void WelcomeViewModel::ApplyPreview(int generation, const Preview& preview)
{
    if (generation != previewGeneration_) return; // a newer selection has been made since
    if (!preview.Error.isEmpty()) WriteConsoleLine("Error parsing project DTO: " + preview.Error.toStdString());
    const std::optional<QString> path = SelectedPath();
    // A missing file, a failed read and a lost selection all end at the placeholder. Past this
    // point the selected index is valid, which the row access below needs.
    if (!preview.Exists || !preview.Error.isEmpty() || !path) {
        ShowPlaceholder();
        return;
    }
    const QLocale culture = services_.Culture->Locale();
    const QString suffix = Text("welcome_items_suffix");
    infoProjectName_ = recentProjects_[selectedIndex_].toMap().value(QStringLiteral("FileName")).toString();
    infoPageCount_ = PreviewCountText(preview.Counts.PageCount, suffix);
    infoAudioCount_ = PreviewCountText(preview.Counts.SoundCount, suffix);
    infoCreateDate_ = PreviewDateText(preview.Created, culture);
    infoModifyDate_ = PreviewDateText(preview.Modified, culture);
    // All texts are set before the one signal that announces them, so the view does not see a mix
    // of two projects.
    infoVisible_ = true;
    emit previewChanged();
}

void WelcomeViewModel::OnRecentItemDoubleTapped() { OpenSelectedProject(); }

void WelcomeViewModel::OnOpenSelectedProjectClick() { OpenSelectedProject(); }

void WelcomeViewModel::OpenSelectedProject()
{
    const std::optional<QString> path = SelectedPath();
    if (!path) return;
    // The file may have gone since the list was loaded. An existing one is recorded as recent and
    // opened; a missing one loses its row below.
    if (FileExists(*path)) {
        services_.Settings->AddRecentProject(path->toStdString());
        openMainWindow_(*path);
        return;
    }
    WriteConsoleLine("Recent project file not found: " + path->toStdString());
    try {
        services_.Settings->SaveRecentProjects(WithoutRecentPath(services_.Settings->GetRecentProjects(), path->toStdString()));
    } catch (const std::exception&) {
        // The list stays as it was; the entry is dropped on a later attempt.
    }
    // Runs whether or not saving worked, so the rows match what the settings hold.
    LoadRecentProjects();
}

void WelcomeViewModel::OnNewProjectClick()
{
    emit newProjectPickerRequested(Text("welcome_picker_new_title"), Text("welcome_suggested_filename"));
}

// Writes an empty project to the path, records it as recent and opens it. An empty path does
// nothing.
void WelcomeViewModel::CreateProject(const QString& path)
{
    if (path.isEmpty()) return;
    try {
        SetDto set;
        set.Name = Stem(path).toStdString();
        // Both lists are set to present but empty, which is different from leaving the optionals
        // without a value.
        set.Groups = std::vector<std::optional<GroupDto>>();
        set.SuperButtons = std::vector<std::optional<ButtonDto>>();
        // Saving comes first: if it throws, the project is neither listed nor opened.
        PersistenceService::SaveSet(ToPath(path), set);
        services_.Settings->AddRecentProject(path.toStdString());
        openMainWindow_(path);
    } catch (const std::exception& e) {
        WriteConsoleLine(std::string("Error creating new project file: ") + e.what());
    }
}

void WelcomeViewModel::OnOpenProjectClick() { emit openProjectPickerRequested(Text("welcome_picker_open_title")); }

void WelcomeViewModel::OpenProject(const QString& path)
{
    // A path that is not a file is ignored without changing the recent list, unlike in
    // OpenSelectedProject.
    if (!FileExists(path)) return;
    services_.Settings->AddRecentProject(path.toStdString());
    openMainWindow_(path);
}

void WelcomeViewModel::OnExportProjectClick()
{
    const std::optional<QString> path = SelectedPath();
    // The picker is requested only for a file that is still there; its suggested name is the
    // project's name plus the backup suffix.
    if (!path || !FileExists(*path)) return;
    emit exportPickerRequested(Text("welcome_picker_export_title"), Stem(*path) + Text("welcome_backup_suffix"));
}

// The source is the row selected when this is called, so the selection has to survive while the
// picker is open.
void WelcomeViewModel::ExportSelectedProject(const QString& target)
{
    const std::optional<QString> source = SelectedPath();
    if (target.isEmpty() || !source) return;
    try {
        // Choosing the project itself as the target is reported as an outcome, not an exception,
        // so it gets its own message.
        if (CopyReplacing(ToPath(*source), ToPath(target)) == CopyOutcome::SameFile)
            WriteConsoleLine("Error exporting project backup: the backup file is the project file itself: " + target.toStdString());
    } catch (const std::exception& e) {
        WriteConsoleLine(std::string("Error exporting project backup: ") + e.what());
    }
}

void WelcomeViewModel::OnRenameProjectClick()
{
    const std::optional<QString> path = SelectedPath();
    if (!path || !FileExists(*path)) return;
    prompt_(Text("welcome_prompt_rename_title"), Text("welcome_prompt_rename_desc"), Stem(*path),
            [self = QPointer<WelcomeViewModel>(this), oldPath = *path](bool isOk, const QString& result) {
                if (self) self->OnRenameAnswered(oldPath, isOk, result);
            });
}

void WelcomeViewModel::OnRenameAnswered(const QString& oldPath, bool isOk, const QString& result)
{
    if (!isOk || result.trimmed().isEmpty()) return;
    const QString name = CleanProjectName(result);
    if (name.isEmpty()) return;
    // The file stays in its folder and gets the project extension: "Tour: 2" leads to "Tour
    // 2.kvs".
    const QString target = QFileInfo(oldPath).dir().filePath(name + QStringLiteral(".kvs"));
    try {
        std::error_code ec;
        // The first test catches a name already in use. The rename itself also refuses to replace
        // a file, which covers one that appears between the two steps.
        if (std::filesystem::exists(ToPath(target), ec)
            || RenameWithoutReplacing(ToPath(oldPath), ToPath(target)) == RenameOutcome::TargetExists) {
            WriteConsoleLine("Target file name already exists: " + target.toStdString());
            return;
        }
        // The list is changed only after the file has its new name, so a failed rename leaves the
        // old entry valid. The new path goes to the front.
        std::vector<std::string> list = WithoutRecentPath(services_.Settings->GetRecentProjects(), oldPath.toStdString());
        list.insert(list.begin(), target.toStdString());
        services_.Settings->SaveRecentProjects(list);
        LoadRecentProjects();
    } catch (const std::exception& e) {
        WriteConsoleLine(std::string("Error renaming project file: ") + e.what());
    }
}

void WelcomeViewModel::OnDeleteProjectClick()
{
    const std::optional<QString> path = SelectedPath();
    // The file need not exist, so a row whose file has vanished can still be removed.
    if (!path) return;
    const QString fileName = recentProjects_[selectedIndex_].toMap().value(QStringLiteral("FileName")).toString();
    // The path is captured for the answer, which may come after the selection has changed or the
    // view model is gone.
    ShowDeleteConfirmationDialogAsync(fileName, [self = QPointer<WelcomeViewModel>(this), path = *path](const QString& answer) {
        if (!self || answer == QLatin1String("Cancel")) return;
        try {
            ISettingsStore& settings = *self->services_.Settings;
            // The entry leaves the list before the file is deleted; if saving the list throws, the
            // file is kept.
            settings.SaveRecentProjects(WithoutRecentPath(settings.GetRecentProjects(), path.toStdString()));
            if (answer == QLatin1String("DeleteFile") && FileExists(path)) std::filesystem::remove(ToPath(path));
        } catch (const std::exception& e) {
            WriteConsoleLine(std::string("Error deleting project: ") + e.what());
        }
        // Also reached after a failure, so the window shows the list as it is actually stored.
        self->LoadRecentProjects();
    });
}

void WelcomeViewModel::ShowDeleteConfirmationDialogAsync(const QString& projectName,
                                                      std::function<void(const QString&)> answer)
{
    // Stored before the signal, so an answer given while the signal is still being handled finds
    // its callback. Only one question can be pending: a new one replaces the earlier callback.
    deleteAnswer_ = std::move(answer);
    const QString message = QString::fromStdString(
        FormatText(services_.Localization->Item("welcome_dialog_delete_confirm"), projectName.toStdString()));
    emit deleteDialogRequested(Text("welcome_dialog_delete_title"), message);
}

void WelcomeViewModel::OnDeleteDialogAnswered(const QString& answer)
{
    // The callback is taken out before it runs, so a second answer to the same dialog does nothing
    // and the callback itself could ask a new question.
    auto pending = std::exchange(deleteAnswer_, nullptr);
    if (!pending) return;
    const bool known = answer == QLatin1String("RemoveFromList") || answer == QLatin1String("DeleteFile");
    // Any answer other than the two known ones, an empty one included, counts as "Cancel", so
    // nothing is removed by accident.
    pending(known ? answer : QStringLiteral("Cancel"));
}

} // namespace kv
