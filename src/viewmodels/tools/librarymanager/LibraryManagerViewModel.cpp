/*
 * Keeps two lists, the indexed audio folders and the buttons whose audio file cannot be found, and
 * runs the commands that scan, add, remove and repair their entries. Folder scans and file tests
 * run on the Workers executor; their results come back through PostToApplicationThread, where the
 * lists and counters are changed after a check that the view model still exists. A finished scan
 * swaps the library's row for a new one, and a rebuild of all libraries goes through them one
 * after another. A button check carries a generation number, and its result is dropped when a
 * newer check has begun.
 */
#include "viewmodels/tools/librarymanager/LibraryManagerViewModel.h"

#include "core/localisation/LocalizationService.h"
#include "core/settings/ISettingsService.h"
#include "core/util/Console.h"
#include "core/util/Utf8.h"
#include "viewmodels/grid/SoundButtonViewModel.h"
#include "viewmodels/mvvm/UiSlices.h"
#include "viewmodels/seams/AudioEngineFacade.h"
#include "viewmodels/seams/Culture.h"
#include "viewmodels/seams/Runtime.h"
#include "viewmodels/seams/SettingsStore.h"
#include "viewmodels/seams/ShellOpener.h"
#include "viewmodels/session/ShowDocument.h"
#include "viewmodels/session/ShowNavigator.h"
#include "viewmodels/tools/librarymanager/LibraryRules.h"
#include "viewmodels/tools/librarymanager/VerificationResultItem.h"

#include <QHash>
#include <QThreadPool>
#include <QUrl>

#include <exception>
#include <filesystem>
#include <optional>

