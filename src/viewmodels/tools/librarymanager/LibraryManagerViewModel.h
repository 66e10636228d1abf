#pragma once
// The library manager: registered audio folders with their figures, indexed on workers, and the check
// for buttons of the open show whose audio file is gone, with preview, locate and clear per row.
//
// Threads: every member runs on the UI thread. Scans, counts, the check's file look-ups, durations
// and deletes run on the workers and hand back plain figures; their results reach this object only
// while it lives. A scan that outlives the window still writes the database.
#include "core/models/MediaLibrary.h"
#include "viewmodels/mvvm/AsyncRelayCommand.h"
#include "viewmodels/mvvm/ObjectListModel.h"
#include "viewmodels/mvvm/PropertyMacros.h"
#include "viewmodels/mvvm/ViewModelBase.h"
#include "viewmodels/seams/Culture.h"

#include <QDateTime>
#include <QLocale>
#include <QPointer>

#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace kv {

class IAudioEngineFacade;
class IExecutor;
class ISettingsService;
class ISettingsStore;
class IShellOpener;
class LocalizationService;
class ShowDocument;
class ShowNavigator;
class SoundButtonViewModel;
class VerificationResultItem;

// One library as its card shows it: the row's figures when the card was built (rows are replaced,
// never changed).
class MediaLibraryItem : public QObject {
    Q_OBJECT
    Q_PROPERTY(QString Path READ Path CONSTANT)
    Q_PROPERTY(int FileCount READ FileCount CONSTANT)
    Q_PROPERTY(QString SizeFriendly READ SizeFriendly CONSTANT)
    Q_PROPERTY(double IndexDurationSeconds READ IndexDurationSeconds CONSTANT)
    Q_PROPERTY(QString IndexDurationText READ IndexDurationText CONSTANT)
    Q_PROPERTY(QString LastIndexed READ LastIndexed CONSTANT)
public:
    MediaLibraryItem(MediaLibrary row, QLocale culture, QObject* parent = nullptr)
        : QObject(parent), row_(std::move(row)), culture_(std::move(culture))
    {
    }

    const MediaLibrary& Row() const { return row_; }
    QString Path() const { return QString::fromStdString(row_.Path); }
    int FileCount() const { return row_.FileCount; }
    QString SizeFriendly() const;
    double IndexDurationSeconds() const { return row_.IndexDurationSeconds(); }
    // "{0:F1}" of the seconds in the culture's form.
    QString IndexDurationText() const;
    QString LastIndexed() const { return QString::fromStdString(row_.LastIndexed); }

private:
    MediaLibrary row_;
    QLocale culture_;
};

// What the view model is built with; none of the pointers is null.
struct LibraryManagerServices {
    std::shared_ptr<ISettingsService> Settings; // libraries and their index
    ISettingsStore* Store = nullptr;            // the last opened set, for backup copies
    IAudioEngineFacade* Engine = nullptr;
    IShellOpener* Shell = nullptr;
    IExecutor* Workers = nullptr;                // scans, counts, file look-ups, deletes
    std::function<QDateTime()> Now;              // the local time of the stamps
    const ICulture* Culture = nullptr;           // figures, stamps and their order
};

// The open show whose buttons are checked: its groups and pages, and the project file beside which
// its backup copies lie. None: no show, nothing to check. The parts belong to the show, which may
// close before the window does.
struct LibraryManagerShow {
    ShowNavigator* Navigator = nullptr;
    ShowDocument* Document = nullptr;
};

// The dedicated pool of the library scans: a task per folder, several at once, never the UI thread.
IExecutor& LibraryScanExecutor();

