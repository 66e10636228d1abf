#pragma once
// The search window: finds sounds by name, file name and descriptive tags among the open show's
// buttons and the indexed library files; previews, cues or edits a button, puts a file on a button
// of the shown page. UI thread only. A search gathers the show's rows here, reads the index,
// estimates loudness and analyses untagged files on a worker, and publishes on the UI thread, a few
// rows at a time in the one result list: searches are numbered and only the newest one is shown.
#include "viewmodels/grid/SoundButtonViewModel.h"
#include "viewmodels/mvvm/ObjectListModel.h"
#include "viewmodels/mvvm/PropertyMacros.h"
#include "viewmodels/mvvm/RelayCommand.h"
#include "viewmodels/mvvm/ViewModelBase.h"
#include "viewmodels/seams/Runtime.h"
#include "viewmodels/seams/UiServices.h"

#include <QPointer>
#include <QString>

#include <atomic>
#include <cstdint>
#include <memory>
#include <functional>
#include <vector>

namespace kv {

class CuePlayer;
class ISettingsService;
class PlaybackStatus;
class SearchWindowViewModel;
class ShowDocument;
class ShowNavigator;
struct SearchHit;

// The parts of the open show the window works on. They belong to the show, which may close before
// the window does: what needs a part that has gone does nothing.
struct SearchShow {
    ShowNavigator* Navigator = nullptr; // the groups searched and the shown page that takes files
    CuePlayer* Player = nullptr;        // fires a button row's cue
    PlaybackStatus* Status = nullptr;   // cues a button row's cue
    ShowDocument* Document = nullptr;   // puts a file on a button
};

// One result row: a button of the show or an indexed file. Filled completely before it is shown.
class SearchResultItem : public ObservableObject {
    Q_OBJECT
    Q_PROPERTY(int Index READ Index CONSTANT)
    Q_PROPERTY(bool IsSoundButton READ IsSoundButton CONSTANT)
    Q_PROPERTY(kv::SoundButtonViewModel* ButtonVm READ ButtonVm CONSTANT)
    KV_SIMPLE_PROPERTY(QString, Caption, captionChanged, );
    KV_SIMPLE_PROPERTY(QString, Group, groupChanged, );
    KV_SIMPLE_PROPERTY(QString, Page, pageChanged, );
    KV_SIMPLE_PROPERTY(QString, FilePath, filePathChanged, );
    KV_SIMPLE_PROPERTY(QString, Hotkey, hotkeyChanged, );
    KV_PROPERTY(double, LoudnessLUFS, loudnessLUFSChanged, -16.0);
    KV_DERIVED_PROPERTY(QString, LoudnessText, loudnessTextChanged)
    KV_SIMPLE_PROPERTY(QString, AutoTags, autoTagsChanged, );
    KV_SIMPLE_PROPERTY(double, SemanticScore, semanticScoreChanged, 0.0);
    KV_SIMPLE_PROPERTY(QString, PlayText, playTextChanged, QStringLiteral("\u25B6"));
    KV_SIMPLE_PROPERTY(bool, IsPlaying, isPlayingChanged, false);

public:
    static constexpr const char16_t* IdleGlyph = u"\u25B6";
    static constexpr const char16_t* PlayingGlyph = u"\u25A0";

    // Previews on the engine of the search window and shows numbers in its culture.
    explicit SearchResultItem(SearchWindowViewModel& parent);
    ~SearchResultItem() override;

    int Index() const { return index_; }
    bool IsSoundButton() const { return isSoundButton_; }
    // None for a file row, and for a button row whose button has left the show.
    SoundButtonViewModel* ButtonVm() const { return buttonVm_.data(); }
    int TemporaryStream() const { return temporaryStream_; }
    // Sets every field of a row that is not shown yet.
    void Fill(const SearchHit& hit, SoundButtonViewModel* button, int index);

