/*
 * Moves the open show between its live buttons and a project file, and tracks whether the two
 * agree. Saving first copies the whole show into a SetDto, which the saver writes at once or in
 * the background; loading builds new groups and buttons aside and then swaps them in. Changes of
 * followed buttons raise showChanges_, which tells a finished background save whether the show is
 * still clean. Audio copies and length readings run on the executor and post their results back to
 * the application thread, where they are checked against the present state before they are
 * applied.
 */
#include "viewmodels/session/ShowDocument.h"

#include "core/projectfile/PersistenceService.h"
#include "core/util/Console.h"
#include "viewmodels/seams/AudioEngineFacade.h"

#include <QFileInfo>
#include <QPointer>

#include <cmath>
#include <exception>
#include <filesystem>
#include <stdexcept>
#include <system_error>

namespace kv {

namespace {

std::filesystem::path ToPath(const QString& text) { return std::filesystem::path(text.toStdString()); }

ButtonDto ToDto(const SoundButton& m)
{
    ButtonDto b;
    b.Index = m.Index;
    b.FilePath = m.FilePath;
    b.BackupFilePath = m.BackupFilePath;
    b.Title = m.Title;
    // Dividing as double keeps fractions of a millisecond; DurationFromMs turns the value back
    // into ticks.
    b.DurationMs = static_cast<double>(m.Duration) / static_cast<double>(TicksPerMillisecond);
    b.Volume = m.Volume;
    b.VolumeEnabled = m.VolumeEnabled;
    b.ColorHex = m.ColorHex;
    b.IsLoop = m.IsLoop;
    b.IsSelectedForPlaylist = m.IsSelectedForPlaylist;
    b.IsLocked = m.IsLocked;
    b.IsHighlighted = m.IsHighlighted;
    b.CueStart = m.CueStart;
    b.CueEnd = m.CueEnd;
    b.Hotkey = m.Hotkey;
    b.IsPlaceMarker = m.IsPlaceMarker;
    b.CustomTrim = m.CustomTrim;
    b.FadeIn = m.FadeIn;
    b.FadeOut = m.FadeOut;
    b.EqEnabled = m.EqEnabled;
    b.EqGains = m.EqGains;
    b.ReverbEnabled = m.ReverbEnabled;
    b.ReverbValue = m.ReverbValue;
    b.TempoEnabled = m.TempoEnabled;
    b.TempoValue = m.TempoValue;
    b.PitchEnabled = m.PitchEnabled;
    b.PitchValue = m.PitchValue;
    b.DuckEnabled = m.DuckEnabled;
    b.DuckValue = m.DuckValue;
    return b;
}

// A missing text becomes a null QString, for which isEmpty() holds, so callers treat missing and
// empty alike.
QString TextOf(const NullableString& s) { return s ? QString::fromStdString(*s) : QString(); }

// Takes any number a file may hold: NaN and infinities give 0, and values too large for 64 bits
// are held at the limits.
Ticks DurationFromMs(double ms)
{
    const double ticks = std::round(ms * static_cast<double>(TicksPerMillisecond));
    if (!std::isfinite(ticks)) return 0;
    // INT64_MAX is about 9.223e18. Casting a double beyond the range is undefined, so the test
    // stops a little below it.
    if (ticks >= 9.2e18) return INT64_MAX;
    if (ticks <= -9.2e18) return INT64_MIN;
    return static_cast<Ticks>(ticks);
}

// Fills a button that is not yet followed by the show, so filling it marks nothing.
void Fill(SoundButtonViewModel& b, const ButtonDto& d)
{
    // Some values go through the view model's setters, the others are written straight into the
    // model and announce nothing by themselves.
    SoundButton& m = b.Model();
    b.SetFilePath(TextOf(d.FilePath));
    b.SetBackupFilePath(TextOf(d.BackupFilePath));
    b.SetTitle(TextOf(d.Title));
    m.Duration = DurationFromMs(d.DurationMs);
    m.Volume = d.Volume;
    m.VolumeEnabled = d.VolumeEnabled;
    b.SetColorHex(TextOf(d.ColorHex));
    b.SetIsLoop(d.IsLoop);
    b.SetIsSelectedForPlaylist(d.IsSelectedForPlaylist);
    b.SetIsLocked(d.IsLocked);
    b.SetIsHighlighted(d.IsHighlighted);
    m.CueStart = d.CueStart;
    m.CueEnd = d.CueEnd;
    b.SetHotkey(TextOf(d.Hotkey));
    b.SetIsPlaceMarker(d.IsPlaceMarker);
    m.CustomTrim = d.CustomTrim;
    m.FadeIn = d.FadeIn;
    m.FadeOut = d.FadeOut;
    m.EqEnabled = d.EqEnabled;
    // A record without gains gets ten bands at zero.
    m.EqGains = d.EqGains ? *d.EqGains : std::vector<float>(10, 0.0f);
    m.ReverbEnabled = d.ReverbEnabled;
    m.TempoEnabled = d.TempoEnabled;
    m.PitchEnabled = d.PitchEnabled;
    m.DuckEnabled = d.DuckEnabled;
    m.ReverbValue = d.ReverbValue;
    m.TempoValue = d.TempoValue;
    m.PitchValue = d.PitchValue;
    m.DuckValue = d.DuckValue;
}

// Tells a missing list from an empty one, which is accepted. The exception ends in LoadSet's catch
// and its text goes to the console. The result refers into the loaded set, so that set must stay
// alive while it is used.
template <class List>
const List& Required(const std::optional<List>& list, const char* what)
{
    if (!list) throw std::runtime_error(std::string("The file has no list of ") + what + ".");
    return *list;
}

// The lists hold optional records, so a null entry in the file arrives here as an empty optional
// and fails the load.
template <class Record>
const Record& RequiredRecord(const std::optional<Record>& record, const char* what)
{
    if (!record) throw std::runtime_error(std::string("The file has an empty ") + what + " record.");
    return *record;
}

// The first record of the list with that index.
const ButtonDto* FindButton(const std::vector<std::optional<ButtonDto>>& list, int index)
{
    // Empty entries are skipped, and of two records with one index the later is ignored. The
    // returned pointer is good only as long as the list is.
    for (const auto& b : list)
        if (b && b->Index == index) return &*b;
    return nullptr;
}

// Characters that a file name may not hold on any system a project may travel to.
QString SafeFolderName(const QString& name)
{
    QString out = name;
    for (QChar& c : out) {
        // Values below 32 are control characters. "Act 1: Rain/Wind" becomes "Act 1_ Rain_Wind",
        // so a page name cannot add a folder level either.
        const char16_t u = c.unicode();
        if (u < 32 || u == '<' || u == '>' || u == ':' || u == '"' || u == '/' || u == '\\' || u == '|' || u == '?'
            || u == '*')
            c = QLatin1Char('_');
    }
    return out;
}

QString FileNameOf(const QString& path)
{
    // Both separators count on every platform, as a path may come from another system. With
    // neither present both searches give -1 and the whole text is the name.
    const qsizetype cut = std::max(path.lastIndexOf(QLatin1Char('/')), path.lastIndexOf(QLatin1Char('\\')));
    return path.mid(cut + 1);
}

// Backup paths are built with forward slashes; stored ones are brought to the same form so that
// they compare equal and resolve on every platform.
QString NormalisedRelative(const QString& stored)
{
    QString s = stored;
    s.replace(QLatin1Char('\\'), QLatin1Char('/'));
    return s;
}

} // namespace

// The references and the theme pointer are kept, not owned, so what they refer to must outlive the
// document. The runtime's Executor must be set already, because the saver is built on it here.
ShowDocument::ShowDocument(LocalizationService& localization, ISettingsStore& settings, IShowLink& link,
                           const ViewModelRuntime& runtime, IAudioEngineFacade& engine, const ThemeResources* theme,
                           ShowNavigator& navigator, ObjectList<SoundButtonViewModel>& superButtons, Hooks hooks,
                           QObject* parent)
    : ObservableObject(parent),
      loc_(localization),
      settings_(settings),
      link_(link),
      runtime_(runtime),
      engine_(engine),
      theme_(theme),
      navigator_(navigator),
      superButtons_(superButtons),
      hooks_(std::move(hooks)),
      saver_(std::make_unique<ShowFileSaver>(*runtime.Executor))
{
}

ShowDocument::~ShowDocument()
{
    // A save under way completes: the file ends as a whole show.
    saver_->Finish();
}

void ShowDocument::Close()
{
    // Set before waiting, so results of copies and length readings that arrive afterwards are
    // dropped.
    closed_ = true;
    // A save under way completes before the show goes.
    saver_->Finish();
}

// --- change tracking ---

void ShowDocument::MarkChanged()
{
    // Counts on even when the show is already unsaved: that is how a change made during a
    // background save is noticed.
    ++showChanges_;
    SetIsDirty(true);
}

void ShowDocument::OnButtonPropertyChanged(const QString& propertyName)
{
    // Play state is runtime only and never makes the show unsaved.
    static const QSet<QString> runtimeOnly{QStringLiteral("IsPlaying"), QStringLiteral("PlayProgress"),
                                           QStringLiteral("IsCued"), QStringLiteral("HasPlayed")};
    if (!runtimeOnly.contains(propertyName)) MarkChanged();

    if (propertyName != QLatin1String("FilePath")) return;
    // sender() is the button only when a signal led here. A direct call still marks the change but
    // starts no backup.
    auto* button = qobject_cast<SoundButtonViewModel*>(sender());
    if (!button) return;
    const QString path = button->FilePath();
    // A path into the backup folder is already a copy.
    if (!path.isEmpty() && !path.startsWith(QLatin1String("AudioBackup"))) BackupAudioFileAsync(button);
}

// UniqueConnection makes following a button twice harmless: one change still gives one call. Qt
// can check this for a member function but not for a lambda.
void ShowDocument::FollowButton(SoundButtonViewModel* button)
{
    connect(button, &ObservableObject::propertyChanged, this, &ShowDocument::OnButtonPropertyChanged,
            Qt::UniqueConnection);
}

// The button is not followed yet, so LoadSet can fill it first without marking the show as
// changed.
SoundButtonViewModel* ShowDocument::NewButton(int index, QObject* parent) const
{
    // Every button of the show plays on its engine and takes its colours from its theme.
    auto* button = new SoundButtonViewModel(index, parent);
    button->SetEngine(engine_);
    button->SetTheme(theme_);
    return button;
}

SoundButtonViewModel* ShowDocument::CreateButton(int index)
{
    // The button belongs to the document's parent, not to the document itself.
    SoundButtonViewModel* button = NewButton(index, parent());
    FollowButton(button);
    return button;
}

// The window title is made from the path, so both are announced together.
void ShowDocument::SetCurrentFilePath(const QString& value)
{
    SetProperty(m_CurrentFilePath, value, {"CurrentFilePath", "WindowTitle"},
                [this](const QString& path) { OnCurrentFilePathChanged(path); });
}

void ShowDocument::SetIsDirty(const bool& value)
{
    SetProperty(m_IsDirty, value, {"IsDirty", "WindowTitle"});
}

// An unsaved project at /shows/gala.show reads "Korvalinde - gala.show *"; the folder is left out.
QString ShowDocument::WindowTitle() const
{
    QString title = QStringLiteral("Korvalinde - ");
    if (!m_CurrentFilePath.isEmpty())
        title += QString::fromStdString(std::filesystem::path(m_CurrentFilePath.toStdString()).filename().string());
    else
        title += QString::fromStdString(loc_.Item("window_title_untitled"));
    if (m_IsDirty) title += QStringLiteral(" *");
    return title;
}

// Without an open project this falls back to the path remembered from the last one, which may be
// empty.
QString ShowDocument::BackupSetPath() const
{
    if (!m_CurrentFilePath.isEmpty()) return m_CurrentFilePath;
    // Read once: this document is the setting's only writer while it lives.
    if (!lastSetFilePath_) lastSetFilePath_ = QString::fromStdString(settings_.GetSetting("LastSetFilePath", ""));
    return *lastSetFilePath_;
}

void ShowDocument::RememberAsLastSet()
{
    // A mirror of the host's project is not this machine's own last project.
    if (m_CurrentFilePath.isEmpty() || isMirrorShow_) return;
    settings_.SaveSetting("LastSetFilePath", m_CurrentFilePath.toStdString());
    lastSetFilePath_ = m_CurrentFilePath;
}

// --- save ---

SetDto ShowDocument::TakeShowSnapshot(const QString& path)
{
    // The snapshot holds copies only, so a background save can write it while the live buttons go
    // on changing.
    SetDto set;
    set.Name = ToPath(path).stem().string();
    // The list is used without a test, so a fresh SetDto must start with an empty list rather than
    // none. The same holds for the lists of groups, pages, metadata and buttons below.
    for (SoundButtonViewModel* button : superButtons_.toList()) set.SuperButtons->push_back(ToDto(button->Model()));
    for (GroupItem* group : navigator_.Groups().toList()) {
        GroupDto groupDto;
        // Stored as the UTF-16 code unit; LoadSet compares it with the letters A to J.
        groupDto.Letter = group->Letter().unicode();
        groupDto.IconName = group->IconName().toStdString();
        for (const QString& page : group->Pages()->toStringList()) {
            PageDto pageDto;
            pageDto.Name = page.toStdString();
            // A page without records keeps its empty metadata list.
            if (const CueGroupRecords* records = group->PageGroupMetadata.Find(page)) {
                for (const auto& record : *records) {
                    CueGroupDto cueGroup;
                    cueGroup.Title = record->Title.toStdString();
                    cueGroup.Note = record->Note.toStdString();
                    cueGroup.IsCollapsed = record->IsCollapsed;
                    pageDto.GroupsMetadata->push_back(cueGroup);
                }
            }
            const ButtonList& buttons = navigator_.GetOrCreatePageButtons(*group, page);
            pageDto.Buttons->reserve(static_cast<std::size_t>(buttons.size()));
            for (SoundButtonViewModel* button : buttons) pageDto.Buttons->push_back(ToDto(button->Model()));
            groupDto.Pages->push_back(std::move(pageDto));
        }
        set.Groups->push_back(std::move(groupDto));
    }
    return set;
}

// Writes on the calling thread. The path, the unsaved mark and the mirror flag change only after
// the write has succeeded; on failure they stay as they were and lastSaveError_ holds the reason.
bool ShowDocument::SaveSet(const QString& path)
{
    try {
        saver_->SaveNow(ToPath(path), TakeShowSnapshot(path));
    } catch (const std::exception& e) {
        WriteConsoleLine(std::string("Error saving set: ") + e.what());
        lastSaveError_ = QString::fromStdString(e.what());
        return false;
    }
    lastSaveError_.clear();
    SetCurrentFilePath(path);
    SetIsDirty(false);
    // A saved mirror becomes this machine's own project: autosave and audio backup work for it
    // from now on.
    isMirrorShow_ = false;
    return true;
}

// --- load ---

bool ShowDocument::LoadSet(const QString& path, bool mirror)
{
    // The path of a mirror is the host's: it does not become this machine's last project.
    loadingMirror_ = mirror;
    // Clears the flag on every way out, the failed load included. OnCurrentFilePathChanged reads
    // the flag while the path is being set below, before isMirrorShow_ has its new value.
    struct Reset {
        bool& flag;
        ~Reset() { flag = false; }
    } reset{loadingMirror_};

    // The new show is built aside and takes the place of the open one only when complete, so a
    // failure leaves the open show (and its file, which the autosave keeps writing) as it was.
    QList<SoundButtonViewModel*> newSupers;
    QList<GroupItem*> newGroups;
    // Deletes at once instead of through RetireButton: the new buttons have not been followed or
    // shown yet.
    auto discard = [&] {
        for (SoundButtonViewModel* b : newSupers) delete b;
        for (GroupItem* group : newGroups) {
            for (const auto& [page, buttons] : group->PageButtons.Entries())
                for (SoundButtonViewModel* b : *buttons) delete b;
            delete group;
        }
    };
    // Without a record the button stays blank and has just its index.
    auto newButton = [&](int index, const ButtonDto* dto) {
        SoundButtonViewModel* button = NewButton(index, this);
        if (dto) Fill(*button, *dto);
        return button;
    };

    try {
        // Playback stops before the file is read, so it is also stopped when the load then fails.
        hooks_.StopShow();
        const SetDto set = PersistenceService::LoadSet(ToPath(path));

        const auto& supers = Required(set.SuperButtons, "super buttons");
        // The super buttons have the indexes 100 to 103. One missing from the file becomes a blank
        // button, and records with other indexes are not taken over.
        for (int i = 0; i < 4; ++i) newSupers.append(newButton(100 + i, FindButton(supers, 100 + i)));

        const auto& groups = Required(set.Groups, "groups");
        // Checks all groups before the first is built, so the search by letter below can read each
        // entry without testing it.
        for (const auto& g : groups) RequiredRecord(g, "group");
        const int gridSize = navigator_.GridSize();
        // The show gets the ten groups A to J whatever the file holds. Groups with another letter
        // are left out, and of two with the same letter the first counts.
        for (char16_t letter = u'A'; letter <= u'J'; ++letter) {
            auto* group = new GroupItem(QChar(letter), this);
            newGroups.append(group);
            const GroupDto* groupDto = nullptr;
            for (const auto& g : groups) {
                if (g->Letter == letter) {
                    groupDto = &*g;
                    break;
                }
            }
            if (groupDto) {
                group->SetIconName(TextOf(groupDto->IconName));
                // A group absent from the file is accepted and gets a default page below, while a
                // group present without a page list fails the load.
                for (const auto& p : Required(groupDto->Pages, "pages")) {
                    const PageDto& pageDto = RequiredRecord(p, "page");
                    if (!pageDto.Name) throw std::runtime_error("The file has a page without a name.");
                    // Pages are found by name: a second page of one name would hide the first,
                    // and the next save would write the second's buttons twice. It gets a free name.
                    QString name = QString::fromStdString(*pageDto.Name);
                    if (group->Pages()->contains(name)) {
                        // Three pages named "Intro" become "Intro", "Intro (2)" and "Intro (3)".
                        // Numbers already taken by a real page name are passed over.
                        int n = 2;
                        while (group->Pages()->contains(name + QStringLiteral(" (%1)").arg(n))) ++n;
                        const QString free = name + QStringLiteral(" (%1)").arg(n);
                        WriteConsoleLine("Page " + *pageDto.Name + " in group " + group->LetterText().toStdString()
                                         + " appears twice; loaded the second as " + free.toStdString());
                        name = free;
                    }
                    group->Pages()->append(name);

                    CueGroupRecords records;
                    // Unlike the button list, the metadata may be missing; the page then gets an
                    // empty set of records.
                    if (pageDto.GroupsMetadata) {
                        for (const auto& c : *pageDto.GroupsMetadata) {
                            const CueGroupDto& cueGroup = RequiredRecord(c, "cue group");
                            auto record = std::make_shared<CueGroupMetadata>();
                            record->Title = TextOf(cueGroup.Title);
                            record->Note = TextOf(cueGroup.Note);
                            record->IsCollapsed = cueGroup.IsCollapsed;
                            records.append(std::move(record));
                        }
                    }
                    group->PageGroupMetadata.Set(name, std::move(records));

                    const auto& buttons = Required(pageDto.Buttons, "buttons");
                    // Starts at -1 so that a page without usable buttons adds nothing: highest + 1
                    // is then 0 and the grid size decides.
                    int highest = -1;
                    for (const auto& b : buttons) {
                        const ButtonDto& dto = RequiredRecord(b, "button");
                        // The page is filled up to its highest index, so without this limit a
                        // single wrong number could create a huge count of buttons.
                        if (dto.Index < 0 || dto.Index > MaxLoadedButtonIndex) {
                            WriteConsoleLine("Ignoring button with index " + std::to_string(dto.Index) + " on page "
                                             + name.toStdString());
                            continue;
                        }
                        highest = std::max(highest, dto.Index);
                    }
                    // With a grid of 20, a highest index of 24 gives 25 buttons and one of 5 gives
                    // 20. Buttons beyond the present grid are thus kept and saved again.
                    const int count = std::max(gridSize, highest + 1);
                    ButtonList list;
                    list.reserve(count);
                    // List position and index are the same number; an index without a record is
                    // filled with a blank button.
                    for (int k = 0; k < count; ++k) list.append(newButton(k, FindButton(buttons, k)));
                    group->PageButtons.Set(name, std::move(list));
                }
            }
            // Covers both a group missing from the file and one with an empty page list, so no
            // group is left without a page.
            if (group->Pages()->isEmpty()) {
                const QString first = QStringLiteral("Page 1");
                group->Pages()->append(first);
                ButtonList list;
                for (int k = 0; k < gridSize; ++k) list.append(newButton(k, nullptr));
                group->PageButtons.Set(first, std::move(list));
            }
        }
    } catch (const std::exception& e) {
        // Nothing of the open show has been replaced yet, so dropping the new parts is all there
        // is to undo.
        discard();
        WriteConsoleLine(std::string("Error loading set: ") + e.what());
        return false;
    }

    // Swap: the old show's buttons stop and leave, the new ones are followed from now on.
    navigator_.SoundButtons().clear();
    navigator_.ClearCueGroups();
    hooks_.ForgetCue();
    // A copy of the list, because the groups are still needed after Groups() has been cleared.
    const QList<GroupItem*> oldGroups = navigator_.Groups().toList();
    for (GroupItem* group : oldGroups)
        for (const auto& [page, buttons] : group->PageButtons.Entries())
            for (SoundButtonViewModel* b : *buttons) hooks_.RetireButton(b);
    for (SoundButtonViewModel* b : superButtons_.toList()) hooks_.RetireButton(b);
    // The selection goes before the groups do, so it never points at a group that has left the
    // list.
    navigator_.SetSelectedGroup(nullptr);
    navigator_.Groups().clear();
    // Deletion waits for the event loop, so calls still on the stack can finish with the group.
    for (GroupItem* group : oldGroups) group->deleteLater();

    // The super cells stay and show the new show's keys.
    for (SoundButtonViewModel* b : newSupers) FollowButton(b);
    superButtons_.assign(newSupers);
    for (GroupItem* group : newGroups) {
        for (const auto& [page, buttons] : group->PageButtons.Entries())
            for (SoundButtonViewModel* b : *buttons) FollowButton(b);
        navigator_.Groups().append(group);
    }

    // The path is set while loadingMirror_ still holds, which keeps a mirror's path out of the
    // settings and the recent projects.
    SetCurrentFilePath(path);
    navigator_.SelectDefaultGroup();
    // Comes after the swap and the group selection, so changes marked by those steps do not leave
    // a freshly loaded show unsaved.
    SetIsDirty(false);
    isMirrorShow_ = mirror;

    // Only the host announces the load, as the command and the path joined by a bar, such as
    // "LOAD_SET|/shows/gala.show".
    if (link_.IsEnabled() && link_.IsHost()) link_.SendMessageAsync("LOAD_SET|" + path.toStdString());
    return true;
}

// --- new show ---

void ShowDocument::NewSet()
{
    hooks_.StopShow();
    // An empty path leaves the remembered last project alone, and it keeps autosave and audio
    // backup idle until the new show is saved under a name.
    SetCurrentFilePath(QString());
    isMirrorShow_ = false;

    // The same order as in LoadSet: what refers to the old buttons is emptied first, then the
    // buttons are retired and the groups removed.
    navigator_.SoundButtons().clear();
    navigator_.ClearCueGroups();
    const QList<GroupItem*> oldGroups = navigator_.Groups().toList();
    for (GroupItem* group : oldGroups)
        for (const auto& [page, buttons] : group->PageButtons.Entries())
            for (SoundButtonViewModel* b : *buttons) hooks_.RetireButton(b);
    navigator_.SetSelectedGroup(nullptr);
    navigator_.Groups().clear();
    for (GroupItem* group : oldGroups) group->deleteLater();
    navigator_.InitializeGroups();

    for (SoundButtonViewModel* b : superButtons_.toList()) hooks_.RetireButton(b);
    QList<SoundButtonViewModel*> supers;
    // The same indexes, 100 to 103, under which LoadSet looks for the super buttons.
    for (int i = 0; i < 4; ++i) supers.append(CreateButton(100 + i));
    superButtons_.assign(supers);
}

void ShowDocument::AutoSaveActiveSet()
{
    // A mirror of the host's project would write its copy over the host's file. A save still under way
    // is left to finish; the next autosave writes what changed meanwhile.
    if (m_CurrentFilePath.isEmpty() || isMirrorShow_ || saver_->IsBusy()) return;
    const QString path = m_CurrentFilePath;
    // Taken together with the snapshot. If it is 7 here and an edit makes it 8 during the write,
    // OnBackgroundSaveDone finds them different and the show stays unsaved.
    const quint64 changes = showChanges_;
    try {
        saver_->SaveInBackground(ToPath(path), TakeShowSnapshot(path),
                                 [self = QPointer<ShowDocument>(this), path, changes](const ShowFileSaver::Result& r) {
                                     // Reported as a save on this thread would be, also when the show has closed meanwhile.
                                     if (r.What == ShowFileSaver::Outcome::Failed) WriteConsoleLine("Error saving set: " + r.Error);
                                     // The result is copied into the posted call, as r is only a
                                     // reference. The document is looked at on the application
                                     // thread alone, where the QPointer shows whether it still
                                     // exists.
                                     PostToApplicationThread([self, path, changes, r] {
                                         if (self) self->OnBackgroundSaveDone(path, changes, r);
                                     });
                                 });
    } catch (const std::exception& e) {
        // Catches what is thrown on this thread, such as by taking the snapshot. A failed write is
        // reported through the callback.
        WriteConsoleLine(std::string("Error auto-saving set: ") + e.what());
    }
}

void ShowDocument::OnBackgroundSaveDone(const QString& path, quint64 changes, const ShowFileSaver::Result& result)
{
    // The unsaved mark stays, so the show still counts as different from its file.
    if (result.What == ShowFileSaver::Outcome::Failed) {
        lastSaveError_ = QString::fromStdString(result.Error);
        return;
    }
    lastSaveError_.clear();
    // The file holds the show as it was at the snapshot: clean only if nothing changed since and the file
    // is still the open project's.
    if (path == m_CurrentFilePath && changes == showChanges_) SetIsDirty(false);
}

// Waits for a save under way but, unlike Close, leaves the document open for further work.
void ShowDocument::FinishSaving() { saver_->Finish(); }

void ShowDocument::OnCurrentFilePathChanged(const QString& path)
{
    // A mirror of the host's project is not this machine's own last project.
    if (path.isEmpty() || loadingMirror_) return;
    // The setting and its cached copy change together, so BackupSetPath does not return an old
    // path after the project is closed.
    settings_.SaveSetting("LastSetFilePath", path.toStdString());
    lastSetFilePath_ = path;
    settings_.AddRecentProject(path.toStdString());
}

// --- audio backup ---

void ShowDocument::BackupAudioFileAsync(SoundButtonViewModel* button)
{
    // Works in three steps: the checks and the choice of a free name here, the copy on the
    // executor, and the result back on the application thread. The button learns its backup path
    // only after the copy has succeeded.
    try {
        if (closed_ || isMirrorShow_ || !button || m_CurrentFilePath.isEmpty()) return;
        const QString filePath = button->FilePath();
        if (filePath.isEmpty() || !QFileInfo(filePath).isFile()) return;
        // Copies are kept beside the project file, so a path without a folder part gives no place
        // for them.
        const std::filesystem::path projectFolder = ToPath(m_CurrentFilePath).parent_path();
        if (projectFolder.empty()) return;

        // An existing copy counts only when it is a copy of the file now assigned.
        const QString backup = button->BackupFilePath();
        if (!backup.isEmpty() && SoundButtonViewModel::IsBackupOf(backup, filePath)
            && QFileInfo(QString::fromStdString((projectFolder / NormalisedRelative(backup).toStdString()).string()))
                   .isFile())
            return;

        QString subfolder;
        // Super buttons lie on no page and share one folder. Other buttons get a folder per group
        // and page, such as "B_Act 1".
        if (!superButtons_.contains(button)) {
            const auto [letter, page] = navigator_.FindButtonLocation(button);
            subfolder = letter + QLatin1Char('_') + SafeFolderName(page);
        } else {
            subfolder = QStringLiteral("SuperButtons");
        }
        const QString relativeFolder = QStringLiteral("AudioBackup/") + subfolder;
        const std::filesystem::path targetFolder = projectFolder / relativeFolder.toStdString();
        std::filesystem::create_directories(targetFolder);

        // Never write over a copy that another button of the show refers to, or one being made.
        QSet<QString> taken = backupsInFlight_;
        auto note = [&](SoundButtonViewModel* b) {
            // The button's own earlier copy is not counted as taken, so its new copy may replace
            // it.
            if (b != button && !b->BackupFilePath().isEmpty()) taken.insert(NormalisedRelative(b->BackupFilePath()));
        };
        for (GroupItem* group : navigator_.Groups().toList())
            for (const auto& [page, buttons] : group->PageButtons.Entries())
                for (SoundButtonViewModel* b : *buttons) note(b);
        for (SoundButtonViewModel* b : superButtons_.toList()) note(b);

        const QString fileName = FileNameOf(filePath);
        // A dot in first place starts no extension: ".wav" is all stem, while "rain.wav" splits
        // into "rain" and ".wav".
        const qsizetype dot = fileName.lastIndexOf(QLatin1Char('.'));
        const QString stem = dot > 0 ? fileName.left(dot) : fileName;
        const QString extension = dot > 0 ? fileName.mid(dot) : QString();
        QString relative = relativeFolder + QLatin1Char('/') + fileName;
        // With rain.wav and rain (2).wav taken, the copy is named rain (3).wav.
        for (int n = 2; taken.contains(relative); ++n)
            relative = relativeFolder + QLatin1Char('/') + stem + QStringLiteral(" (") + QString::number(n) + QLatin1Char(')')
                + extension;

        // Reserves the name until the posted result removes it. No button refers to the copy yet,
        // so a second backup started meanwhile could not see otherwise that the name is in use.
        backupsInFlight_.insert(relative);
        const std::filesystem::path source = ToPath(filePath);
        const std::filesystem::path target = projectFolder / relative.toStdString();
        const QString projectPath = m_CurrentFilePath;
        // The job gets copies of all it needs and does not touch the document or the button; both
        // may be gone when it ends, which the QPointers show.
        runtime_.Executor->Run([self = QPointer<ShowDocument>(this),
                                target_button = QPointer<SoundButtonViewModel>(button), source, target, relative,
                                filePath, projectPath] {
            bool copied = false;
            try {
                // The name was checked against the other buttons' copies, so a file found here is
                // this button's earlier copy or one that no button refers to.
                std::filesystem::copy_file(source, target, std::filesystem::copy_options::overwrite_existing);
                copied = true;
            } catch (const std::exception& e) {
                WriteConsoleLine(std::string("Error backing up audio file: ") + e.what());
            }
            PostToApplicationThread([self, target_button, relative, filePath, projectPath, copied] {
                if (!self) return;
                // Comes before the other checks, so the name is also released after a failed copy
                // or when the button is gone.
                self->backupsInFlight_.remove(relative);
                if (!copied || self->closed_ || !target_button) return;
                // A copy made for a file or project that has changed meanwhile belongs to neither.
                if (target_button->FilePath() != filePath || self->m_CurrentFilePath != projectPath) return;
                target_button->SetBackupFilePath(relative);
                // The project file must name the new copy, so it is saved in a later turn of the
                // event loop. The document may close or lose its path before then, hence the
                // repeated tests.
                PostToApplicationThread([self] {
                    if (self && !self->closed_ && !self->CurrentFilePath().isEmpty()) self->SaveSet(self->CurrentFilePath());
                });
            });
        });
    } catch (const std::exception& e) {
        WriteConsoleLine(std::string("Error backing up audio file: ") + e.what());
    }
}

// --- files brought in from outside ---

void ShowDocument::LoadSoundIntoViewModel(SoundButtonViewModel* button, const QString& path)
{
    // Assigns the file at once and reads its length in the background, so the caller does not wait
    // for the file to be opened.
    if (!button) return;
    // A cue that is playing keeps its file: the cell never shows one file while another sounds.
    if (button->IsPlaying()) {
        hooks_.StatusText(QString::fromStdString(FormatText(loc_.Item("status_playing_keeps_file"),
                                                            button->DisplayTitle().toStdString())),
                          2);
        return;
    }
    try {
        // Another file brings its own name: the title given to the old one does not stay with it.
        if (path != button->FilePath()) button->SetTitle(QString());
        // For a followed button this change leads to OnButtonPropertyChanged, which marks the show
        // unsaved and starts the audio backup.
        button->SetFilePath(path);
        // The previous file's length must not stay with the new one, even for a moment.
        button->Model().Duration = 0;
    } catch (const std::exception& e) {
        WriteConsoleLine(std::string("Error loading sound: ") + e.what());
    }
    button->RefreshDisplay();

    // The job holds a plain pointer, so the engine must live until queued jobs have run.
    IAudioEngineFacade* engine = &engine_;
    runtime_.Executor->Run([self = QPointer<ShowDocument>(this), target = QPointer<SoundButtonViewModel>(button),
                            engine, path] {
        // Stays empty when the file cannot be read; the length is then set to 0.
        std::optional<double> seconds;
        try {
            // The stream serves only to ask for the length and is freed again. A handle of 0 means
            // that the file could not be opened.
            const int handle = engine->CreateStream(path.toStdString(), nullptr, -1);
            if (handle == 0) throw std::runtime_error("the file cannot be opened as audio: " + path.toStdString());
            seconds = engine->GetDuration(handle);
            engine->FreeStream(handle, 0);
        } catch (const std::exception& e) {
            WriteConsoleLine(std::string("Error loading sound: ") + e.what());
        }
        PostToApplicationThread([self, target, path, seconds] {
            // If another file was assigned while this one was being read, its path differs and the
            // late length is dropped.
            if (!self || self->closed_ || !target || target->FilePath() != path) return;
            // Written straight into the model, so the cell has to be refreshed by hand to show it.
            target->Model().Duration = TicksFromSeconds(seconds.value_or(0.0));
            target->RefreshDisplay();
        });
    });
}

} // namespace kv
