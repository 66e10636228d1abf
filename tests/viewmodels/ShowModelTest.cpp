// Groups, pages, button grids and cue groups of the open show, and the page statistics.
#include "MainWindowFixture.h"

#include <QCoreApplication>
#include <QPointer>

#include <gtest/gtest.h>

using kv::GroupItem;
using kv::SoundButtonViewModel;
using kvtest::MainWindowHarness;

namespace {

GroupItem* Group(const MainWindowHarness& h, char letter)
{
    for (GroupItem* g : h.vm->Groups().toList())
        if (g->Letter() == QLatin1Char(letter)) return g;
    return nullptr;
}

kv::ButtonList& PageList(const MainWindowHarness& h, char letter, const QString& page)
{
    return *Group(h, letter)->PageButtons.Find(page);
}

QStringList CueGroupTitles(const MainWindowHarness& h)
{
    QStringList titles;
    for (auto* g : h.vm->CueGroups().toList()) titles << g->GroupTitle();
    return titles;
}

QList<int> CueGroupSizes(const MainWindowHarness& h)
{
    QList<int> sizes;
    for (auto* g : h.vm->CueGroups().toList()) sizes << g->Buttons().size();
    return sizes;
}

// Position i holds the button whose Index is i, and the shown list is the stored one's first
// grid's worth; buttons beyond the grid stay stored, hidden.
void ExpectShownPageConsistent(const MainWindowHarness& h)
{
    const kv::ButtonList& list = *h.vm->SelectedGroup()->PageButtons.Find(h.vm->SelectedPage());
    const int grid = h.vm->GridRows() * h.vm->GridColumns();
    ASSERT_GE(list.size(), grid);
    ASSERT_EQ(h.vm->SoundButtons().size(), grid);
    for (int i = 0; i < list.size(); ++i) {
        EXPECT_EQ(list.at(i)->Index(), i);
        if (i < grid) {
            EXPECT_EQ(h.vm->SoundButtons().at(i), list.at(i));
        }
    }
    const int size = h.vm->CueGroupSize();
    EXPECT_EQ(h.vm->CueGroups().size(), (grid + size - 1) / size);
    EXPECT_EQ(h.vm->SelectedGroup()->PageGroupMetadata.Find(h.vm->SelectedPage())->size(),
              (static_cast<int>(list.size()) + size - 1) / size);
    int k = 0;
    for (auto* cueGroup : h.vm->CueGroups().toList())
        for (auto* b : cueGroup->Buttons().toList()) EXPECT_EQ(b, list.at(k++));
}

void DeliverDeferredDeletes() { QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); }

} // namespace

TEST(ShowModel, FreshShow)
{
    MainWindowHarness h;
    auto& vm = *h.vm;
    ASSERT_EQ(vm.Groups().size(), 10);
    QString letters;
    for (GroupItem* g : vm.Groups().toList()) {
        letters += g->Letter();
        EXPECT_EQ(g->Pages()->toStringList(), QStringList{"Page 1"});
        ASSERT_NE(g->PageButtons.Find(QStringLiteral("Page 1")), nullptr);
        EXPECT_EQ(g->PageButtons.Find(QStringLiteral("Page 1"))->size(), 48);
        EXPECT_EQ(g->DisplayText(), QString(g->Letter()));
        EXPECT_FALSE(g->HasIcon());
    }
    EXPECT_EQ(letters, "ABCDEFGHIJ");
    EXPECT_EQ(vm.SelectedGroup(), Group(h, 'F'));
    EXPECT_EQ(vm.Pages(), Group(h, 'F')->Pages());
    EXPECT_EQ(vm.SelectedPage(), "Page 1");
    ExpectShownPageConsistent(h);
    EXPECT_EQ(CueGroupTitles(h), (QStringList{"Group 1", "Group 2", "Group 3"}));
    EXPECT_EQ(CueGroupSizes(h), (QList<int>{16, 16, 16}));
    // Cue-group records exist only for pages that were shown.
    EXPECT_FALSE(Group(h, 'A')->PageGroupMetadata.Contains(QStringLiteral("Page 1")));
    EXPECT_EQ(vm.PageSoundsCount(), 0);
    EXPECT_EQ(vm.PageDurationText(), "00:00:00");
}

TEST(ShowModel, IconChangesAnnounceTheTabTexts)
{
    GroupItem g(QLatin1Char('C'));
    QStringList log = MainWindowHarness::Announcements(&g, [&] { g.SetIconName(QStringLiteral("mic")); });
    EXPECT_EQ(log, (QStringList{"changing:IconName", "changing:DisplayText", "changing:HasIcon", "changed:IconName",
                                "changed:DisplayText", "changed:HasIcon"}));
    EXPECT_EQ(g.DisplayText(), "");
    EXPECT_TRUE(g.HasIcon());
}

