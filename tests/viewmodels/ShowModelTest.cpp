// The show navigator as the main view model owns it: what its hooks do to the rest of the show, and its
// changes announced as the view model's own.
#include "MainWindowFixture.h"
#include "session/NavigatorChecks.h"

#include <QCoreApplication>
#include <QPointer>
#include <QSignalSpy>

#include <gtest/gtest.h>

using kv::GroupItem;
using kv::SoundButtonViewModel;
using kvtest::MainWindowHarness;

namespace {

// Hands over to the shared navigator checks, so the navigator is examined here as the view model
// owns it.
GroupItem* Group(const MainWindowHarness& h, char letter) { return kvtest::Group(h.vm->Navigator(), letter); }

kv::ButtonList& PageList(const MainWindowHarness& h, char letter, const QString& page)
{
    return kvtest::PageList(h.vm->Navigator(), letter, page);
}

QStringList CueGroupTitles(const MainWindowHarness& h) { return kvtest::CueGroupTitles(h.vm->Navigator()); }

// The expected size is worked out from the view model's grid at the time of the call, so it has to
// be called after the grid change under test.
void ExpectShownPageConsistent(const MainWindowHarness& h)
{
    kvtest::ExpectShownPageConsistent(h.vm->Navigator(), h.vm->GridRows() * h.vm->GridColumns());
}

// Qt carries out deleteLater when the event loop handles it. No loop runs here, so the pending
// deletions are delivered by hand.
void DeliverDeferredDeletes() { QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); }

} // namespace

TEST(ShowModel, IconChangesAnnounceTheTabTexts)
{
    GroupItem g(QLatin1Char('C'));
    QStringList log = MainWindowHarness::Announcements(&g, [&] { g.SetIconName(QStringLiteral("mic")); });
    // The tab text and the icon flag follow from the icon name. All three are announced as
    // changing before the first is announced as changed.
    EXPECT_EQ(log, (QStringList{"changing:IconName", "changing:DisplayText", "changing:HasIcon", "changed:IconName",
                                "changed:DisplayText", "changed:HasIcon"}));
    EXPECT_EQ(g.DisplayText(), "");
    EXPECT_TRUE(g.HasIcon());
}

TEST(ShowModel, CueGroupEditsAreKeptInThePageRecords)
{
    MainWindowHarness h;
    h.vm->SetIsDirty(false);
    auto* second = h.vm->CueGroups().at(1);
    second->SetGroupTitle(QStringLiteral("Walk-in"));
    second->SetGroupNote(QStringLiteral("quiet"));
    second->SetIsCollapsed(true);
    // Titles, notes and folding of cue groups do not mark the show as changed.
    EXPECT_FALSE(h.vm->IsDirty());

    h.vm->AddPage();
    EXPECT_EQ(h.vm->SelectedPage(), "Page 2");
    h.vm->SetSelectedPage(QStringLiteral("Page 1"));
    // Fetched again after leaving the page and coming back, so the values must have come from the
    // page's record and not from the pointer held above.
    auto* again = h.vm->CueGroups().at(1);
    EXPECT_EQ(again->GroupTitle(), "Walk-in");
    EXPECT_EQ(again->GroupNote(), "quiet");
    EXPECT_TRUE(again->IsCollapsed());
    EXPECT_EQ(h.vm->CueGroups().at(0)->GroupTitle(), "Group 1");
}

TEST(ShowModel, FewerColumnsHideTheLastButtonsAndStopHiddenOnes)
{
    MainWindowHarness h;
    const QList<SoundButtonViewModel*> before = h.vm->SoundButtons().toList();
    h.vm->CueGroups().at(0)->SetGroupTitle(QStringLiteral("Intro"));
    // Position 30 is visible at 6 x 8 but falls outside 6 x 4 = 24, so this cue is playing when it
    // gets hidden.
    auto* playing = before.at(30);
    playing->SetIsPlaying(true);
    playing->SetPlayProgress(50);
    playing->SetAudioHandle(21);
    playing->SetMonitorAudioHandle(22);
    // Turns null by itself if the button is deleted, which a plain pointer could not show.
    QPointer<SoundButtonViewModel> watch(playing);

    h.vm->SetGridColumns(4);
    ExpectShownPageConsistent(h);
    EXPECT_EQ(h.vm->SoundButtons().toList(), before.mid(0, 24));
    EXPECT_EQ(CueGroupTitles(h), (QStringList{"Intro", "Group 2", "Group 3"}));
    EXPECT_FALSE(playing->IsPlaying());
    EXPECT_EQ(playing->PlayProgress(), 0);
    // Both handles, main and monitor, are stopped before they are freed.
    EXPECT_EQ(h.engine.calls, (std::vector<std::string>{"Stop 21 22", "Free 21 22"}));
    // Needed before the check below: a deletion that was merely scheduled would otherwise go
    // unnoticed.
    DeliverDeferredDeletes();
    ASSERT_FALSE(watch.isNull()); // hidden, not deleted
    EXPECT_EQ(h.vm->SelectedGroup()->PageButtons.Find(h.vm->SelectedPage())->mid(0, 48), before);

    // Back to eight columns: the hidden buttons are shown again, titles and all.
    h.vm->SetGridColumns(8);
    ExpectShownPageConsistent(h);
    EXPECT_EQ(h.vm->SoundButtons().toList(), before);
    EXPECT_EQ(CueGroupTitles(h), (QStringList{"Intro", "Group 2", "Group 3"}));
}