    // Toggles the row's preview; starting it stops every other row's. A button row plays its cue in
    // the show; a file row plays its file on the monitor device.
    void PlayPreview(CuePlayer& player);
    // Releases a file row's preview stream; a button row's cue goes on playing.
    void StopPreview();

private:
    SearchWindowViewModel* parent_;
    IAudioEngineFacade& engine_;
    const ICulture& culture_;
    int index_ = 0;
    bool isSoundButton_ = false;
    QPointer<SoundButtonViewModel> buttonVm_;
    int temporaryStream_ = 0;
};

class SearchWindowViewModel : public ViewModelBase {
    Q_OBJECT
    KV_PROPERTY(bool, SearchSoundButtons, searchSoundButtonsChanged, true);
    KV_PROPERTY(bool, SearchMediaLibrary, searchMediaLibraryChanged, true);
    KV_SIMPLE_PROPERTY(QString, SearchQuery, searchQueryChanged, );
    KV_SIMPLE_PROPERTY(QString, StatusText, statusTextChanged, );
    KV_PROPERTY(QString, SelectedLibraryPath, selectedLibraryPathChanged, AllLibraries());
    Q_PROPERTY(kv::ObjectListModel* SearchResults READ SearchResultsModel CONSTANT)
    Q_PROPERTY(kv::StringListModel* LibraryPaths READ LibraryPaths CONSTANT)
    Q_PROPERTY(kv::SoundButtonViewModel* TargetButton READ TargetButton WRITE SetTargetButton NOTIFY targetButtonChanged)
    KV_COMMAND(SearchCommand);
    KV_COMMAND(AddAllCommand);
    KV_COMMAND(PlayResultItemCommand);
    KV_COMMAND(CueResultItemCommand);
    KV_COMMAND(SetupResultItemCommand);
    KV_COMMAND(WaveformResultItemCommand);
    KV_COMMAND(InsertResultItemCommand);

public:
    // The library choice that means every library, the same text in every interface language.
    static QString AllLibraries();

    // Reads the library list and starts the first search; runs on the services of the show.
    SearchWindowViewModel(const UiServices& services, const SearchShow& show, ISettingsService& settings,
                          QObject* parent = nullptr);
    ~SearchWindowViewModel() override;

    const UiServices& Services() const { return services_; }

    ObjectList<SearchResultItem>& SearchResults() const { return *results_; }
    ObjectListModel* SearchResultsModel() const { return results_; }
    StringListModel* LibraryPaths() const { return libraryPaths_; }
    SoundButtonViewModel* TargetButton() const { return targetButton_.data(); }
    void SetTargetButton(SoundButtonViewModel* button);

    // Starts a search; `afterPublish` runs once its rows are shown (not when a newer search wins).
    void PerformSearch(std::function<void()> afterPublish = {});
    // Whether a search has been started and not yet shown whole.
    bool IsSearching() const { return publishedSearch_ != startedSearch_; }

    void PerformAddAll();
    // The first button of the shown page without a file, locked or not; false when there is none.
    bool QuickInsertFile(const QString& path);
    // Refuses a locked button.
    bool LoadFileIntoButton(SoundButtonViewModel* button, const QString& path);

    void PlayResultItem(SearchResultItem* row);
    void CueResultItem(SearchResultItem* row);
    void SetupResultItem(SearchResultItem* row);
    void WaveformResultItem(SearchResultItem* row);
    void InsertResultItem(SearchResultItem* row);
    void StopAllPreviews();

signals:
    void targetButtonChanged();
    // The window opens the cue editor for the button, modal over itself.
    void openAudioEditorRequested(kv::SoundButtonViewModel* button);
    // A search's rows are shown.
    void searchPublished();

private:
    void LoadLibraryPaths();
    void Publish(std::uint64_t search, std::vector<SearchHit> hits,
                 const QList<QPointer<SoundButtonViewModel>>& buttons, const std::function<void()>& afterPublish);
    bool PutFileOnButton(SoundButtonViewModel* button, const QString& path);
    bool IsChinese() const;

    QPointer<ShowNavigator> navigator_;
    QPointer<CuePlayer> player_;
    QPointer<PlaybackStatus> status_;
    QPointer<ShowDocument> document_;
    ISettingsService& settings_;
    UiServices services_;
    ViewModelRuntime runtime_;
    ObjectList<SearchResultItem>* results_;
    StringListModel* libraryPaths_;
    QPointer<SoundButtonViewModel> targetButton_;
    std::uint64_t startedSearch_ = 0;
    // startedSearch_ as the workers see it.
    std::shared_ptr<std::atomic<std::uint64_t>> newestSearch_ = std::make_shared<std::atomic<std::uint64_t>>(0);
    std::uint64_t publishedSearch_ = 0;
};

} // namespace kv
