/*
 * Runs numbered searches over the show's buttons and the library index, and applies the chosen
 * rows to the show. PerformSearch copies what the worker needs into a SearchInput, RunSearch turns
 * that into plain SearchHit values on the executor, and Publish builds the SearchResultItem rows
 * from them. The search number ties the three together: it grows with each start, and both the
 * worker and Publish drop a run whose number is no longer the newest. Actions that put files on
 * buttons start a new search and report through its callback.
 */
#include "viewmodels/tools/search/SearchWindowViewModel.h"

#include "audio/analysis/LoudnessAndSemanticService.h"
#include "core/localisation/LocalizationService.h"
#include "core/settings/ISettingsService.h"
#include "core/util/Console.h"
#include "core/util/Utf8.h"
#include "viewmodels/grid/SoundButtonViewModel.h"
#include "viewmodels/mvvm/UiSlices.h"
#include "viewmodels/seams/AudioEngineFacade.h"
#include "viewmodels/seams/Culture.h"
#include "viewmodels/session/CuePlayer.h"
#include "viewmodels/session/PlaybackStatus.h"
#include "viewmodels/session/ShowDocument.h"
#include "viewmodels/session/ShowNavigator.h"
#include "viewmodels/tools/librarymanager/LibraryRules.h"

#include <QFileInfo>
#include <QSet>

#include <algorithm>
#include <atomic>
#include <memory>
#include <exception>
#include <optional>
#include <utility>
#include <vector>