TEST(ShowModel, MoreRowsAppendEmptyButtons)
{
    MainWindowHarness h;
    const QList<SoundButtonViewModel*> before = h.vm->SoundButtons().toList();
    h.vm->AddRowCommand()->execute();
    ExpectShownPageConsistent(h);
    EXPECT_EQ(h.vm->SoundButtons().toList().mid(0, 48), before);
    // One more row of eight: 48 + 8 = 56, with the new buttons at 48 to 55.
    EXPECT_EQ(h.vm->SoundButtons().size(), 56);
    EXPECT_EQ(h.vm->SoundButtons().at(55)->Index(), 55);
    // New buttons take part in the show's change tracking.
    h.vm->SetIsDirty(false);
    h.vm->SoundButtons().at(50)->SetTitle(QStringLiteral("New"));
    EXPECT_TRUE(h.vm->IsDirty());
}

TEST(ShowModel, PagesNotShownFollowTheGridWhenShownAgain)
{
    MainWindowHarness h;
    kv::ButtonList& other = PageList(h, 'B', QStringLiteral("Page 1"));
    // Button 40 is inside the present 48 but outside the 3 x 8 = 24 that remain after the change.
    auto* stale = other.at(40); // a cue that ended by itself still holds its handles
    stale->SetAudioHandle(31);
    stale->SetMonitorAudioHandle(32);

    h.vm->SetGridRows(3);
    EXPECT_EQ(other.size(), 48);
    // The grid change leaves a page that is not shown alone; its hidden buttons are dealt with
    // when the page is next selected.
    EXPECT_TRUE(h.engine.calls.empty());

    h.vm->SelectGroup(QStringLiteral("B"));
    ExpectShownPageConsistent(h);
    EXPECT_EQ(other.size(), 48);
    EXPECT_EQ(h.engine.calls, (std::vector<std::string>{"Stop 31 32", "Free 31 32"}));
    // The handle is cleared once freed, so it cannot be stopped or freed a second time.
    EXPECT_EQ(stale->AudioHandle(), 0);
}

TEST(ShowModel, ButtonsLeavingTheGridDropTheirDisplayReferences)
{
    MainWindowHarness h;
    // Seven columns leave 6 x 7 = 42 buttons, so 45, 46 and 47 all go. Each stands for another
    // kind of reference: a monitor handle, the dragged button and the cued one.
    auto* cued = h.Shown(47);
    auto* dragged = h.Shown(46);
    auto* monitorOnly = h.Shown(45);
    monitorOnly->SetMonitorAudioHandle(9);
    h.vm->SetCuedButton(cued);
    h.vm->SetActiveDraggedButton(dragged);
    h.vm->SetGridColumns(7);
    ExpectShownPageConsistent(h);
    EXPECT_EQ(h.vm->CuedButton(), nullptr);
    EXPECT_EQ(h.vm->ActiveDraggedButton(), nullptr);
    // The missing main handle is passed as 0: a monitor handle alone is enough to require the
    // release.
    EXPECT_EQ(h.engine.calls, (std::vector<std::string>{"Stop 9 0", "Free 9 0"}));
    for (auto* b : h.vm->SoundButtons().toList()) EXPECT_NE(b, cued);
}