TEST(ShowModel, CueGroupsAreTwoRowsOfAtLeastTwoButtons)
{
    // The cue groups split the shown grid; their records cover the whole page, hidden buttons
    // beyond the grid included, so that titles come back when the grid grows.
    struct Case {
        int rows, columns, extra;
        QList<int> sizes;
        int records;
    };
    const Case cases[] = {
        {6, 8, 0, {16, 16, 16}, 3},
        {6, 1, 0, {2, 2, 2}, 24},
        {6, 8, 2, {16, 16, 16}, 4},
        {3, 5, 0, {10, 5}, 5},
        {1, 1, 0, {1}, 24},
    };
    for (const Case& c : cases) {
        MainWindowHarness h;
        h.vm->SetGridRows(c.rows);
        h.vm->SetGridColumns(c.columns);
        // A page can hold more buttons than the grid (a show made on a bigger grid).
        kv::ButtonList& list = PageList(h, 'F', QStringLiteral("Page 1"));
        for (int i = 0; i < c.extra; ++i) list.append(new SoundButtonViewModel(static_cast<int>(list.size()), h.vm.get()));
        h.vm->UpdateCueGroups();
        EXPECT_EQ(CueGroupSizes(h), c.sizes) << c.rows << "x" << c.columns << "+" << c.extra;
        EXPECT_EQ(Group(h, 'F')->PageGroupMetadata.Find(QStringLiteral("Page 1"))->size(), c.records);
    }
}

TEST(ShowModel, CueGroupCaptionFollowsTheLanguage)
{
    MainWindowHarness h(false);
    h.loc.SetCurrentLanguage("zh-CN");
    h.vm->InitializeGroups();
    EXPECT_EQ(CueGroupTitles(h), (QStringList{"分组 1", "分组 2", "分组 3"}));
}

TEST(ShowModel, CueGroupEditsAreKeptInThePageRecords)
{
    MainWindowHarness h;
    h.vm->SetIsDirty(false);
    auto* second = h.vm->CueGroups().at(1);
    second->SetGroupTitle(QStringLiteral("Walk-in"));
    second->SetGroupNote(QStringLiteral("quiet"));
    second->SetIsCollapsed(true);
    EXPECT_FALSE(h.vm->IsDirty());

    h.vm->AddPage();
    EXPECT_EQ(h.vm->SelectedPage(), "Page 2");
    h.vm->SetSelectedPage(QStringLiteral("Page 1"));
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
    auto* playing = before.at(30);
    playing->SetIsPlaying(true);
    playing->SetPlayProgress(50);
    playing->SetAudioHandle(21);
    playing->SetMonitorAudioHandle(22);
    QPointer<SoundButtonViewModel> watch(playing);

    h.vm->SetGridColumns(4);
    ExpectShownPageConsistent(h);
    EXPECT_EQ(h.vm->SoundButtons().toList(), before.mid(0, 24));
    EXPECT_EQ(CueGroupTitles(h), (QStringList{"Intro", "Group 2", "Group 3"}));
    EXPECT_FALSE(playing->IsPlaying());
    EXPECT_EQ(playing->PlayProgress(), 0);
    EXPECT_EQ(h.engine.calls, (std::vector<std::string>{"Stop 21 22", "Free 21 22"}));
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
    auto* stale = other.at(40); // a cue that ended by itself still holds its handles
    stale->SetAudioHandle(31);
    stale->SetMonitorAudioHandle(32);

    h.vm->SetGridRows(3);
    EXPECT_EQ(other.size(), 48);
    EXPECT_TRUE(h.engine.calls.empty());

    h.vm->SelectGroup(QStringLiteral("B"));
    ExpectShownPageConsistent(h);
    EXPECT_EQ(other.size(), 48);
    EXPECT_EQ(h.engine.calls, (std::vector<std::string>{"Stop 31 32", "Free 31 32"}));
    EXPECT_EQ(stale->AudioHandle(), 0);
}

TEST(ShowModel, ButtonsLeavingTheGridDropTheirDisplayReferences)
{
    MainWindowHarness h;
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
    EXPECT_EQ(h.engine.calls, (std::vector<std::string>{"Stop 9 0", "Free 9 0"}));
    for (auto* b : h.vm->SoundButtons().toList()) EXPECT_NE(b, cued);
}

TEST(ShowModel, SelectGroup)
{
    MainWindowHarness h;
    GroupItem* f = h.vm->SelectedGroup();
    for (const QString& letter : {QStringLiteral("K"), QStringLiteral(""), QStringLiteral("AB"), QString(), QStringLiteral("f")}) {
        h.vm->SelectGroup(letter);
        EXPECT_EQ(h.vm->SelectedGroup(), f) << letter.toStdString();
    }
    const QList<SoundButtonViewModel*> fButtons = h.vm->SoundButtons().toList();
    h.vm->SelectGroup(QStringLiteral("B"));
    EXPECT_EQ(h.vm->SelectedGroup(), Group(h, 'B'));
    EXPECT_EQ(h.vm->Pages(), Group(h, 'B')->Pages());
    EXPECT_EQ(h.vm->SelectedPage(), "Page 1");
    ExpectShownPageConsistent(h);
    EXPECT_NE(h.vm->SoundButtons().at(0), fButtons.at(0));
}