class LibraryManagerViewModel : public ViewModelBase {
    Q_OBJECT
    Q_PROPERTY(kv::ObjectListModel* MediaLibraries READ MediaLibrariesModel CONSTANT)
    Q_PROPERTY(kv::ObjectListModel* VerificationResults READ VerificationResultsModel CONSTANT)
    KV_SIMPLE_PROPERTY(int, TotalFiles, totalFilesChanged, 0);
    KV_SIMPLE_PROPERTY(QString, LastUpdatedText, lastUpdatedTextChanged, );
    KV_SIMPLE_PROPERTY(QString, StatusText, statusTextChanged, );
    KV_COMMAND(AddLibraryCommand);
    KV_COMMAND(RebuildAllIndexesCommand);
    KV_COMMAND(CheckAllButtonsCommand);
    KV_COMMAND(RefreshLibraryCommand);
    KV_COMMAND(OpenLibraryFolderCommand);
    KV_COMMAND(DeleteLibraryCommand);
    KV_COMMAND(PlayVerificationItemCommand);
    KV_COMMAND(BrowseVerificationItemCommand);
    KV_COMMAND(ClearVerificationItemCommand);

public:
    // The chosen path, or an empty text when the picker was cancelled.
    using PathAnswer = std::function<void(const QString& path)>;
    using PickerRequest = std::function<void(PathAnswer answer)>;

    // Loads the libraries and starts the check at once.
    LibraryManagerViewModel(const LibraryManagerShow& show, LocalizationService& localization,
                            LibraryManagerServices services, QObject* parent = nullptr);
    ~LibraryManagerViewModel() override;

    ObjectList<MediaLibraryItem>& MediaLibraries() { return *libraries_; }
    ObjectList<VerificationResultItem>& VerificationResults() { return *results_; }
    ObjectListModel* MediaLibrariesModel() const { return libraries_; }
    ObjectListModel* VerificationResultsModel() const { return results_; }

    // Answered by the window with its pickers; unset: adding and locating do nothing.
    PickerRequest FolderPickerRequested;
    PickerRequest FilePickerRequested;

    void LoadLibraries();
    void UpdateOverallStats();
    // Builds the row's index on a worker; `done` runs on the UI thread afterwards (not when the
    // view model is gone by then).
    void RebuildLibraryIndex(MediaLibraryItem* row, std::function<void()> done);
    void AddLibrary(std::function<void()> done);
    void RebuildAllIndexes(std::function<void()> done);
    void RefreshLibrary(MediaLibraryItem* row, std::function<void()> done);
    void OpenLibraryFolder(MediaLibraryItem* row);
    void DeleteLibrary(MediaLibraryItem* row);

    // Looks for every button's file on a worker; the newest check's rows are published, a few at a time.
    void CheckAllButtons();
    void PlayVerificationItem(VerificationResultItem* row);
    void BrowseVerificationItem(VerificationResultItem* row, std::function<void()> done);
    void ClearVerificationItem(VerificationResultItem* row);
    // Stops every preview; the window runs it when it closes.
    void CleanUp();

signals:
    // A check has published its rows.
    void verificationFinished();

private:
    QString Text(const char* key) const;
    QString Text(const char* key, const QString& value) const;
    // A scan that failed part-way (a folder that vanished, an index the database refused).
    QString ScanFailedText(const QString& path, const QString& reason) const;
    void ScanBackupLibraryStats(const QString& backupPath);
    void ScanRow(MediaLibraryItem* row, bool registerFirst, std::function<void()> done);
    void ReplaceRow(MediaLibraryItem* row, MediaLibrary figures);
    // Adds to the status, once a scan's report is there, how many files the scans since the last
    // report left out because their names are not UTF-8.
    void ReportUnusableNames();
    bool IsListed(const QString& path) const;
    void RebuildEach(QList<QPointer<MediaLibraryItem>> rows, int next, std::function<void()> done);
    // The buttons of a check as the UI thread read them, and what the worker found.
    struct CheckedButtons {
        QStringList Groups; // letters
        QStringList Pages;
        QList<QPointer<SoundButtonViewModel>> Buttons;
        std::vector<std::pair<int, int>> Where;                  // group and page of each button
        std::vector<std::pair<std::string, std::string>> Paths;  // stored file and backup paths
        std::vector<int> Missing;                                // buttons whose file was not found
    };
    void PublishCheck(int generation, const std::shared_ptr<const CheckedButtons>& found);

    // The project file of the show, empty without one.
    QString ShowFilePath() const;

    QPointer<ShowNavigator> navigator_;
    QPointer<ShowDocument> document_;
    LocalizationService& loc_;
    LibraryManagerServices services_;
    ObjectList<MediaLibraryItem>* libraries_;
    ObjectList<VerificationResultItem>* results_;
    QString openedAt_;
    int checkGeneration_ = 0;
    int failedScans_ = 0;
    int unusableNames_ = 0;
};

} // namespace kv