namespace kv {

namespace fs = std::filesystem;

QString MediaLibraryItem::SizeFriendly() const { return LibrarySizeText(row_.TotalSizeBytes, culture_); }

QString MediaLibraryItem::IndexDurationText() const { return IndexSecondsText(row_.IndexDurationMs, culture_); }

namespace {

// Runs work on a pool of its own, so long folder scans take no threads from Qt's global pool.
// Tasks may run side by side, so nothing may rely on one finishing before the next begins.
class ScanPoolExecutor final : public IExecutor {
public:
    // The value is in milliseconds: a thread idle for 30 seconds ends, and a new one is started
    // when work comes again.
    ScanPoolExecutor() { pool_.setExpiryTimeout(30'000); }
    void Run(std::function<void()> work) override { pool_.start(std::move(work)); }

private:
    QThreadPool pool_;
};

} // namespace

// Created at the first call. QThreadPool's destructor waits for its running tasks, which is why
// the pool is reached through a pointer and not held as a static object.
IExecutor& LibraryScanExecutor()
{
    // Never destroyed: a scan still running at exit must not be waited for.
    static auto* executor = new ScanPoolExecutor();
    return *executor;
}

LibraryManagerViewModel::LibraryManagerViewModel(const LibraryManagerShow& show, LocalizationService& localization,
                                                 LibraryManagerServices services, QObject* parent)
    : ViewModelBase(parent), navigator_(show.Navigator), document_(show.Document), loc_(localization),
      services_(std::move(services)),
      libraries_(new ObjectList<MediaLibraryItem>(this)), results_(new ObjectList<VerificationResultItem>(this))
{
    // A caller may supply its own clock; the system clock is used only when none was given.
    if (!services_.Now) services_.Now = [] { return QDateTime::currentDateTime(); };
    SetLastUpdatedText(QStringLiteral("N/A"));
    SetStatusText(QStringLiteral(""));
    // Taken once, before LoadLibraries, because the row of the backup folder is stamped with this
    // time rather than with an index time.
    openedAt_ = IndexedTimeText(services_.Now(), services_.Culture->Locale());

    // The asynchronous commands pass their completion on, so a command counts as running until the
    // last worker step has reported back, not just until the method returns.
    m_AddLibraryCommand = AsyncRelayCommand::Create(this, [this](AsyncRelayCommand::Completion done) { AddLibrary(done); });
    m_RebuildAllIndexesCommand =
        AsyncRelayCommand::Create(this, [this](AsyncRelayCommand::Completion done) { RebuildAllIndexes(done); });
    m_CheckAllButtonsCommand = RelayCommand::Create(this, [this] { CheckAllButtons(); });
    m_RefreshLibraryCommand = AsyncRelayCommand::CreateWithObject<MediaLibraryItem>(
        this, [this](MediaLibraryItem* row, AsyncRelayCommand::Completion done) { RefreshLibrary(row, done); });
    m_OpenLibraryFolderCommand = RelayCommand::CreateWithObject<MediaLibraryItem>(
        this, [this](MediaLibraryItem* row) { OpenLibraryFolder(row); });
    m_DeleteLibraryCommand =
        RelayCommand::CreateWithObject<MediaLibraryItem>(this, [this](MediaLibraryItem* row) { DeleteLibrary(row); });
    m_PlayVerificationItemCommand = RelayCommand::CreateWithObject<VerificationResultItem>(
        this, [this](VerificationResultItem* row) { PlayVerificationItem(row); });
    m_BrowseVerificationItemCommand = AsyncRelayCommand::CreateWithObject<VerificationResultItem>(
        this, [this](VerificationResultItem* row, AsyncRelayCommand::Completion done) { BrowseVerificationItem(row, done); });
    m_ClearVerificationItemCommand = RelayCommand::CreateWithObject<VerificationResultItem>(
        this, [this](VerificationResultItem* row) { ClearVerificationItem(row); });

    // Both calls return before their worker tasks report: the stored libraries are listed at once,
    // while the backup folder and the missing buttons appear later.
    LoadLibraries();
    CheckAllButtons();
}

// Running tasks are not waited for. What they post back afterwards finds its QPointer null and is
// dropped.
LibraryManagerViewModel::~LibraryManagerViewModel() { CleanUp(); }

QString LibraryManagerViewModel::Text(const char* key) const { return QString::fromStdString(loc_.Item(key)); }

QString LibraryManagerViewModel::Text(const char* key, const QString& value) const
{
    return QString::fromStdString(FormatText(loc_.Item(key), value.toStdString()));
}

QString LibraryManagerViewModel::ScanFailedText(const QString& path, const QString& reason) const
{
    // The two-argument form of arg fills both markers in one pass, so a folder name that itself
    // contains "%2" is left as it is.
    return Text("lib_manager_scan_failed").arg(path, reason);
}

QString LibraryManagerViewModel::ShowFilePath() const { return document_ ? document_->CurrentFilePath() : QString(); }

// Case is ignored, so "D:/Music" and "d:/music" count as one library. Besides refusing duplicates,
// this tells a finished scan whether its library is still wanted.
bool LibraryManagerViewModel::IsListed(const QString& path) const
{
    const std::string wanted = path.toStdString();
    for (MediaLibraryItem* row : libraries_->toList())
        if (utf8::EqualsIgnoreCase(row->Row().Path, wanted)) return true;
    return false;
}

// ---------------------------------------------------------------------------------------------
// Libraries

void LibraryManagerViewModel::LoadLibraries()
{
    // Deleted later, not here, because a view may still be working with a row when the list is
    // cleared.
    const QList<MediaLibraryItem*> old = libraries_->toList();
    libraries_->clear();
    for (MediaLibraryItem* row : old) row->deleteLater();
    for (MediaLibrary& row : services_.Settings->GetMediaLibraries())
        libraries_->append(new MediaLibraryItem(std::move(row), services_.Culture->Locale(), this));

    const QString setPath = ShowFilePath();
    if (!setPath.isEmpty()) {
        // The backup folder lies beside the show file: for "/shows/tour/set1" it is
        // "/shows/tour/AudioBackup". A bare file name has no parent path and gives no backup row.
        const fs::path folder = fs::path(setPath.toStdString()).parent_path();
        if (!folder.empty()) {
            const QString backup = QString::fromStdString((folder / "AudioBackup").string());
            if (!IsListed(backup)) ScanBackupLibraryStats(backup);
        }
    }
    UpdateOverallStats();
}

// Counts the files of the backup folder without indexing them, which is why the row's index
// duration is 0. The row is only shown; nothing is registered in the settings here.
void LibraryManagerViewModel::ScanBackupLibraryStats(const QString& backupPath)
{
    const std::string path = backupPath.toStdString();
    services_.Workers->Run([self = QPointer<LibraryManagerViewModel>(this), path] {
        const std::optional<FolderAudioFigures> figures = CountFolderAudioFiles(path);
        PostToApplicationThread([self, path, figures] {
            // Tested again because the folder may have been added as a library while it was being
            // counted. Without figures no row is made.
            if (!self || !figures || self->IsListed(QString::fromStdString(path))) return;
            MediaLibrary row;
            row.Path = path;
            row.FileCount = figures->FileCount;
            row.TotalSizeBytes = figures->TotalSizeBytes;
            row.LastIndexed = self->openedAt_.toStdString();
            row.IndexDurationMs = 0;
            self->libraries_->insert(0, new MediaLibraryItem(std::move(row), self->services_.Culture->Locale(), self));
            self->UpdateOverallStats();
        });
    });
}

// Has to be called after each change of the rows, since the totals are not kept up to date by the
// list. Two rows with 120 and 30 files give 150.
void LibraryManagerViewModel::UpdateOverallStats()
{
    int total = 0;
    QStringList stamps;
    for (MediaLibraryItem* row : libraries_->toList()) {
        total += row->FileCount();
        stamps.append(row->LastIndexed());
    }
    SetTotalFiles(total);
    // The stamps are already formatted texts, so the locale's collator is passed along to compare
    // them. When there is no latest one, the "never" text is shown.
    SetLastUpdatedText(LatestIndexedText(stamps, QCollator(services_.Culture->Locale())).value_or(Text("lib_manager_never")));
}

// Puts a new row object at the same place instead of changing the old one. A row no longer in the
// list is left alone, so a removed library does not come back. The caller must not keep using the
// old pointer, as the object is deleted later.
void LibraryManagerViewModel::ReplaceRow(MediaLibraryItem* row, MediaLibrary figures)
{
    const int index = libraries_->indexOf(row);
    if (index < 0) return;
    libraries_->removeAt(index);
    libraries_->insert(index, new MediaLibraryItem(std::move(figures), services_.Culture->Locale(), this));
    row->deleteLater();
}

void LibraryManagerViewModel::RebuildLibraryIndex(MediaLibraryItem* row, std::function<void()> done)
{
    ScanRow(row, false, std::move(done));
}

// The shared path of adding, refreshing and rebuilding: a worker scans, then the UI thread takes
// over the figures. A null row completes at once, which lets a rebuild of all libraries step over
// rows deleted meanwhile.
void LibraryManagerViewModel::ScanRow(MediaLibraryItem* row, bool registerFirst, std::function<void()> done)
{
    if (!row) {
        if (done) done();
        return;
    }
    // Everything the worker needs is copied here, so it reads no member of the view model or the
    // row. The two QPointers only travel through the worker and are tested on the UI thread. The
    // shared pointer keeps the settings service alive until the task ends.
    const std::string path = row->Row().Path;
    std::shared_ptr<ISettingsService> settings = services_.Settings;
    IAudioEngineFacade* engine = services_.Engine;
    std::function<QDateTime()> now = services_.Now;
    const QLocale culture = services_.Culture->Locale();
    services_.Workers->Run([self = QPointer<LibraryManagerViewModel>(this), target = QPointer<MediaLibraryItem>(row),
                            path, settings, engine, now, culture, registerFirst, done = std::move(done)]() mutable {
        if (registerFirst) settings->AddMediaLibrary(path);
        std::string failure;
        // The time is passed as a function, so the stamp is taken when the scan asks for it and
        // not when the task was queued.
        const std::optional<LibraryScanFigures> figures = ScanLibraryFolder(
            path, *engine, *settings, [&] { return IndexedTimeText(now(), culture).toStdString(); }, &failure);
        PostToApplicationThread([self, target, path, settings, figures, failure, done = std::move(done)] {
            if (!self) return;
            // Removed while it was being scanned: the scan's writes may have landed after the delete.
            if (!self->IsListed(QString::fromStdString(path))) {
                self->services_.Workers->Run([settings, path] { settings->DeleteMediaLibrary(path); });
                // RebuildEach waits for this call; without it the libraries after a removed one
                // would not be scanned.
                if (done) done();
                return;
            }
            if (!failure.empty()) {
                // The counter only grows. Callers note it before a scan and compare afterwards: 2
                // before and 3 after means a failure, so their success message is held back.
                ++self->failedScans_;
                self->SetStatusText(self->ScanFailedText(QString::fromStdString(path), QString::fromStdString(failure)));
            }
            // The target is null when another scan of the same folder has already replaced the
            // row; that scan's figures then stay.
            if (figures && target) {
                MediaLibrary row;
                row.Path = path;
                row.FileCount = figures->FileCount;
                row.TotalSizeBytes = figures->TotalSizeBytes;
                row.LastIndexed = figures->LastIndexed;
                row.IndexDurationMs = figures->IndexDurationMs;
                self->ReplaceRow(target, std::move(row));
            }
            // Added up over all scans of one command, until ReportUnusableNames takes the sum.
            if (figures) self->unusableNames_ += figures->UnusableNames;
            if (done) done();
        });
    });
}

// Asks for a folder and ends in one of three ways: nothing chosen clears the status, a listed
// folder is reported as existing, and a new one gets a row and a scan.
void LibraryManagerViewModel::AddLibrary(std::function<void()> done)
{
    if (!FolderPickerRequested) {
        if (done) done();
        return;
    }
    SetStatusText(Text("status_selecting_folder"));
    FolderPickerRequested([self = QPointer<LibraryManagerViewModel>(this), done](const QString& path) {
        if (!self) return;
        if (path.isEmpty()) {
            self->SetStatusText(QStringLiteral(""));
        } else if (self->IsListed(path)) {
            self->SetStatusText(self->Text("status_library_exists"));
        } else {
            // Only the path is known yet. The row is shown with it at once and is replaced when
            // the scan brings the figures.
            MediaLibrary row;
            row.Path = path.toStdString();
            auto* item = new MediaLibraryItem(std::move(row), self->services_.Culture->Locale(), self);
            self->libraries_->append(item);
            self->SetStatusText(self->Text("status_added_library", path));
            // Registered by the scan's own task, just before it scans: the UI thread waits for neither.
            self->ScanRow(item, true, [self, done] {
                if (self) {
                    self->UpdateOverallStats();
                    self->ReportUnusableNames();
                }
                if (done) done();
            });
            // From here the scan owns the completion; going on to the call below would end the
            // command early and a second time.
            return;
        }
        if (done) done();
    });
}

void LibraryManagerViewModel::RebuildAllIndexes(std::function<void()> done)
{
    SetStatusText(Text("status_rebuilding_all"));
    // Guarded pointers, because a row can be deleted while the ones before it are being scanned.
    QList<QPointer<MediaLibraryItem>> rows;
    for (MediaLibraryItem* row : libraries_->toList()) rows.append(row);
    RebuildEach(std::move(rows), 0, [self = QPointer<LibraryManagerViewModel>(this), failedBefore = failedScans_, done] {
        if (self) {
            self->UpdateOverallStats();
            // A failed scan's message stays up rather than a success that was not one.
            if (self->failedScans_ == failedBefore) self->SetStatusText(self->Text("status_rebuild_success"));
            self->ReportUnusableNames();
        }
        if (done) done();
    });
}

// Scans one row and calls itself from that scan's completion, so no two scans of a rebuild
// overlap. With three rows it runs with next at 0, 1 and 2, and the call with 3 ends the sequence.
void LibraryManagerViewModel::RebuildEach(QList<QPointer<MediaLibraryItem>> rows, int next, std::function<void()> done)
{
    if (next >= rows.size()) {
        done();
        return;
    }
    MediaLibraryItem* row = rows.at(next);
    RebuildLibraryIndex(row, [self = QPointer<LibraryManagerViewModel>(this), rows, next, done]() mutable {
        if (self) self->RebuildEach(std::move(rows), next + 1, std::move(done));
    });
}

void LibraryManagerViewModel::RefreshLibrary(MediaLibraryItem* row, std::function<void()> done)
{
    if (!row) {
        if (done) done();
        return;
    }
    // Copied now, because the row has been replaced by the time the completion shows its path.
    const QString path = row->Path();
    SetStatusText(Text("status_refreshing_lib", path));
    RebuildLibraryIndex(row, [self = QPointer<LibraryManagerViewModel>(this), path, failedBefore = failedScans_, done] {
        if (self) {
            self->UpdateOverallStats();
            if (self->failedScans_ == failedBefore) self->SetStatusText(self->Text("status_refreshed_lib", path));
            self->ReportUnusableNames();
        }
        if (done) done();
    });
}

// Must run after the result message is set, since it appends to the status text and a later
// SetStatusText would wipe the notice. The count goes back to zero, so the same names are not
// reported twice.
void LibraryManagerViewModel::ReportUnusableNames()
{
    const int count = std::exchange(unusableNames_, 0);
    if (count == 0) return;
    const QString notice = Text("status_unusable_names", QString::number(count));
    SetStatusText(StatusText().isEmpty() ? notice : StatusText() + u' ' + notice);
}

void LibraryManagerViewModel::OpenLibraryFolder(MediaLibraryItem* row)
{
    if (!row) return;
    std::error_code error;
    // The error_code form does not throw; a folder that is gone or cannot be reached simply opens
    // nothing.
    if (!fs::is_directory(fs::path(row->Row().Path), error)) return;
    if (!services_.Shell->OpenUrl(QUrl::fromLocalFile(row->Path())))
        WriteConsoleLine("Error opening folder: the desktop could not open " + row->Row().Path);
}

// The row leaves the list at once while the stored entry is deleted on a worker. A scan of the
// same folder still running finds the path unlisted when it ends and deletes the entry again.
void LibraryManagerViewModel::DeleteLibrary(MediaLibraryItem* row)
{
    if (!row) return;
    const std::string path = row->Row().Path;
    std::shared_ptr<ISettingsService> settings = services_.Settings;
    services_.Workers->Run([settings, path] { settings->DeleteMediaLibrary(path); });
    libraries_->remove(row);
    row->deleteLater();
    UpdateOverallStats();
    SetStatusText(Text("status_removed_lib", QString::fromStdString(path)));
}

// ---------------------------------------------------------------------------------------------
// File verification

void LibraryManagerViewModel::CheckAllButtons()
{
    const int generation = ++checkGeneration_;
    // The UI thread only copies the stored paths; the candidates are worked out and looked for on a
    // worker, and the rows of the missing buttons come back a few at a time.
    auto found = std::make_shared<CheckedButtons>();
    // Without a navigator no buttons are collected, yet the check runs through and publishes an
    // empty list, which also finishes the status text and the signal.
    QString setPath = ShowFilePath();
    if (navigator_) {
        for (GroupItem* group : navigator_->Groups().toList()) {
            found->Groups.append(group->LetterText());
            for (const auto& [page, list] : group->PageButtons.Entries()) {
                found->Pages.append(page);
                for (SoundButtonViewModel* button : *list) {
                    // Super buttons belong to no page and are never on these lists.
                    if (!button || button->IsSuperButton() || !button->HasFile()) continue;
                    const SoundButton& model = button->Model();
                    found->Buttons.append(button);
                    // Buttons, Where and Paths run in parallel by index, and Where points into the
                    // name lists. If the first group has three pages, a button on the second
                    // group's first page gets {1, 3}.
                    found->Where.push_back({static_cast<int>(found->Groups.size()) - 1,
                                            static_cast<int>(found->Pages.size()) - 1});
                    found->Paths.push_back({model.FilePath, model.BackupFilePath});
                }
            }
        }
    }
    // The worker reads the copied paths and fills Missing; it does not touch the buttons, which
    // belong to the UI thread. The shared block needs no lock, because the UI thread looks at it
    // again only after the worker has posted it.
    services_.Workers->Run([self = QPointer<LibraryManagerViewModel>(this), generation, found, setPath,
                            store = services_.Store, checking = navigator_ != nullptr]() mutable {
        // Read once, here and not on the UI thread: the last opened set stands in for a show without a path.
        if (checking && setPath.isEmpty()) setPath = QString::fromStdString(store->GetSetting("LastSetFilePath", ""));
        for (std::size_t i = 0; i < found->Paths.size(); ++i) {
            const auto& [file, backup] = found->Paths[i];
            bool exists = false;
            // The first candidate that exists ends the search. A button counts as missing only
            // when none of its candidates is there.
            for (const QString& path : SoundButtonViewModel::AudioPathCandidatesFor(file, backup, setPath))
                if ((exists = SoundButtonViewModel::AudioFileExists(path))) break;
            if (!exists) found->Missing.push_back(static_cast<int>(i));
        }
        PostToApplicationThread([self, generation, found] {
            if (self) self->PublishCheck(generation, found);
        });
    });
}

void LibraryManagerViewModel::PublishCheck(int generation, const std::shared_ptr<const CheckedButtons>& found)
{
    // An older check that finished late would bring back rows a newer one has cleared.
    if (generation != checkGeneration_) return;
    // A button still missing where it was keeps its row (a row follows its button): a check after one
    // repair makes and drops one row, not all of them.
    QHash<SoundButtonViewModel*, VerificationResultItem*> previous;
    for (VerificationResultItem* row : results_->toList()) {
        // Every preview stops before the list changes, including those of rows that will be kept.
        row->StopPreview();
        if (row->ButtonVm()) previous.insert(row->ButtonVm(), row);
    }
    auto rows = std::make_shared<std::vector<VerificationResultItem*>>();
    QList<QObject*> kept;
    for (const int at : found->Missing) {
        SoundButtonViewModel* button = found->Buttons.at(at);
        const auto [group, page] = found->Where[static_cast<std::size_t>(at)];
        // Taking the row out of the hash means it can be handed out only once.
        VerificationResultItem* row = button ? previous.take(button) : nullptr;
        // A row gets its group and page when it is created, so a button that has moved needs a new
        // one.
        if (row && (row->GroupLetter() != found->Groups.at(group) || row->PageName() != found->Pages.at(page)))
            row = nullptr;
        if (row) kept.append(row);
        rows->push_back(row);
    }
    UiSlices::ReplaceRows(
        this, *results_, static_cast<int>(found->Missing.size()),
        [this, found, rows](int i) -> QObject* {
            // This vector has one entry for each missing button, in the same order. Kept rows are
            // returned as they are; the null entries are created only when the filling reaches
            // them.
            if (VerificationResultItem* row = (*rows)[static_cast<std::size_t>(i)]) return row;
            const int at = found->Missing[static_cast<std::size_t>(i)];
            SoundButtonViewModel* button = found->Buttons.at(at);
            if (!button) return nullptr; // gone from the show meanwhile
            const auto [group, page] = found->Where[static_cast<std::size_t>(at)];
            return new VerificationResultItem(button, found->Groups.at(group), found->Pages.at(page), *services_.Engine,
                                              this);
        },
        [self = QPointer<LibraryManagerViewModel>(this), generation] {
            // A newer check makes this false, so a list still being filled does not go on with
            // outdated rows.
            return self && generation == self->checkGeneration_;
        },
        [this] {
            // The rows are counted, not the missing indexes, because a button deleted meanwhile
            // produced no row.
            SetStatusText(Text("status_verification_complete", QString::number(results_->count())));
            emit verificationFinished();
        },
        kept);
}

void LibraryManagerViewModel::PlayVerificationItem(VerificationResultItem* row)
{
    if (row) row->PlayPreview();
}

// Gives a missing button a new file, measures its length on a worker and then checks all buttons
// again, so the row goes once the file is found.
void LibraryManagerViewModel::BrowseVerificationItem(VerificationResultItem* row, std::function<void()> done)
{
    if (!row || !FilePickerRequested) {
        if (done) done();
        return;
    }
    FilePickerRequested([self = QPointer<LibraryManagerViewModel>(this), target = QPointer<VerificationResultItem>(row),
                         done](const QString& path) {
        if (!self) return;
        // The picker can answer after a newer check has dropped the row or the show has dropped
        // the button, so both are looked up again here.
        SoundButtonViewModel* button = target ? target->ButtonVm() : nullptr;
        if (path.isEmpty() || !button) {
            if (done) done();
            return;
        }
        target->StopPreview();
        // Set before the length is known, so the button has its new file while the worker still
        // measures.
        button->SetFilePath(path);
        IAudioEngineFacade* engine = self->services_.Engine;
        self->services_.Workers->Run([self, engine, path, button = QPointer<SoundButtonViewModel>(button), done] {
            std::optional<double> seconds;
            try {
                seconds = MeasureFileSeconds(*engine, path.toStdString());
            } catch (const std::exception&) {
                // no device: the duration stays
            }
            PostToApplicationThread([self, button, path, seconds, done] {
                if (!self) return;
                if (button) {
                    // The path is compared because the button may have changed again: if b.wav was
                    // chosen while a.wav was being measured, the length of a.wav is not written. A
                    // file that could not be measured leaves the old duration.
                    if (seconds && button->FilePath() == path) button->Model().Duration = TicksFromSeconds(*seconds);
                    button->RefreshDisplay();
                }
                self->CheckAllButtons();
                if (done) done();
            });
        });
    });
}

// Empties the button's file, title and duration. The check that follows passes over buttons
// without a file, and that is how the row leaves the list.
void LibraryManagerViewModel::ClearVerificationItem(VerificationResultItem* row)
{
    if (!row) return;
    row->StopPreview();
    if (SoundButtonViewModel* button = row->ButtonVm()) {
        button->SetFilePath(QStringLiteral(""));
        button->SetTitle(QStringLiteral(""));
        button->Model().Duration = 0;
        button->RefreshDisplay();
    }
    CheckAllButtons();
}

// Only silences the previews. The rows themselves have the view model as parent and are deleted
// with it.
void LibraryManagerViewModel::CleanUp()
{
    for (VerificationResultItem* row : results_->toList()) row->StopPreview();
}

} // namespace kv