TEST(ShowModel, AddPage)
{
    MainWindowHarness h;
    h.vm->AddPage();
    h.vm->AddPage();
    EXPECT_EQ(h.vm->Pages()->toStringList(), (QStringList{"Page 1", "Page 2", "Page 3"}));
    h.vm->AddPage();
    EXPECT_EQ(h.vm->SelectedPage(), "Page 4");
    ExpectShownPageConsistent(h);
    EXPECT_TRUE(Group(h, 'F')->PageButtons.Contains(QStringLiteral("Page 4")));

    // After renames and deletions the counted name can be taken; page names stay unique.
    kv::StringListModel* pages = h.vm->Pages();
    pages->replace(0, QStringLiteral("Opening"));
    pages->removeAt(1);
    h.vm->AddPage(); // 3 pages -> "Page 4" is taken
    EXPECT_EQ(h.vm->SelectedPage(), "Page 5");
}

TEST(ShowModel, PageChangeIsSentByTheHostOnly)
{
    MainWindowHarness h(false);
    h.link.enabled = true;
    h.link.host = true;
    h.vm->InitializeGroups();
    h.vm->SelectGroup(QStringLiteral("B"));
    h.vm->AddPage();
    EXPECT_EQ(h.link.sent, (std::vector<std::string>{"CHANGE_PAGE|F|Page 1", "CHANGE_PAGE|B|Page 1", "CHANGE_PAGE|B|Page 2"}));

    h.link.sent.clear();
    h.link.host = false;
    h.vm->SelectGroup(QStringLiteral("C"));
    h.link.host = true;
    h.link.enabled = false;
    h.vm->SelectGroup(QStringLiteral("D"));
    EXPECT_TRUE(h.link.sent.empty());
}

TEST(ShowModel, FindButtonLocation)
{
    MainWindowHarness h;
    h.vm->SelectGroup(QStringLiteral("C"));
    h.vm->AddPage();
    auto* onPage2 = h.Shown(5);
    h.vm->SelectGroup(QStringLiteral("A"));
    EXPECT_EQ(h.vm->FindButtonLocation(onPage2), std::make_pair(QStringLiteral("C"), QStringLiteral("Page 2")));
    EXPECT_EQ(h.vm->FindButtonLocation(h.Shown(0)), std::make_pair(QStringLiteral("A"), QStringLiteral("Page 1")));
    EXPECT_EQ(h.vm->FindButtonLocation(h.vm->SuperButtons().at(0)),
              std::make_pair(QStringLiteral("Unknown"), QStringLiteral("Unknown")));
    SoundButtonViewModel stranger(3);
    EXPECT_EQ(h.vm->FindButtonLocation(&stranger), std::make_pair(QStringLiteral("Unknown"), QStringLiteral("Unknown")));
}

TEST(ShowModel, PageStatistics)
{
    MainWindowHarness h;
    auto assign = [&](int position, const char* file, kv::Ticks seconds) {
        auto* b = h.Shown(position);
        b->Model().Duration = seconds * kv::TicksPerSecond;
        b->SetFilePath(QString::fromLatin1(file));
    };
    assign(0, "/m/a.mp3", 120);
    assign(1, "/m/b.mp3", 127);
    EXPECT_EQ(h.vm->PageSoundsCount(), 2);
    EXPECT_EQ(h.vm->PageDurationText(), "00:04:07");

    h.Shown(1)->SetIsPlaceMarker(true);
    EXPECT_EQ(h.vm->PageSoundsCount(), 1);
    EXPECT_EQ(h.vm->PageDurationText(), "00:02:00");

    assign(2, "/m/long.mp3", 90000);       // 25 h
    assign(3, "/m/longer.mp3", 270000 + 5); // 75 h: totals beyond 100 h keep every hour digit
    EXPECT_EQ(h.vm->PageSoundsCount(), 3);
    EXPECT_EQ(h.vm->PageDurationText(), "100:02:05");

    // Another page shows its own statistics; the buttons of the page left behind no longer count.
    h.vm->AddPage();
    EXPECT_EQ(h.vm->PageSoundsCount(), 0);
    EXPECT_EQ(h.vm->PageDurationText(), "00:00:00");
    PageList(h, 'F', QStringLiteral("Page 1")).at(0)->SetFilePath(QStringLiteral("/m/c.mp3"));
    EXPECT_EQ(h.vm->PageSoundsCount(), 0);
    assign(7, "/m/d.mp3", 61);
    EXPECT_EQ(h.vm->PageDurationText(), "00:01:01");
}