TEST(ShowModel, PageChangeIsSentByTheHostOnly)
{
    // Built without its groups, so the link can be switched on before InitializeGroups makes the
    // first selection. That selection is the first message expected below.
    MainWindowHarness h(false);
    h.link.enabled = true;
    h.link.host = true;
    h.vm->InitializeGroups();
    h.vm->SelectGroup(QStringLiteral("B"));
    h.vm->AddPage();
    EXPECT_EQ(h.link.sent, (std::vector<std::string>{"CHANGE_PAGE|F|Page 1", "CHANGE_PAGE|B|Page 1", "CHANGE_PAGE|B|Page 2"}));

    h.link.sent.clear();
    // First a standby on a live link, then a host with the link off; neither may send.
    h.link.host = false;
    h.vm->SelectGroup(QStringLiteral("C"));
    h.link.host = true;
    h.link.enabled = false;
    h.vm->SelectGroup(QStringLiteral("D"));
    EXPECT_TRUE(h.link.sent.empty());
}

TEST(ShowModel, ShowingAPageHandsItsFilesToTheEngine)
{
    MainWindowHarness h;
    h.vm->SoundButtons().at(0)->SetFilePath(QStringLiteral("/show/intro.wav"));
    h.vm->SoundButtons().at(5)->SetFilePath(QStringLiteral("/show/fanfare.m4a"));
    h.vm->AddPage();
    ASSERT_FALSE(h.engine.preparedFiles.empty());
    // The added page has no files, and an empty list is handed over for it instead of the call
    // being skipped.
    EXPECT_TRUE(h.engine.preparedFiles.back().empty());
    h.vm->SetSelectedPage(QStringLiteral("Page 1"));
    // The files come in button order, with the buttons that have none left out.
    EXPECT_EQ(h.engine.preparedFiles.back(), (std::vector<std::string>{"/show/intro.wav", "/show/fanfare.m4a"}));
}

// The navigator's state is read, written and announced through the view model as before: the same
// announcements in the same order, the NOTIFY signals bindings follow, and the show marked changed.
TEST(ShowModel, NavigatorChangesAreTheViewModelsOwn)
{
    MainWindowHarness h;
    h.vm->SetIsDirty(false);
    QSignalSpy groupSpy(h.vm.get(), &kv::MainWindowViewModel::selectedGroupChanged);
    QSignalSpy pagesSpy(h.vm.get(), &kv::MainWindowViewModel::pagesChanged);
    QSignalSpy pageSpy(h.vm.get(), &kv::MainWindowViewModel::selectedPageChanged);
    const QStringList log = MainWindowHarness::Announcements(h.vm.get(), [&] { h.vm->SelectGroup(QStringLiteral("B")); });
    // The show is marked changed by the first change, before that change reaches later listeners.
    EXPECT_EQ(log, (QStringList{"changing:SelectedGroup", "changing:Pages", "changing:IsDirty", "changing:WindowTitle",
                                "changed:IsDirty", "changed:WindowTitle", "changed:Pages", "changing:SelectedPage",
                                "changed:SelectedPage", "changing:SelectedPage", "changed:SelectedPage",
                                "changed:SelectedGroup"}));
    EXPECT_EQ(groupSpy.count(), 1);
    EXPECT_EQ(pagesSpy.count(), 1);
    EXPECT_EQ(pageSpy.count(), 2);
    EXPECT_TRUE(h.vm->IsDirty());
    EXPECT_EQ(h.vm->SelectedGroup(), Group(h, 'B'));
    // The same list object as the group's own, so the view model does not keep a copy of the
    // pages.
    EXPECT_EQ(h.vm->Pages(), Group(h, 'B')->Pages());

    QSignalSpy countSpy(h.vm.get(), &kv::MainWindowViewModel::pageSoundsCountChanged);
    QSignalSpy durationSpy(h.vm.get(), &kv::MainWindowViewModel::pageDurationTextChanged);
    h.vm->SetSelectedPage(QStringLiteral("Page 1"));
    // Written straight into the model, which announces nothing, and before the path is set. The
    // one recount caused by the path then already finds three seconds, which gives "00:00:03".
    h.Shown(0)->Model().Duration = 3 * kv::TicksPerSecond;
    h.Shown(0)->SetFilePath(QStringLiteral("/m/a.mp3"));
    EXPECT_EQ(h.vm->PageSoundsCount(), 1);
    EXPECT_EQ(h.vm->PageDurationText(), "00:00:03");
    EXPECT_EQ(countSpy.count(), 1);
    EXPECT_EQ(durationSpy.count(), 1);
}
