// The show model: groups, pages, the shown page's buttons and cue groups, page statistics.
#include "viewmodels/MainWindowViewModel.h"

#include "viewmodels/TimeText.h"
#include "viewmodels/seams/AudioEngineFacade.h"

#include <cmath>

namespace kv {

namespace {
QString PageName(int number) { return QStringLiteral("Page ") + PaddedNumber(number, 1); }
} // namespace

void MainWindowViewModel::InitializeGroups()
{
    for (char16_t letter = u'A'; letter <= u'J'; ++letter) {
        auto* group = new GroupItem(QChar(letter), this);
        const QString firstPage = PageName(1);
        group->Pages()->append(firstPage);
        ButtonList buttons;
        for (int i = 0; i < m_GridRows * m_GridColumns; ++i) buttons.append(CreateButton(i));
        group->PageButtons.Set(firstPage, std::move(buttons));
        groups_->append(group);
    }
    GroupItem* selected = groups_->first();
    for (GroupItem* group : groups_->toList()) {
        if (group->Letter() == QLatin1Char('F')) {
            selected = group;
            break;
        }
    }
    SetSelectedGroup(selected);
}

void MainWindowViewModel::AddPage()
{
    if (!m_SelectedGroup) return;
    StringListModel* pages = m_SelectedGroup->Pages();
    int number = pages->size() + 1;
    // After a rename or delete the counted name can be taken; page names stay unique.
    while (pages->contains(PageName(number))) ++number;
    const QString name = PageName(number);
    pages->append(name);
    SetSelectedPage(name);
}

void MainWindowViewModel::SelectGroup(const QString& letter)
{
    if (letter.isNull() || letter.size() != 1) return;
    for (GroupItem* group : groups_->toList()) {
        if (group->Letter() == letter.at(0)) {
            SetSelectedGroup(group);
            return;
        }
    }
}

ButtonList& MainWindowViewModel::GetOrCreatePageButtons(GroupItem& group, const QString& page)
{
    if (ButtonList* existing = group.PageButtons.Find(page)) return *existing;
    ButtonList buttons;
    for (int i = 0; i < m_GridRows * m_GridColumns; ++i) buttons.append(CreateButton(i));
    return group.PageButtons.Set(page, std::move(buttons));
}

CueGroupRecords& MainWindowViewModel::GetOrCreatePageGroupMetadata(GroupItem& group, const QString& page,
                                                                    int buttonCount)
{
    const int size = CueGroupSize();
    const int count = static_cast<int>(std::ceil(static_cast<double>(buttonCount) / size));
    CueGroupRecords* records = group.PageGroupMetadata.Find(page);
    if (!records) records = &group.PageGroupMetadata.Set(page, {});
    const QString caption = Text("group_default_title") + u' ';
    while (records->size() < count) {
        auto record = std::make_shared<CueGroupMetadata>();
        record->Title = caption + PaddedNumber(records->size() + 1, 1);
        records->append(std::move(record));
    }
    if (records->size() > count) records->resize(std::max(count, 0));
    return *records;
}

void MainWindowViewModel::UpdateCueGroups()
{
    if (!m_SelectedGroup || m_SelectedPage.isEmpty()) {
        ClearCueGroups();
        return;
    }
    ButtonList& buttons = GetOrCreatePageButtons(*m_SelectedGroup, m_SelectedPage);
    // Records cover the whole page, hidden buttons too, so their titles survive a smaller grid.
    CueGroupRecords& records =
        GetOrCreatePageGroupMetadata(*m_SelectedGroup, m_SelectedPage, static_cast<int>(buttons.size()));
    const int count = static_cast<int>(soundButtons_->size());
    const int size = CueGroupSize();
    const int groupCount = static_cast<int>(std::ceil(static_cast<double>(count) / size));
    // The blocks stay and show the page's groups, so that the grid keeps its cards and cells; only a
    // change in their number adds or removes any.
    QList<CueGroupViewModel*> shown = cueGroups_->toList();
    for (int k = 0; k < groupCount; ++k) {
        std::shared_ptr<CueGroupMetadata> record = records.at(k);
        // Edits go back into the record the block shows, so they reach the next save.
        auto write = [record](const CueGroupViewModel& g) {
            record->Title = g.GroupTitle();
            record->Note = g.GroupNote();
            record->IsCollapsed = g.IsCollapsed();
        };
        const QList<SoundButtonViewModel*> members = buttons.mid(k * size, std::min(size, count - k * size));
        if (k < shown.size()) {
            shown.at(k)->Reuse(record->Title, record->Note, record->IsCollapsed, std::move(write), members);
        } else {
            auto* cueGroup = new CueGroupViewModel(record->Title, record->Note, record->IsCollapsed, std::move(write), this);
            cueGroup->Buttons().assign(members);
            shown.append(cueGroup);
        }
    }
    const QList<CueGroupViewModel*> surplus = shown.mid(groupCount);
    shown.resize(groupCount);
    cueGroups_->assign(shown);
    for (CueGroupViewModel* group : surplus) group->deleteLater();
}

void MainWindowViewModel::ClearCueGroups()
{
    const QList<CueGroupViewModel*> old = cueGroups_->toList();
    cueGroups_->clear();
    for (CueGroupViewModel* group : old) group->deleteLater();
}

void MainWindowViewModel::OnSelectedGroupChanged(GroupItem* group)
{
    if (!group) return;
    SetPages(group->Pages());
    // Through "none" first, so that the page hook runs even when the first page keeps its name; the
    // cue groups stay meanwhile, so that the grid keeps its cards and cells.
    switchingGroup_ = true;
    SetSelectedPage(QString());
    switchingGroup_ = false;
    SetSelectedPage(group->Pages()->isEmpty() ? QString() : group->Pages()->at(0));
}

void MainWindowViewModel::ShowPageButtons(ButtonList& list)
{
    // The grid size belongs to this machine, not to the show: buttons beyond it stay in the page,
    // in their order, and are saved with it; they are only hidden until the grid grows again.
    const int target = std::max(0, m_GridRows * m_GridColumns);
    while (list.size() < target) list.append(CreateButton(static_cast<int>(list.size())));
    for (int i = 0; i < list.size(); ++i) list.at(i)->Model().Index = i;
    const ButtonList shown = list.mid(0, target);
    for (SoundButtonViewModel* button : list.mid(target)) {
        // A hidden cue could no longer be seen or stopped from its cell.
        if (button->AudioHandle() != 0 || button->MonitorAudioHandle() != 0) StopAndFreeStreams(button);
        if (button->IsPlaying()) {
            button->SetIsPlaying(false);
            button->SetPlayProgress(0);
        }
        if (m_CuedButton == button) SetCuedButton(nullptr);
        if (m_ActiveDraggedButton == button) SetActiveDraggedButton(nullptr);
    }
    soundButtons_->assign(shown);
}

void MainWindowViewModel::OnSelectedPageChanged(const QString& page)
{
    if (!m_SelectedGroup || page.isEmpty()) {
        if (switchingGroup_) return;
        soundButtons_->clear();
        ClearCueGroups();
        return;
    }

    if (link_.IsEnabled() && link_.IsHost())
        link_.SendMessageAsync((QStringLiteral("CHANGE_PAGE|") + m_SelectedGroup->LetterText() + QLatin1Char('|') + page)
                                   .toStdString());

    ButtonList& list = GetOrCreatePageButtons(*m_SelectedGroup, page);
    ShowPageButtons(list);
    UpdateCueGroups();
    UpdatePageStatistics();
    PrepareShownFiles(list);
}

void MainWindowViewModel::PrepareShownFiles(const ButtonList& buttons)
{
    // Measured in the background now, so that a cue of this page starts without the UI thread
    // waiting for a pass over its file.
    std::vector<std::string> paths;
    const QString setPath = BackupSetPath();
    for (SoundButtonViewModel* button : buttons)
        if (!button->FilePath().isEmpty()) paths.push_back(button->ResolveAudioPathBeside(setPath).toStdString());
    Engine().PrepareFiles(paths);
}

QString MainWindowViewModel::BackupSetPath() const
{
    if (!m_CurrentFilePath.isEmpty()) return m_CurrentFilePath;
    // Read once: this view model is the setting's only writer while it lives.
    if (!lastSetFilePath_) lastSetFilePath_ = QString::fromStdString(settings_.GetSetting("LastSetFilePath", ""));
    return *lastSetFilePath_;
}

void MainWindowViewModel::AdjustButtonsCount()
{
    if (!m_SelectedGroup || m_SelectedPage.isEmpty()) return;
    ShowPageButtons(GetOrCreatePageButtons(*m_SelectedGroup, m_SelectedPage));
    UpdateCueGroups();
}

std::pair<QString, QString> MainWindowViewModel::FindButtonLocation(const SoundButtonViewModel* button) const
{
    for (GroupItem* group : groups_->toList()) {
        for (const QString& page : group->Pages()->toStringList()) {
            const ButtonList* buttons = group->PageButtons.Find(page);
            if (buttons && buttons->contains(button)) return {group->LetterText(), page};
        }
    }
    return {QStringLiteral("Unknown"), QStringLiteral("Unknown")};
}

void MainWindowViewModel::SubscribeShownButton(SoundButtonViewModel* button)
{
    connect(button, &ObservableObject::propertyChanged, this, &MainWindowViewModel::SoundButton_PropertyChanged,
            Qt::UniqueConnection);
    if (!subscribedButtons_.contains(button)) subscribedButtons_.append(button);
}

void MainWindowViewModel::UnsubscribeShownButton(SoundButtonViewModel* button)
{
    disconnect(button, &ObservableObject::propertyChanged, this, &MainWindowViewModel::SoundButton_PropertyChanged);
    subscribedButtons_.removeAll(button);
}

void MainWindowViewModel::SoundButtons_CollectionChanged(const CollectionChange& change)
{
    if (change.action == CollectionChange::Action::Reset) {
        for (SoundButtonViewModel* button : std::exchange(subscribedButtons_, {}))
            disconnect(button, &ObservableObject::propertyChanged, this,
                       &MainWindowViewModel::SoundButton_PropertyChanged);
    } else {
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

void MainWindowViewModel::SoundButton_PropertyChanged(const QString& propertyName)
{
    if (propertyName.isEmpty() || propertyName == QLatin1String("HasFile") || propertyName == QLatin1String("DurationText"))
        UpdatePageStatistics();
}

void MainWindowViewModel::UpdatePageStatistics()
{
    int count = 0;
    Ticks total = 0;
    for (SoundButtonViewModel* button : soundButtons_->toList()) {
        if (!button->HasFile()) continue;
        ++count;
        total += button->Model().Duration;
    }
    SetPageSoundsCount(count);
    SetPageDurationText(FormatTotalHours(total));
}

} // namespace kv
