/*
 * Turns a choice of group or page into what the grid shows. Selecting a group takes over its page
 * list and then selects its first page; selecting a page fetches or creates its buttons, fits them
 * to the grid, lays the cue-group blocks over them, recounts the statistics and fires the page
 * hook. The editing methods change the stored pages first and then rerun all or part of that path
 * if the shown page is affected. The shown lists are thus derived from the stored ones, while
 * property signals from the shown buttons keep the statistics current between switches.
 */
#include "viewmodels/session/ShowNavigator.h"

#include "viewmodels/TimeText.h"
#include "viewmodels/seams/Culture.h"

#include <QCollator>

#include <algorithm>
#include <cmath>

namespace kv {

namespace {
// The name doubles as the key under which a page's buttons and cue-group records are stored, so
// both places that create pages have to build it the same way.
QString PageName(int number) { return QStringLiteral("Page ") + PaddedNumber(number, 1); }
} // namespace

ShowNavigator::ShowNavigator(LocalizationService& localization, const ICulture& culture, Hooks hooks, QObject* parent)
    : ObservableObject(parent),
      loc_(localization),
      culture_(culture),
      hooks_(std::move(hooks)),
      groups_(new ObjectList<GroupItem>(this)),
      soundButtons_(new ObjectList<SoundButtonViewModel>(this)),
      cueGroups_(new ObjectList<CueGroupViewModel>(this))
{
    // An empty list stands in until a group is selected, when OnSelectedGroupChanged puts that
    // group's own list in its place.
    m_Pages = new StringListModel(this);
    // The shown page's buttons are followed for the page statistics from the start.
    connect(soundButtons_, &ObjectListModel::collectionChanged, this, &ShowNavigator::SoundButtons_CollectionChanged,
            Qt::UniqueConnection);
}

int ShowNavigator::GridSize() const
{
    // The hook is asked on each call and nothing is cached, so a resized grid counts from the next
    // call on; 4 rows of 6 columns give 24.
    const GridShape grid = hooks_.Grid();
    return grid.Rows * grid.Columns;
}

void ShowNavigator::InitializeGroups()
{
    const int gridSize = GridSize();
    for (char16_t letter = u'A'; letter <= u'J'; ++letter) {
        auto* group = new GroupItem(QChar(letter), this);
        const QString firstPage = PageName(1);
        group->Pages()->append(firstPage);
        ButtonList buttons;
        for (int i = 0; i < gridSize; ++i) buttons.append(hooks_.CreateButton(i));
        group->PageButtons.Set(firstPage, std::move(buttons));
        groups_->append(group);
    }
    // Selecting comes last, once every letter is in the list; it runs the page path, so the page
    // hook fires from here.
    SelectDefaultGroup();
}

void ShowNavigator::SelectDefaultGroup()
{
    GroupItem* selected = groups_->first();
    for (GroupItem* group : groups_->toList()) {
        if (group->Letter() == QLatin1Char('F')) {
            selected = group;
            break;
        }
    }
    SetSelectedGroup(selected);
}

void ShowNavigator::AddPage()
{
    if (!m_SelectedGroup) return;
    StringListModel* pages = m_SelectedGroup->Pages();
    // With "Page 1" and "Page 3" left after a delete, the count gives 3, which is taken, so the
    // loop moves on to 4.
    int number = pages->size() + 1;
    // After a rename or delete the counted name can be taken; page names stay unique.
    while (pages->contains(PageName(number))) ++number;
    const QString name = PageName(number);
    pages->append(name);
    // The page has a name but no buttons yet; selecting it makes OnSelectedPageChanged create
    // them.
    SetSelectedPage(name);
}

void ShowNavigator::SelectGroup(const QString& letter)
{
    // A null, empty or longer text leaves the selection alone, as does a letter without a group;
    // the comparison is case-sensitive, so "f" does not find F.
    if (letter.isNull() || letter.size() != 1) return;
    for (GroupItem* group : groups_->toList()) {
        if (group->Letter() == letter.at(0)) {
            SetSelectedGroup(group);
            return;
        }
    }
}

ButtonList& ShowNavigator::GetOrCreatePageButtons(GroupItem& group, const QString& page)
{
    // The stored list itself is handed out, so an edit by a caller such as SwapSoundButtons
    // changes the page. An unknown name is no error here but gets a full set of new buttons; code
    // that must not create any asks PageButtons.Find directly.
    if (ButtonList* existing = group.PageButtons.Find(page)) return *existing;
    ButtonList buttons;
    const int gridSize = GridSize();
    for (int i = 0; i < gridSize; ++i) buttons.append(hooks_.CreateButton(i));
    return group.PageButtons.Set(page, std::move(buttons));
}

CueGroupRecords& ShowNavigator::GetOrCreatePageGroupMetadata(GroupItem& group, const QString& page, int buttonCount)
{
    const int size = CueGroupSize();
    // The division is done in double so that a partly filled block counts: 30 buttons in blocks of
    // 12 give 2.5, rounded up to 3, where integer division would lose the last six.
    const int count = static_cast<int>(std::ceil(static_cast<double>(buttonCount) / size));
    CueGroupRecords* records = group.PageGroupMetadata.Find(page);
    if (!records) records = &group.PageGroupMetadata.Set(page, {});
    const QString caption = QString::fromStdString(loc_.Item("group_default_title")) + u' ';
    while (records->size() < count) {
        auto record = std::make_shared<CueGroupMetadata>();
        // Only new records get the localised default title, numbered by position; existing ones
        // keep their text, even after a change of language.
        record->Title = caption + PaddedNumber(records->size() + 1, 1);
        records->append(std::move(record));
    }
    // Records past the last block go, with their titles and notes. A block still showing one keeps
    // it alive through the shared pointer in its write callback.
    if (records->size() > count) records->resize(std::max(count, 0));
    return *records;
}

void ShowNavigator::UpdateCueGroups()
{
    if (!m_SelectedGroup || m_SelectedPage.isEmpty()) {
        ClearCueGroups();
        return;
    }
    ButtonList& buttons = GetOrCreatePageButtons(*m_SelectedGroup, m_SelectedPage);
    // Records cover the whole page, hidden buttons too, so their titles survive a smaller grid.
    CueGroupRecords& records =
        GetOrCreatePageGroupMetadata(*m_SelectedGroup, m_SelectedPage, static_cast<int>(buttons.size()));
    // Blocks are counted from the shown buttons, records from the whole page: with blocks of 12, a
    // page of 30 buttons on a grid of 24 has three records but shows two blocks.
    const int count = static_cast<int>(soundButtons_->size());
    const int size = CueGroupSize();
    const int groupCount = static_cast<int>(std::ceil(static_cast<double>(count) / size));
    // The blocks stay and show the page's groups, so that the grid keeps its cards and cells; only a
    // change in their number adds or removes any.
    QList<CueGroupViewModel*> shown = cueGroups_->toList();
    for (int k = 0; k < groupCount; ++k) {
        // Copying the shared pointer lets the callback below outlive this call and any later
        // resize of the record list.
        std::shared_ptr<CueGroupMetadata> record = records.at(k);
        // Edits go back into the record the block shows, so they reach the next save.
        auto write = [record](const CueGroupViewModel& g) {
            record->Title = g.GroupTitle();
            record->Note = g.GroupNote();
            record->IsCollapsed = g.IsCollapsed();
        };
        // Slicing the page's list works because the shown buttons are its first ones in the same
        // order. The last block takes the remainder: with 30 shown and a size of 12, block 2 gets
        // min(12, 30 - 24) = 6.
        const QList<SoundButtonViewModel*> members = buttons.mid(k * size, std::min(size, count - k * size));
        if (k < shown.size()) {
            // Texts, callback and members are handed over together, so that edits to a reused
            // block go to the record of the page now shown.
            shown.at(k)->Reuse(record->Title, record->Note, record->IsCollapsed, std::move(write), members);
        } else {
            auto* cueGroup = new CueGroupViewModel(record->Title, record->Note, record->IsCollapsed, std::move(write), this);
            cueGroup->Buttons().assign(members);
            shown.append(cueGroup);
        }
    }
    // The surplus has to be picked out before the resize drops it from the list.
    const QList<CueGroupViewModel*> surplus = shown.mid(groupCount);
    shown.resize(groupCount);
    cueGroups_->assign(shown);
    // Deletion waits until the model no longer lists the blocks, and deleteLater puts it off to
    // the event loop, so a handler still running on a block can finish.
    for (CueGroupViewModel* group : surplus) group->deleteLater();
}

void ShowNavigator::ClearCueGroups()
{
    // The pointers are copied first, because after the clear nothing else here would know which
    // blocks to delete.
    const QList<CueGroupViewModel*> old = cueGroups_->toList();
    cueGroups_->clear();
    for (CueGroupViewModel* group : old) group->deleteLater();
}

void ShowNavigator::SetSelectedGroup(GroupItem* const& value)
{
    SetProperty(m_SelectedGroup, value, {"SelectedGroup"}, [this](GroupItem* const& g) { OnSelectedGroupChanged(g); });
}

void ShowNavigator::SetSelectedPage(const QString& value)
{
    // The work hangs on the change of name. Code that must redo a page under an unchanged name
    // calls OnSelectedPageChanged directly or passes through an empty name first.
    SetProperty(m_SelectedPage, value, {"SelectedPage"}, [this](const QString& p) { OnSelectedPageChanged(p); });
}

void ShowNavigator::OnSelectedGroupChanged(GroupItem* group)
{
    // A null group leaves the page list, the selected page and the shown buttons as they were.
    if (!group) return;
    SetPages(group->Pages());
    // Through "none" first, so that the page hook runs even when the first page keeps its name; the
    // cue groups stay meanwhile, so that the grid keeps its cards and cells.
    switchingGroup_ = true;
    SetSelectedPage(QString());
    switchingGroup_ = false;
    SetSelectedPage(group->Pages()->isEmpty() ? QString() : group->Pages()->at(0));
}

void ShowNavigator::ShowPageButtons(ButtonList& list)
{
    // The grid size belongs to this machine, not to the show: buttons beyond it stay in the page,
    // in their order, and are saved with it; they are only hidden until the grid grows again.
    const int target = std::max(0, GridSize());
    while (list.size() < target) list.append(hooks_.CreateButton(static_cast<int>(list.size())));
    // The whole page is renumbered, hidden buttons included, so that Index equals the list
    // position again after a swap or growth.
    for (int i = 0; i < list.size(); ++i) list.at(i)->Model().Index = i;
    const ButtonList shown = list.mid(0, target);
    // This runs for each button beyond the grid on every call, not just when the grid has shrunk,
    // so the hook can be told about the same button repeatedly.
    for (SoundButtonViewModel* button : list.mid(target)) hooks_.HideButton(button);
    soundButtons_->assign(shown);
}

void ShowNavigator::OnSelectedPageChanged(const QString& page)
{
    // Without a page the grid is emptied, except during the brief empty step of a group switch,
    // where clearing would throw away the blocks about to be reused.
    if (!m_SelectedGroup || page.isEmpty()) {
        if (switchingGroup_) return;
        soundButtons_->clear();
        ClearCueGroups();
        return;
    }

    ButtonList& list = GetOrCreatePageButtons(*m_SelectedGroup, page);
    // The order matters: UpdateCueGroups counts the shown buttons, so they must be in place first,
    // and the hook comes last so that it finds the lists and statistics finished.
    ShowPageButtons(list);
    UpdateCueGroups();
    UpdatePageStatistics();
    hooks_.PageShown(*m_SelectedGroup, page, list);
}

void ShowNavigator::AdjustButtonsCount()
{
    if (!m_SelectedGroup || m_SelectedPage.isEmpty()) return;
    // The page itself has not changed, so unlike a page switch this does not fire the PageShown
    // hook.
    ShowPageButtons(GetOrCreatePageButtons(*m_SelectedGroup, m_SelectedPage));
    UpdateCueGroups();
}

std::pair<QString, QString> ShowNavigator::FindButtonLocation(const SoundButtonViewModel* button) const
{
    // The stored pages are searched rather than the shown list, so hidden buttons and those of
    // other groups are found too; the first match wins.
    for (GroupItem* group : groups_->toList()) {
        for (const QString& page : group->Pages()->toStringList()) {
            const ButtonList* buttons = group->PageButtons.Find(page);
            if (buttons && buttons->contains(button)) return {group->LetterText(), page};
        }
    }
    return {QStringLiteral("Unknown"), QStringLiteral("Unknown")};
}

void ShowNavigator::ForgetButton(SoundButtonViewModel* button)
{
    // Only the shown list and the subscription are affected. The page's stored list still holds
    // the button until the page entry goes, as at the end of DeletePage.
    UnsubscribeShownButton(button);
    if (soundButtons_->contains(button)) soundButtons_->remove(button);
}

void ShowNavigator::SubscribeShownButton(SoundButtonViewModel* button)
{
    connect(button, &ObservableObject::propertyChanged, this, &ShowNavigator::SoundButton_PropertyChanged,
            Qt::UniqueConnection);
    // The list mirrors the live connections, without duplicates, because a reset relies on it to
    // know what to disconnect.
    if (!subscribedButtons_.contains(button)) subscribedButtons_.append(button);
}

void ShowNavigator::UnsubscribeShownButton(SoundButtonViewModel* button)
{
    disconnect(button, &ObservableObject::propertyChanged, this, &ShowNavigator::SoundButton_PropertyChanged);
    subscribedButtons_.removeAll(button);
}

void ShowNavigator::SoundButtons_CollectionChanged(const CollectionChange& change)
{
    if (change.action == CollectionChange::Action::Reset) {
        // The connections to drop are taken from our own list, not from the change; exchange
        // empties that list before the loop starts.
        for (SoundButtonViewModel* button : std::exchange(subscribedButtons_, {}))
            disconnect(button, &ObservableObject::propertyChanged, this, &ShowNavigator::SoundButton_PropertyChanged);
    } else {
        // Old items go before new ones, so a button that appears in both, as in a move, ends up
        // followed.
        for (QObject* item : change.oldItems)
            if (auto* button = qobject_cast<SoundButtonViewModel*>(item)) UnsubscribeShownButton(button);
        for (QObject* item : change.newItems) {
            if (auto* button = qobject_cast<SoundButtonViewModel*>(item)) {
                UnsubscribeShownButton(button);
                SubscribeShownButton(button);
            }
        }
    }
    UpdatePageStatistics();
}

void ShowNavigator::SoundButton_PropertyChanged(const QString& propertyName)
{
    // An empty name is treated as a change of everything, so it triggers a recount too.
    if (propertyName.isEmpty() || propertyName == QLatin1String("HasFile") || propertyName == QLatin1String("DurationText"))
        UpdatePageStatistics();
}

void ShowNavigator::UpdatePageStatistics()
{
    int count = 0;
    Ticks total = 0;
    for (SoundButtonViewModel* button : soundButtons_->toList()) {
        // A button without a file adds nothing, whatever duration its model holds. Only shown
        // buttons are summed here, whereas PageSoundCount also counts the hidden ones.
        if (!button->HasFile()) continue;
        ++count;
        total += button->Model().Duration;
    }
    SetPageSoundsCount(count);
    SetPageDurationText(FormatTotalHours(total));
}

// --- editing the pages of the selected group ---

void ShowNavigator::ClearButtonSound(SoundButtonViewModel* button)
{
    // These are the same five values that SortSoundsAlphabetically moves between buttons; the two
    // sets have to agree, or a sorted page would keep leftovers.
    button->SetFilePath(QString());
    button->SetTitle(QString());
    button->SetColorHex(QString());
    button->SetIsLoop(false);
    button->SetIsSelectedForPlaylist(false);
}

void ShowNavigator::SwapSoundButtons(SoundButtonViewModel* dragged, SoundButtonViewModel* target)
{
    if (!m_SelectedGroup || m_SelectedPage.isEmpty()) return;
    ButtonList& list = GetOrCreatePageButtons(*m_SelectedGroup, m_SelectedPage);
    const int i = static_cast<int>(list.indexOf(dragged));
    const int j = static_cast<int>(list.indexOf(target));
    if (i < 0 || j < 0 || i == j) return;
    // The button objects themselves change places, so everything they hold goes with them; sorting
    // instead moves values between buttons that stay put. ShowPageButtons then renumbers both.
    list[i] = target;
    list[j] = dragged;
    ShowPageButtons(list);
    UpdateCueGroups();
}

void ShowNavigator::ReorderPage(const QString& page, const QString& target)
{
    if (!m_SelectedGroup) return;
    StringListModel* pages = m_SelectedGroup->Pages();
    const int a = pages->indexOf(page);
    const int b = pages->indexOf(target);
    if (a < 0 || b < 0 || a == b) return;
    // Only the names change order; buttons and cue-group records are stored by name and need no
    // move.
    pages->move(a, b);
    SetSelectedPage(page);
}

void ShowNavigator::RenamePage(const QString& oldName, const QString& newName)
{
    // Trimming only tests for a blank name; an accepted name is stored as given, outer spaces
    // included.
    if (!m_SelectedGroup || newName.trimmed().isEmpty() || oldName == newName) return;
    StringListModel* pages = m_SelectedGroup->Pages();
    if (pages->contains(newName)) return;
    const int at = pages->indexOf(oldName);
    if (at < 0) return;
    pages->replace(at, newName);
    // Both maps are keyed by page name and must be renamed before the page is selected again;
    // otherwise GetOrCreatePageButtons would find nothing under the new name and fill the page
    // with new buttons.
    m_SelectedGroup->PageButtons.Rename(oldName, newName);
    m_SelectedGroup->PageGroupMetadata.Rename(oldName, newName);
    if (m_SelectedPage == oldName) SetSelectedPage(newName);
    hooks_.PagesEdited();
}

void ShowNavigator::DeletePage(const QString& name)
{
    if (!m_SelectedGroup) return;
    StringListModel* pages = m_SelectedGroup->Pages();
    // The last page of a group stays.
    if (pages->size() <= 1) return;
    const int at = pages->indexOf(name);
    if (at < 0) return;

    const bool wasShown = m_SelectedPage == name;
    if (const ButtonList* buttons = m_SelectedGroup->PageButtons.Find(name)) {
        // The loops run on a copy, so they do not depend on the stored list while the hooks run;
        // all buttons are stopped before the first one is retired.
        const ButtonList leaving = *buttons;
        for (SoundButtonViewModel* button : leaving) hooks_.StopButton(button);
        // The page's buttons leave the show: nothing may fire or hold them afterwards.
        for (SoundButtonViewModel* button : leaving) hooks_.RetireButton(button);
    }
    pages->removeAt(at);
    m_SelectedGroup->PageButtons.Remove(name);
    m_SelectedGroup->PageGroupMetadata.Remove(name);
    // Selecting waits until the name is gone from the list, so index 0 is a surviving page even
    // when the first page was deleted.
    if (wasShown) SetSelectedPage(pages->at(0));
    hooks_.PagesEdited();
}

int ShowNavigator::PageSoundCount(const QString& page) const
{
    // Find creates nothing, so asking about an unknown page leaves the group unchanged.
    const ButtonList* buttons = m_SelectedGroup ? m_SelectedGroup->PageButtons.Find(page) : nullptr;
    if (!buttons) return 0;
    return static_cast<int>(std::count_if(buttons->begin(), buttons->end(),
                                          [](const SoundButtonViewModel* b) { return b->HasFile(); }));
}

void ShowNavigator::ClearPageSounds(const QString& page)
{
    if (!m_SelectedGroup) return;
    const ButtonList* buttons = m_SelectedGroup->PageButtons.Find(page);
    if (!buttons) return;
    for (SoundButtonViewModel* button : ButtonList(*buttons)) {
        hooks_.StopButton(button);
        ClearButtonSound(button);
    }
    // The page keeps its name, so the handler is called directly to refresh the grid and fire the
    // page hook.
    if (m_SelectedPage == page) OnSelectedPageChanged(page);
    hooks_.PagesEdited();
}

void ShowNavigator::SortSoundsAlphabetically(const QString& page)
{
    if (!m_SelectedGroup) return;
    const ButtonList* found = m_SelectedGroup->PageButtons.Find(page);
    if (!found) return;
    const ButtonList buttons = *found;
    // Any button may receive another sound below, so all of them stop first.
    for (SoundButtonViewModel* button : buttons) hooks_.StopButton(button);

    // The stored colour moves, not the displayed one, so that a theme default stays a default.
    struct Sound {
        QString title;
        QString filePath;
        QString storedTitle;
        QString colorHex;
        bool isLoop;
        bool isSelectedForPlaylist;
    };
    QList<Sound> sounds;
    for (SoundButtonViewModel* button : buttons) {
        if (!button->HasFile()) continue;
        // All values are collected before any button is written, since the last loop overwrites
        // the buttons it would otherwise read from. The displayed title serves only for ordering;
        // the stored one is written back.
        sounds.append({button->DisplayTitle(), button->FilePath(), button->Title(),
                       QString::fromStdString(button->Model().ColorHex), button->IsLoop(),
                       button->IsSelectedForPlaylist()});
    }
    const QCollator collator(culture_.Locale());
    // Titles that compare equal in the culture's order keep their previous sequence.
    std::stable_sort(sounds.begin(), sounds.end(),
                     [&collator](const Sound& a, const Sound& b) { return collator.compare(a.title, b.title) < 0; });

    for (int k = 0; k < buttons.size(); ++k) {
        SoundButtonViewModel* button = buttons.at(k);
        // Sounds close up to the front and the remaining buttons are emptied: C, empty, A, B
        // becomes A, B, C, empty.
        if (k >= sounds.size()) {
            ClearButtonSound(button);
            continue;
        }
        const Sound& s = sounds.at(k);
        button->SetFilePath(s.filePath);
        button->SetTitle(s.storedTitle);
        button->SetColorHex(s.colorHex);
        button->SetIsLoop(s.isLoop);
        button->SetIsSelectedForPlaylist(s.isSelectedForPlaylist);
    }
    if (m_SelectedPage == page) OnSelectedPageChanged(page);
    hooks_.PagesEdited();
}

} // namespace kv