namespace kv {

namespace {

// The window's reports other than the search's own, in English whatever the interface language; {0}
// is replaced by the value.
QString Report(const char* key, const QString& value = {})
{
    return QString::fromStdString(FormatText(LocalizationService::ItemIn(key, "en"), value.toStdString()));
}

// LUFS limit for the displayed text, inclusive: -70.0 itself is shown as silence, while -69.9 is
// shown as a number.
constexpr double kSilenceLoudness = -70.0;
// Score of a kept button that matched only by its caption or file name (or an empty query).
constexpr double kPlainButtonScore = 10.0;

// The later of the two separators counts, so mixed paths work: in "C:\fx/boom.wav" the backslash
// is at 2 and the slash at 5, and mid(6) gives "boom.wav". Without a separator both lookups give
// -1, and mid(0) returns the whole text.
QString FileNameOf(const QString& path)
{
    return path.mid(std::max(path.lastIndexOf(QLatin1Char('/')), path.lastIndexOf(QLatin1Char('\\'))) + 1);
}

bool IsBlank(const std::string& text) { return utf8::IsEmptyOrWhiteSpace(text); }

// One show button as the UI thread saw it when the search started.
struct ButtonCandidate {
    int Slot = 0; // position in the search's button list
    QString Caption;
    QString Group;
    QString Page;
    QString Path;
    QString Hotkey;
};

// A copy of everything a run reads about the window and the show. It is moved into the worker's
// task, so a query or a button edited meanwhile affects the next search and not the running one.
struct SearchInput {
    QString Query;
    bool Buttons = true;
    bool Library = true;
    QString LibraryPath;
    std::vector<ButtonCandidate> Candidates;
    // Files on the shown page, gathered even when buttons are not searched, because they are used
    // to leave library rows out. Folding makes "Boom.WAV" and "boom.wav" the same entry.
    QSet<QString> CurrentPageFiles; // case-folded
    // The number of this search and of the newest one started; a superseded run stops early, since
    // only the newest is ever shown and each row may cost a pass over its file.
    std::uint64_t Search = 0;
    // Shared ownership, because a run can outlive the window: the counter must still be readable
    // after the view model is destroyed.
    std::shared_ptr<const std::atomic<std::uint64_t>> Newest;
    bool Superseded() const { return Newest && Newest->load() != Search; }
};

} // namespace

// One row as the worker computed it.
struct SearchHit {
    bool IsButton = false;
    // Stands in for the button, which the worker never touches. Library rows keep -1, which fails
    // the range test in Publish and gives a row without a button.
    int Slot = -1;
    QString Caption;
    QString Group;
    QString Page;
    QString Path;
    QString Hotkey;
    double Loudness = UnmeasuredLoudness;
    QString Tags;
    double Score = 0.0;
};

namespace {

// Tags of an indexed row, analysed and stored with the row's own loudness when it has none yet.
std::string TagsOf(const std::string& path, const std::string& storedTags, std::optional<double> rowLoudness,
                   ISettingsService& settings, IAudioEngineFacade& engine)
{
    // Stored text of nothing but white space counts as untagged and is analysed again. Without a
    // row loudness, as for a button whose file is not indexed, the new tags serve this search but
    // are not stored, so the next search analyses the file again. An empty analysis result is not
    // stored either.
    if (!IsBlank(storedTags)) return storedTags;
    std::string tags = engine.AnalyzeAcousticFeaturesAndTag(path);
    // The 3-second estimate shown for a button is not a measurement: only the index row's own
    // loudness goes back with the tags, so normalisation never reads an estimate as measured.
    if (rowLoudness && !IsBlank(tags)) settings.UpdateFileLoudnessAndTags(path, *rowLoudness, tags);
    return tags;
}

std::vector<SearchHit> RunSearch(const SearchInput& in, ISettingsService& settings,
                                                    IAudioEngineFacade& engine)
{
    std::vector<SearchHit> rows;
    const std::string query = in.Query.toStdString();

    if (in.Buttons) {
        for (const ButtonCandidate& c : in.Candidates) {
            // Tested before the lookup, estimate and analysis, which are the costly part. The
            // empty list is never shown, since Publish rejects the same outdated number.
            if (in.Superseded()) return {};
            const std::string path = c.Path.toStdString();
            const QString fileName = FileNameOf(c.Path);
            // The index row of exactly this path gives the stored loudness and tags; one indexed
            // lookup instead of a text search by file name per button.
            const std::optional<LibraryFile> indexed = settings.GetLibraryFile(path);
            double loudness = indexed ? indexed->LoudnessLUFS : UnmeasuredLoudness;
            // The estimate covers two cases: a file that is not in the index, and an indexed one
            // that has no measurement yet. It stays in the local variable, and the call below
            // passes the index row's own value instead.
            if (loudness == UnmeasuredLoudness) loudness = engine.EstimateFileLoudness(path);
            const std::string tags = TagsOf(path, indexed ? indexed->AutoTags : std::string(),
                                             indexed ? std::optional<double>(indexed->LoudnessLUFS) : std::nullopt,
                                             settings, engine);

            // Tags take part in the score, so they must be known before a button can be dropped.
            // That is why the steps above run even for buttons that turn out not to match.
            const double score =
                LoudnessAndSemanticService::GetSemanticMatchingScore(query, c.Caption.toStdString(), tags);
            // The substring tests rescue buttons that score nothing: if "oom" scores 0, a file
            // named "boom.wav" is still kept and gets 10.0 below. A button scoring 25 keeps its
            // 25.
            const bool keep = in.Query.isEmpty() || score > 0 || c.Caption.contains(in.Query, Qt::CaseInsensitive)
                              || fileName.contains(in.Query, Qt::CaseInsensitive);
            if (!keep) continue;
            SearchHit row;
            row.IsButton = true;
            row.Slot = c.Slot;
            row.Caption = c.Caption;
            row.Group = c.Group;
            row.Page = c.Page;
            row.Path = c.Path;
            row.Hotkey = c.Hotkey;
            row.Loudness = loudness;
            row.Tags = QString::fromStdString(tags);
            row.Score = score > 0 ? score : kPlainButtonScore;
            rows.push_back(std::move(row));
        }
    }

    if (in.Library) {
        for (const LibraryFile& f : settings.SearchLibraryFiles(query, in.LibraryPath.toStdString())) {
            if (in.Superseded()) return {};
            const QString path = QString::fromStdString(f.FilePath);
            // Comes before TagsOf, so a file that is left out costs no analysis.
            if (in.CurrentPageFiles.contains(path.toCaseFolded())) continue;
            const std::string tags = TagsOf(f.FilePath, f.AutoTags, f.LoudnessLUFS, settings, engine);
            SearchHit row;
            row.Caption = QString::fromStdString(f.FileName);
            row.Path = path;
            row.Loudness = f.LoudnessLUFS;
            row.Tags = QString::fromStdString(tags);
            // The index query has already chosen these rows, so a score of 0 does not drop one; it
            // only sorts low. Unlike button rows, they get no substitute score and no loudness
            // estimate.
            row.Score = LoudnessAndSemanticService::GetSemanticMatchingScore(query, f.FileName, tags);
            rows.push_back(std::move(row));
        }
    }

    // The stable sort keeps the gathered order among equal scores: 10, 30, 10 becomes 30, then the
    // first 10, then the second. Buttons were gathered first, so they stay ahead of library rows
    // with the same score. An empty query keeps the gathered order throughout.
    if (!in.Query.isEmpty())
        std::stable_sort(rows.begin(), rows.end(), [](const SearchHit& a, const SearchHit& b) { return a.Score > b.Score; });
    return rows;
}

} // namespace

// --- SearchResultItem ---

SearchResultItem::SearchResultItem(SearchWindowViewModel& parent)
    : ObservableObject(&parent), parent_(&parent), engine_(*parent.Services().Engine), culture_(*parent.Services().Culture)
{
}

// A row can be deleted as a child by its parent's QObject destructor, when the parent's own
// members are already gone. The stream is therefore freed through the row's own engine_ reference,
// never through parent_.
SearchResultItem::~SearchResultItem()
{
    // A row never leaves a stream behind.
    if (temporaryStream_ != 0) engine_.FreeStream(std::exchange(temporaryStream_, 0), 0);
}

// The row is not shown yet: nothing to announce.
void SearchResultItem::Fill(const SearchHit& hit, SoundButtonViewModel* button, int index)
{
    // The first three fields back CONSTANT properties, which bindings do not read again. They must
    // not change once the row is in the list, so each search makes new rows instead of refilling
    // old ones.
    index_ = index;
    isSoundButton_ = hit.IsButton;
    buttonVm_ = button;
    m_Caption = hit.Caption;
    m_Group = hit.Group;
    m_Page = hit.Page;
    m_FilePath = hit.Path;
    m_Hotkey = hit.Hotkey;
    m_LoudnessLUFS = hit.Loudness;
    m_AutoTags = hit.Tags;
    m_SemanticScore = hit.Score;
}

void SearchResultItem::SetLoudnessLUFS(const double& value)
{
    // LoudnessText is computed from this value and has no setter, so its change has to be
    // announced here too.
    SetProperty(m_LoudnessLUFS, value, {"LoudnessLUFS", "LoudnessText"});
}

QString SearchResultItem::LoudnessText() const
{
    if (m_LoudnessLUFS <= kSilenceLoudness) return Report("search_loudness_silence");
    return CultureFixedDecimal(m_LoudnessLUFS, 1, culture_.Locale()) + QStringLiteral(" LUFS");
}

void SearchResultItem::PlayPreview(CuePlayer& player)
{
    if (IsPlaying()) {
        StopPreview();
        return;
    }
    // Must follow the toggle test above. StopAllPreviews also covers this row and would clear its
    // IsPlaying flag, so that a second click would restart the preview instead of stopping it.
    if (parent_) parent_->StopAllPreviews();

    // A button row whose button has gone falls through to the file branch and previews the path
    // recorded by the search.
    if (isSoundButton_ && buttonVm_) {
        player.Fire(buttonVm_);
        SetIsPlaying(true);
        SetPlayText(QString::fromUtf16(PlayingGlyph));
        return;
    }
    if (!QFileInfo(FilePath()).isFile()) return;
    IAudioEngineFacade& engine = engine_;
    try {
        temporaryStream_ = engine.CreateStream(FilePath().toStdString(), nullptr, engine.MonitorDeviceIndex());
    } catch (const std::exception& e) {
        WriteConsoleLine(std::string("Error previewing file: ") + e.what());
        temporaryStream_ = 0;
    }
    // An exception and a zero handle both end here, with the row still showing its idle state.
    if (temporaryStream_ == 0) return;
    engine.Play(temporaryStream_, 0);
    SetIsPlaying(true);
    SetPlayText(QString::fromUtf16(PlayingGlyph));
}

void SearchResultItem::StopPreview()
{
    if (temporaryStream_ == 0 && !IsPlaying()) return; // none runs: nothing to stop or show
    // A row with a live button plays through the cue player and owns no stream, so only its flag
    // and glyph are reset. A row that lost its button may have played its file, and then has a
    // stream to release.
    if ((!isSoundButton_ || !buttonVm_) && temporaryStream_ != 0) {
        IAudioEngineFacade& engine = engine_;
        // The field is cleared before the engine is called, so a call that comes back in during
        // Stop finds no handle to free a second time.
        const int handle = std::exchange(temporaryStream_, 0);
        engine.Stop(handle, 0);
        engine.FreeStream(handle, 0);
    }
    SetIsPlaying(false);
    SetPlayText(QString::fromUtf16(IdleGlyph));
}

// --- SearchWindowViewModel ---

SearchWindowViewModel::SearchWindowViewModel(const UiServices& services, const SearchShow& show, ISettingsService& settings,
                                             QObject* parent)
    : ViewModelBase(parent), navigator_(show.Navigator), player_(show.Player), status_(show.Status),
      document_(show.Document), settings_(settings), services_(services), runtime_(services_.Runtime),
      results_(new ObjectList<SearchResultItem>(this)), libraryPaths_(new StringListModel(this))
{
    m_SearchCommand = RelayCommand::Create(this, [this] { PerformSearch(); });
    m_AddAllCommand = RelayCommand::Create(this, [this] { PerformAddAll(); });
    // Turns a member function that takes a row into a command. The handlers each test the row for
    // null themselves.
    auto withRow = [this](void (SearchWindowViewModel::*op)(SearchResultItem*)) {
        return RelayCommand::CreateWithObject<SearchResultItem>(this, [this, op](SearchResultItem* row) { (this->*op)(row); });
    };
    m_PlayResultItemCommand = withRow(&SearchWindowViewModel::PlayResultItem);
    m_CueResultItemCommand = withRow(&SearchWindowViewModel::CueResultItem);
    m_SetupResultItemCommand = withRow(&SearchWindowViewModel::SetupResultItem);
    m_WaveformResultItemCommand = withRow(&SearchWindowViewModel::WaveformResultItem);
    m_InsertResultItemCommand = withRow(&SearchWindowViewModel::InsertResultItem);

    LoadLibraryPaths();
    PerformSearch();
}

SearchWindowViewModel::~SearchWindowViewModel()
{
    // The list and its rows still exist here: QObject children are deleted only after this body
    // has run.
    for (SearchResultItem* row : results_->toList()) row->StopPreview();
}

void SearchWindowViewModel::LoadLibraryPaths()
{
    // Added before the settings are read, so this entry is first in the list and present even when
    // the read throws.
    libraryPaths_->append(AllLibraries());
    try {
        for (const MediaLibrary& library : settings_.GetMediaLibraries())
            if (!library.Path.empty()) libraryPaths_->append(QString::fromStdString(library.Path));
    } catch (const std::exception& e) {
        WriteConsoleLine(std::string("Error loading library paths: ") + e.what());
    }
}

void SearchWindowViewModel::SetSearchSoundButtons(const bool& value)
{
    // This switch and the library choice search at once. SearchQuery has no such setter here, so a
    // new query takes effect with the next PerformSearch, for example from SearchCommand.
    if (SetProperty(m_SearchSoundButtons, value, {"SearchSoundButtons"})) PerformSearch();
}

void SearchWindowViewModel::SetSearchMediaLibrary(const bool& value)
{
    if (SetProperty(m_SearchMediaLibrary, value, {"SearchMediaLibrary"})) PerformSearch();
}

QString SearchWindowViewModel::AllLibraries()
{
    // The text doubles as a value: it is the default SelectedLibraryPath and is passed to
    // SearchLibraryFiles as such. It must therefore not follow the interface language.
    return QString::fromStdString(LocalizationService::ItemIn("search_all_libraries", "zh-CN"));
}

void SearchWindowViewModel::SetSelectedLibraryPath(const QString& value)
{
    if (SetProperty(m_SelectedLibraryPath, value, {"SelectedLibraryPath"})) PerformSearch();
}

void SearchWindowViewModel::SetTargetButton(SoundButtonViewModel* button)
{
    if (targetButton_ == button) return;
    targetButton_ = button;
    emit targetButtonChanged();
}

bool SearchWindowViewModel::IsChinese() const { return services_.Localization->CurrentLanguage() == "zh-CN"; }

void SearchWindowViewModel::PerformSearch(std::function<void()> afterPublish)
{
    StopAllPreviews();
    if (!navigator_) return;

    // The show is read here, on the UI thread; the worker gets plain texts.
    SearchInput in;
    in.Query = SearchQuery();
    in.Buttons = SearchSoundButtons();
    in.Library = SearchMediaLibrary();
    in.LibraryPath = SelectedLibraryPath();
    QList<QPointer<SoundButtonViewModel>> buttons;

    GroupItem* selected = navigator_->SelectedGroup();
    const QString selectedPage = navigator_->SelectedPage();
    if (const ButtonList* page = selected && !selectedPage.isEmpty() ? selected->PageButtons.Find(selectedPage) : nullptr)
        for (SoundButtonViewModel* b : *page)
            if (b && b->HasFile() && !b->FilePath().isEmpty()) in.CurrentPageFiles.insert(b->FilePath().toCaseFolded());

    if (in.Buttons) {
        for (GroupItem* group : navigator_->Groups().toList()) {
            for (const auto& [page, pageButtons] : group->PageButtons.Entries()) {
                for (SoundButtonViewModel* b : *pageButtons) {
                    if (!b || !b->HasFile() || b->FilePath().isEmpty()) continue;
                    ButtonCandidate c;
                    // Taken before the append, so candidate and button share one position: the
                    // first gets 0 and is buttons[0]. The two appends below must stay paired, or
                    // rows would receive the wrong buttons.
                    c.Slot = static_cast<int>(buttons.size());
                    c.Caption = b->DisplayTitle();
                    c.Group = group->LetterText();
                    c.Page = page;
                    c.Path = b->FilePath();
                    c.Hotkey = b->Hotkey();
                    in.Candidates.push_back(std::move(c));
                    buttons.append(b);
                }
            }
        }
    }

    // startedSearch_ belongs to the UI thread, and the atomic copy is what workers compare with.
    // If run 4 is still working when 5 is stored, its next Superseded() test is true and it stops.
    const std::uint64_t search = ++startedSearch_;
    newestSearch_->store(search);
    in.Search = search;
    in.Newest = newestSearch_;
    ISettingsService* settings = &settings_;
    IAudioEngineFacade* engine = services_.Engine;
    // The worker only carries the window's QPointer along; it is tested and used in the posted
    // function, on the application thread. Settings and engine are plain pointers, so both must
    // outlive the run.
    runtime_.Executor->Run([self = QPointer<SearchWindowViewModel>(this), in = std::move(in), buttons = std::move(buttons),
                            settings, engine, search, afterPublish = std::move(afterPublish)]() mutable {
        std::vector<SearchHit> rows;
        try {
            rows = RunSearch(in, *settings, *engine);
        } catch (const std::exception& e) {
            // After a failure the rows stay empty and are still posted. The search then ends as
            // one with no results, and IsSearching() does not stay true.
            WriteConsoleLine(std::string("Error searching: ") + e.what());
        }
        PostToApplicationThread([self, rows = std::move(rows), buttons = std::move(buttons), search,
                                 afterPublish = std::move(afterPublish)]() mutable {
            if (self) self->Publish(search, std::move(rows), buttons, afterPublish);
        });
    });
}

void SearchWindowViewModel::Publish(std::uint64_t search, std::vector<SearchHit> hits,
                                    const QList<QPointer<SoundButtonViewModel>>& buttons,
                                    const std::function<void()>& afterPublish)
{
    if (search != startedSearch_) return; // a newer search is on its way

    for (SearchResultItem* row : results_->toList()) row->StopPreview();
    // Thousands of rows are made over a few frames, in the list the window already shows.
    const int count = static_cast<int>(hits.size());
    // Rows are made over later frames, after this method has returned, so the row factory must
    // keep the hits alive. Sharing them also means that copying the factory does not copy the
    // rows.
    auto shared = std::make_shared<const std::vector<SearchHit>>(std::move(hits));
    UiSlices::ReplaceRows(
        this, *results_, count,
        [this, shared, buttons](int i) -> QObject* {
            const SearchHit& found = (*shared)[static_cast<std::size_t>(i)];
            auto* row = new SearchResultItem(*this);
            // Button rows get their buttons back here, on the UI thread; a retired one stays none.
            row->Fill(found,
                      found.IsButton && found.Slot >= 0 && found.Slot < buttons.size() ? buttons.at(found.Slot).data()
                                                                                       : nullptr,
                      i + 1);
            return row;
        },
        [self = QPointer<SearchWindowViewModel>(this), search] { return self && search == self->startedSearch_; },
        [this, search, count, afterPublish] {
            // The order matters: the number is set first, so IsSearching() is already false for
            // listeners of searchPublished. The count is written before afterPublish runs, so the
            // caller's own message replaces it and is not overwritten.
            publishedSearch_ = search;
            SetStatusText(
                QString::fromStdString(LocalizationService::ItemIn("search_status_complete", IsChinese() ? "zh-CN" : "en"))
                    .arg(count));
            emit searchPublished();
            if (afterPublish) afterPublish();
        });
}

void SearchWindowViewModel::StopAllPreviews()
{
    for (SearchResultItem* row : results_->toList()) row->StopPreview();
}

void SearchWindowViewModel::PerformAddAll()
{
    int added = 0;
    int unusable = 0;
    for (SearchResultItem* row : results_->toList()) {
        if (row->IsSoundButton()) continue;
        // An unusable name is counted and takes no button, while a failed insert ends the loop.
        // With two free buttons and the files A, bad, B, C, the result is 2 added and 1 left out:
        // C finds no button, and rows after it are not looked at.
        if (HasUnusableName(row->FilePath())) {
            ++unusable;
            continue;
        }
        if (!QuickInsertFile(row->FilePath())) break;
        ++added;
    }
    PerformSearch([this, added, unusable] {
        QString status = Report("search_status_batch_added", QString::number(added));
        if (unusable > 0) status += u' ' + Report("search_status_batch_left_out", QString::number(unusable));
        SetStatusText(status);
    });
}

bool SearchWindowViewModel::PutFileOnButton(SoundButtonViewModel* button, const QString& path)
{
    if (!document_ || !button) return false;
    // Sets the path at once and measures the length off the UI thread; a playing button keeps its own.
    document_->LoadSoundIntoViewModel(button, path);
    // Success is judged by the path the button now holds: a playing button that kept another file
    // gives false.
    return button->FilePath() == path;
}

bool SearchWindowViewModel::QuickInsertFile(const QString& path)
{
    if (!navigator_) return false;
    // Only the first empty button is tried. If it does not take the file the result is false, and
    // later buttons are not considered.
    for (SoundButtonViewModel* button : navigator_->SoundButtons().toList())
        if (!button->HasFile()) return PutFileOnButton(button, path);
    return false;
}

bool SearchWindowViewModel::LoadFileIntoButton(SoundButtonViewModel* button, const QString& path)
{
    if (!button || button->IsLocked()) return false;
    return PutFileOnButton(button, path);
}

void SearchWindowViewModel::PlayResultItem(SearchResultItem* row)
{
    if (row && player_) row->PlayPreview(*player_);
}

void SearchWindowViewModel::CueResultItem(SearchResultItem* row)
{
    if (!row || !row->IsSoundButton() || !row->ButtonVm() || !player_ || !status_) return;
    // A button that is already cued is not cued again, but the status text is shown either way.
    if (player_->CuedButton() != row->ButtonVm()) status_->Cue(row->ButtonVm());
    SetStatusText(Report("search_status_cued", row->Caption()));
}

void SearchWindowViewModel::SetupResultItem(SearchResultItem* row)
{
    if (!row || !row->IsSoundButton() || !row->ButtonVm()) return;
    // Copied before the signal, because the editor is modal and the result list may be replaced
    // while it is open. The row must not be used after the emit.
    const QString caption = row->Caption();
    emit openAudioEditorRequested(row->ButtonVm());
    SetStatusText(Report("search_status_settings_for", caption));
}

void SearchWindowViewModel::WaveformResultItem(SearchResultItem* row)
{
    if (!row || !row->IsSoundButton() || !row->ButtonVm()) return;
    const QString caption = row->Caption();
    // The same request as in SetupResultItem; only the status text differs.
    emit openAudioEditorRequested(row->ButtonVm());
    SetStatusText(Report("search_status_waveform_for", caption));
}

void SearchWindowViewModel::InsertResultItem(SearchResultItem* row)
{
    if (!row || row->IsSoundButton()) return;
    const QString caption = row->Caption();
    // A dead path on a cue is no success: say why instead.
    if (HasUnusableName(row->FilePath())) {
        SetStatusText(Report("search_status_insert_unusable", caption));
        return;
    }
    // A chosen target is the only button tried: if it is locked, the file does not go to the first
    // free one instead.
    const bool inserted =
        TargetButton() ? LoadFileIntoButton(TargetButton(), row->FilePath()) : QuickInsertFile(row->FilePath());
    if (!inserted) {
        SetStatusText(Report("search_status_insert_failed"));
        return;
    }
    // Cleared only after success, so a failed insert keeps the target for another file. The
    // callback below uses the copied caption, since the new search replaces this row before it
    // runs.
    SetTargetButton(nullptr);
    PerformSearch([this, caption] { SetStatusText(Report("search_status_inserted", caption)); });
}

} // namespace kv
