#pragma once
// Where the operator is in the show: the ten lettered groups with their pages, the group and page on
// show, the buttons and cue groups of that page, and the page's statistics. A switch of page or
// group keeps the shown lists' rows and the cue-group blocks and only changes what they hold, so the
// grid keeps its cards and cells. Editing the pages of the shown group lives here too.
// What is not the navigator's (making a button, stopping its streams, taking it out of the show,
// announcing a shown page, saving after an edit) comes in as hooks.
#include "core/localisation/LocalizationService.h"
#include "viewmodels/ObjectListModel.h"
#include "viewmodels/ObservableObject.h"
#include "viewmodels/PropertyMacros.h"
#include "viewmodels/ShowModel.h"
#include "viewmodels/SoundButtonViewModel.h"
#include "viewmodels/seams/Culture.h"

#include <QList>
#include <QString>

#include <algorithm>
#include <functional>
#include <utility>

namespace kv {

class ShowNavigator : public ObservableObject {
    Q_OBJECT
    KV_PROPERTY(kv::GroupItem*, SelectedGroup, selectedGroupChanged, nullptr);
    KV_SIMPLE_PROPERTY(kv::StringListModel*, Pages, pagesChanged, nullptr);
    KV_PROPERTY(QString, SelectedPage, selectedPageChanged, );
    KV_SIMPLE_PROPERTY(int, PageSoundsCount, pageSoundsCountChanged, 0);
    KV_SIMPLE_PROPERTY(QString, PageDurationText, pageDurationTextChanged, QStringLiteral("00:00:00"));

public:
    struct GridShape {
        int Rows = 0;
        int Columns = 0;
    };
    struct Hooks {
        // The grid as this machine shows it (not a part of the show).
        std::function<GridShape()> Grid;
        // A new button for the position, followed by the show.
        std::function<SoundButtonViewModel*(int index)> CreateButton;
        // A button of the shown page went out of sight (the grid shrank): nothing may keep playing
        // or pointing at it unseen.
        std::function<void(SoundButtonViewModel*)> HideButton;
        // A playing button stops (its streams stay allocated) and shows idle.
        std::function<void(SoundButtonViewModel*)> StopButton;
        // A button leaves the show for good.
        std::function<void(SoundButtonViewModel*)> RetireButton;
        // A page is on show; its buttons are all of the page's, hidden ones too.
        std::function<void(GroupItem& group, const QString& page, const ButtonList& buttons)> PageShown;
        // The operator reshaped the pages of a group (renamed, deleted, cleared, sorted).
        std::function<void()> PagesEdited;
    };

    ShowNavigator(LocalizationService& localization, const ICulture& culture, Hooks hooks, QObject* parent = nullptr);

    ObjectList<GroupItem>& Groups() const { return *groups_; }
    ObjectList<SoundButtonViewModel>& SoundButtons() const { return *soundButtons_; }
    ObjectList<CueGroupViewModel>& CueGroups() const { return *cueGroups_; }

    // The ten groups A..J, one page of a grid's worth of buttons each; F is shown.
    void InitializeGroups();
    // Shows group F, the one a show opens on (the first group when there is no F).
    void SelectDefaultGroup();
    void AddPage();
    void SelectGroup(const QString& letter);
    ButtonList& GetOrCreatePageButtons(GroupItem& group, const QString& page);
    CueGroupRecords& GetOrCreatePageGroupMetadata(GroupItem& group, const QString& page, int buttonCount);
    void UpdateCueGroups();
    void ClearCueGroups();
    // The grid changed size: the shown page follows.
    void AdjustButtonsCount();
    // (group letter, page name) of the page holding the button; ("Unknown", "Unknown") otherwise.
    std::pair<QString, QString> FindButtonLocation(const SoundButtonViewModel* button) const;
    void UpdatePageStatistics();
    // Buttons the grid shows.
    int GridSize() const;
    // Cue-group size: two grid rows, at least two buttons.
    int CueGroupSize() const { return std::max(2, 2 * hooks_.Grid().Columns); }
    // The button leaves the shown list and is no longer followed for the statistics.
    void ForgetButton(SoundButtonViewModel* button);

    // --- editing the pages of the selected group ---
    void SwapSoundButtons(SoundButtonViewModel* dragged, SoundButtonViewModel* target);
    void ReorderPage(const QString& page, const QString& target);
    void RenamePage(const QString& oldName, const QString& newName);
    void DeletePage(const QString& name);
    // How many buttons of a page of the selected group hold a sound; 0 when there is no such page.
    int PageSoundCount(const QString& page) const;
    void ClearPageSounds(const QString& page);
    void SortSoundsAlphabetically(const QString& page);
    // Takes the sound off a button, keeping its lock, hotkey, volume and cue points.
    static void ClearButtonSound(SoundButtonViewModel* button);

private:
    void OnSelectedGroupChanged(GroupItem* group);
    void OnSelectedPageChanged(const QString& page);
    // Brings a page up to the grid and shows its first grid's worth of buttons (renumbered).
    void ShowPageButtons(ButtonList& list);
    void SoundButtons_CollectionChanged(const CollectionChange& change);
    void SoundButton_PropertyChanged(const QString& propertyName);
    void SubscribeShownButton(SoundButtonViewModel* button);
    void UnsubscribeShownButton(SoundButtonViewModel* button);

    LocalizationService& loc_;
    // The order titles sort in.
    const ICulture& culture_;
    Hooks hooks_;
    ObjectList<GroupItem>* groups_;
    ObjectList<SoundButtonViewModel>* soundButtons_;
    ObjectList<CueGroupViewModel>* cueGroups_;
    QList<SoundButtonViewModel*> subscribedButtons_;
    bool switchingGroup_ = false;
};

} // namespace kv
