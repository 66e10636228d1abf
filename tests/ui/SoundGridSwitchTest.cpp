// Page and group switches keep the grid's cards and cells and show the new page in them: every cell's
// button, title, faces and marks, every card's title, and the super cells; a playing cue keeps its
// playing look across switches. At every cell height the layout allows, the badges and the title of a
// cell never cover one another.
#include "SoundGridSupport.h"
#include "UiTestSupport.h"
#include "app/CellStyle.h"
#include "viewmodels/converters/TimeText.h"
#include "viewmodels/main/MainWindowViewModel.h"

#include <QPointer>
#include <QSignalSpy>

#include <functional>
#include <memory>
#include <vector>

using namespace kv;
using kvtest::GridWindow;

namespace {

QRectF SceneRect(QQuickItem* item) { return item->mapRectToScene(QRectF(0, 0, item->width(), item->height())); }

void Fill(SoundButtonViewModel* b, const QString& title, double seconds)
{
    b->SetFilePath(QStringLiteral("/music/") + title + QStringLiteral(".mp3"));
    b->SetTitle(title);
    b->Model().Duration = TicksFromSeconds(seconds);
    b->RefreshDisplay();
}

// Every button of the shown page gets its own title and marks (every third slot stays empty), and every
// cue group its own title, all telling the page apart.
void FillShownPage(MainWindowViewModel& vm, const QString& tag)
{
    for (int i = 0; i < vm.SoundButtons().size(); ++i) {
        SoundButtonViewModel* b = vm.SoundButtons().at(i);
        if (i % 3 == 2) continue;
        Fill(b, tag + QStringLiteral(" cue ") + QString::number(i), 10 + i);
        b->SetHasPlayed((i + tag.size()) % 2 == 0);
        b->SetIsLocked((i + tag.size()) % 5 == 0);
        if ((i + tag.size()) % 4 == 1) b->SetHotkey(QStringLiteral("F") + QString::number(i % 12 + 1));
    }
    for (int k = 0; k < vm.CueGroups().size(); ++k)
        vm.CueGroups().at(k)->SetGroupTitle(tag + QStringLiteral(" scene ") + QString::number(k + 1));
}

QList<QQuickItem*> SuperCells(const GridWindow& g)
{
    QList<QQuickItem*> out;
    GridWindow::Collect(g.window->contentItem(), "super-cell", out);
    return out;
}

// The page list's entries, in page order.
QList<QQuickItem*> PageEntries(const GridWindow& g)
{
    QList<QQuickItem*> out;
    for (int k = 0;; ++k) {
        QQuickItem* entry = g.Item(("PageEntry_" + std::to_string(k)).c_str());
        if (!entry) return out;
        out << entry;
    }
}

// What every cell and card shows is its button's and its cue group's.
void ExpectShowsTheShownPage(const GridWindow& g)
{
    const QList<QQuickItem*> cells = g.Cells();
    ASSERT_EQ(cells.size(), g.vm->SoundButtons().size());
    for (int k = 0; k < cells.size(); ++k) {
        SCOPED_TRACE("cell " + std::to_string(k));
        SoundButtonViewModel* b = g.vm->SoundButtons().at(k);
        QQuickItem* cell = cells[k];
        EXPECT_EQ(cell->property("button").value<QObject*>(), b);
        EXPECT_EQ(GridWindow::Part(cell, "LoadedFace")->isVisible(), b->HasFile());
        EXPECT_EQ(GridWindow::Part(cell, "EmptyFace")->isVisible(), !b->HasFile());
        EXPECT_EQ(GridWindow::Part(cell, "LockOverlay")->isVisible(), b->IsLocked());
        EXPECT_EQ(GridWindow::Part(cell, "TitleText")->property("text").toString(), b->DisplayTitle());
        EXPECT_EQ(kvtest::Named(cell, "DurationBadge")->property("text").toString(), b->DurationText());
        EXPECT_EQ(kvtest::Named(cell, "NumberBadge")->property("text").toString(), QString::number(b->DisplayIndex()));
        if (b->HasFile()) {
            EXPECT_EQ(GridWindow::Part(cell, "PlayedIcon")->isVisible(), b->HasPlayed());
            EXPECT_EQ(GridWindow::Part(cell, "HotkeyBadge")->isVisible(), !b->Hotkey().isEmpty());
        }
        const auto* look = cell->findChild<CellStyle*>();
        ASSERT_TRUE(look);
        EXPECT_EQ(look->Button(), b);
    }
    const QList<QQuickItem*> cards = g.Cards();
    ASSERT_EQ(cards.size(), g.vm->CueGroups().size());
    for (int k = 0; k < cards.size(); ++k)
        EXPECT_EQ(GridWindow::Part(cards[k], "GroupTitleBox")->property("text").toString(),
                  g.vm->CueGroups().at(k)->GroupTitle())
            << "card " << k;
    const QList<QQuickItem*> supers = SuperCells(g);
    ASSERT_EQ(supers.size(), 4);
    for (int k = 0; k < 4; ++k) {
        SoundButtonViewModel* b = g.vm->SuperButtons().at(k);
        EXPECT_EQ(supers[k]->property("button").value<QObject*>(), b);
        EXPECT_EQ(kvtest::Named(supers[k], "SuperTitle")->property("text").toString(), b->DisplayTitle());
        EXPECT_EQ(kvtest::Named<QQuickItem>(supers[k], "SuperLoadedFace")->isVisible(), b->HasFile());
    }
    const QList<QQuickItem*> entries = PageEntries(g);
    ASSERT_EQ(entries.size(), g.vm->Pages()->count());
    for (int k = 0; k < entries.size(); ++k) {
        EXPECT_EQ(kvtest::Named(entries[k], "PageEntryText")->property("text").toString(), g.vm->Pages()->at(k)) << k;
        EXPECT_EQ(entries[k]->property("selected").toBool(), g.vm->Pages()->at(k) == g.vm->SelectedPage()) << k;
    }
}

} // namespace

TEST(SoundGridSwitch, PageAndGroupSwitchesKeepTheCellsAndShowTheNewPage)
{
    GridWindow g;
    ASSERT_TRUE(g.vm && g.List());
    // Two pages in group F and two in group B, each filled differently; B's pages have names of their own.
    FillShownPage(*g.vm, QStringLiteral("F1"));
    g.vm->AddPage();
    FillShownPage(*g.vm, QStringLiteral("F2 page"));
    g.vm->SelectGroup(QStringLiteral("B"));
    FillShownPage(*g.vm, QStringLiteral("B1 group"));
    g.vm->AddPage();
    FillShownPage(*g.vm, QStringLiteral("B2 group page"));
    g.vm->RenamePage(g.vm->Pages()->at(0), QStringLiteral("Intro"));
    g.vm->SetSelectedPage(QStringLiteral("Intro"));
    g.vm->SelectGroup(QStringLiteral("F"));
    Fill(g.vm->SuperButtons().at(1), QStringLiteral("Applause"), 14);
    g.Settle();
    const QStringList pages = g.vm->Pages()->toStringList();
    ASSERT_EQ(pages.size(), 2);

    QList<QPointer<QQuickItem>> cells, cards, supers, entries;
    for (QQuickItem* c : g.Cells()) cells << c;
    for (QQuickItem* c : g.Cards()) cards << c;
    for (QQuickItem* c : SuperCells(g)) supers << c;
    for (QQuickItem* e : PageEntries(g)) entries << e;
    ASSERT_EQ(cells.size(), 48);
    ASSERT_EQ(cards.size(), 3);
    ASSERT_EQ(entries.size(), 2);
    ExpectShowsTheShownPage(g);

    struct Step {
        const char* Name;
        std::function<void()> Switch;
    } steps[] = {
        {"to the second page", [&] { g.vm->SetSelectedPage(pages[1]); }},
        {"back to the first page", [&] { g.vm->SetSelectedPage(pages[0]); }},
        {"to group B", [&] { g.vm->SelectGroup(QStringLiteral("B")); }},
        {"to group B's second page", [&] { g.vm->SetSelectedPage(g.vm->Pages()->at(1)); }},
        {"back to group F", [&] { g.vm->SelectGroup(QStringLiteral("F")); }},
        {"a taller cell",
         [&] {
             g.vm->SetAutoCellHeight(false);
             g.vm->SetCellHeight(g.vm->CellHeight() + 17);
         }},
        {"a swap in sort mode",
         [&] { g.vm->SwapSoundButtons(g.vm->SoundButtons().at(0), g.vm->SoundButtons().at(20)); }},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.Name);
        step.Switch();
        g.Settle();
        ExpectShowsTheShownPage(g);
        const QList<QQuickItem*> nowCells = g.Cells();
        const QList<QQuickItem*> nowCards = g.Cards();
        const QList<QQuickItem*> nowSupers = SuperCells(g);
        ASSERT_EQ(nowCells.size(), cells.size());
        ASSERT_EQ(nowCards.size(), cards.size());
        for (int k = 0; k < cells.size(); ++k) EXPECT_EQ(nowCells[k], cells[k].data()) << "the same cell " << k;
        for (int k = 0; k < cards.size(); ++k) EXPECT_EQ(nowCards[k], cards[k].data()) << "the same card " << k;
        for (int k = 0; k < supers.size(); ++k) EXPECT_EQ(nowSupers[k], supers[k].data()) << "the same super cell " << k;
        const QList<QQuickItem*> nowEntries = PageEntries(g);
        ASSERT_EQ(nowEntries.size(), entries.size());
        for (int k = 0; k < entries.size(); ++k) EXPECT_EQ(nowEntries[k], entries[k].data()) << "the same page entry " << k;
    }
    EXPECT_EQ(g.vm->SoundButtons().at(20)->Title(), QStringLiteral("F1 cue 0")) << "the swap took place";

    // Only a change in the number of cells makes or removes any; the cells that stay are kept.
    g.vm->SetGridColumns(6);
    g.Settle();
    ExpectShowsTheShownPage(g);
    const QList<QQuickItem*> fewer = g.Cells();
    ASSERT_EQ(fewer.size(), 36);
    for (int k = 0; k < 6; ++k) EXPECT_EQ(fewer[k], cells[k].data()) << k;
}

// A cell given another button re-binds only the look values that differ: between two cues of one colour
// that differ in the highlight alone, only the edge changes. A hotkey badge that hides keeps its label, so hiding
// it lays out and resizes nothing, and it shows the key again when one comes back.
TEST(SoundGridSwitch, ASwitchAnnouncesOnlyTheLookValuesThatDiffer)
{
    GridWindow g;
    ASSERT_TRUE(g.vm);
    const QString first = g.vm->SelectedPage();
    SoundButtonViewModel* a = g.vm->SoundButtons().at(0);
    Fill(a, QStringLiteral("Fanfare"), 12);
    a->SetHotkey(QStringLiteral("F4"));
    g.vm->AddPage();
    const QString second = g.vm->SelectedPage();
    SoundButtonViewModel* b = g.vm->SoundButtons().at(0);
    ASSERT_NE(a, b);
    Fill(b, QStringLiteral("Fanfare"), 12);
    b->SetColorHex(a->ColorHex());
    b->SetIsHighlighted(true);
    g.vm->SetSelectedPage(first);
    g.Settle();

    QQuickItem* cell = g.Cells().at(0);
    auto* look = cell->findChild<CellStyle*>();
    ASSERT_TRUE(look);
    QQuickItem* hotkey = GridWindow::Part(cell, "HotkeyBadge");
    ASSERT_TRUE(hotkey->isVisible());
    const double badgeWidth = hotkey->width();
    const QColor edgeBefore = look->Edge();

    QSignalSpy edge(look, &CellStyle::edgeChanged);
    std::vector<std::unique_ptr<QSignalSpy>> unchanged;
    for (auto signal : {&CellStyle::surfaceChanged, &CellStyle::edgeWidthChanged, &CellStyle::shadowChanged,
                        &CellStyle::textChanged, &CellStyle::liftedChanged, &CellStyle::cuedIconChanged,
                        &CellStyle::badgeBackgroundChanged, &CellStyle::flatBadgesChanged, &CellStyle::titleChanged,
                        &CellStyle::hotkeyLabelChanged})
        unchanged.push_back(std::make_unique<QSignalSpy>(look, signal));

    g.vm->SetSelectedPage(second);
    g.Settle();
    ASSERT_EQ(look->Button(), b);
    EXPECT_EQ(edge.count(), 1);
    EXPECT_NE(look->Edge(), edgeBefore);
    for (size_t k = 0; k < unchanged.size(); ++k) EXPECT_EQ(unchanged[k]->count(), 0) << "signal " << k;
    EXPECT_FALSE(hotkey->isVisible());
    EXPECT_EQ(hotkey->width(), badgeWidth) << "the hidden badge keeps its label's size";

    g.vm->SetSelectedPage(first);
    g.Settle();
    EXPECT_EQ(edge.count(), 2);
    EXPECT_EQ(look->Edge(), edgeBefore);
    EXPECT_TRUE(hotkey->isVisible());
    EXPECT_EQ(look->HotkeyLabel(), QStringLiteral("F4"));
    EXPECT_EQ(hotkey->width(), badgeWidth);
}

TEST(SoundGridSwitch, ASwitchWhileCuesPlayKeepsTheirPlayingLooks)
{
    GridWindow g;
    ASSERT_TRUE(g.vm);
    FillShownPage(*g.vm, QStringLiteral("One"));
    SoundButtonViewModel* playing = g.vm->SoundButtons().at(4);
    ASSERT_TRUE(playing->HasFile());
    playing->SetIsPlaying(true);
    const QString first = g.vm->SelectedPage();
    g.vm->AddPage();
    FillShownPage(*g.vm, QStringLiteral("Two"));
    // A cue of group B plays in another cell.
    g.vm->SelectGroup(QStringLiteral("B"));
    FillShownPage(*g.vm, QStringLiteral("Other group"));
    SoundButtonViewModel* playingInB = g.vm->SoundButtons().at(7);
    playingInB->SetIsPlaying(true);
    g.vm->SelectGroup(QStringLiteral("F"));
    g.vm->SetSelectedPage(g.vm->Pages()->at(1));
    g.Settle();

    const QColor playingColour(0xFF16A34A);
    auto lookAt = [&](int slot) { return g.Cells().at(slot)->findChild<CellStyle*>(); };
    auto barsAt = [&](int slot) { return GridWindow::Part(g.Cells().at(slot), "PlayingBars")->isVisible(); };
    // Only the cells of playing cues show the playing look.
    auto expectPlayingCells = [&](QList<int> playingSlots) {
        for (int k = 0; k < g.vm->SoundButtons().size(); ++k) {
            SCOPED_TRACE("cell " + std::to_string(k));
            const bool shouldPlay = playingSlots.contains(k);
            EXPECT_EQ(g.vm->SoundButtons().at(k)->IsPlaying(), shouldPlay);
            EXPECT_EQ(barsAt(k), shouldPlay);
            EXPECT_EQ(lookAt(k)->Surface() == playingColour, shouldPlay);
            EXPECT_EQ(GridWindow::Part(g.Cells().at(k), "PART_Border")->property("color").value<QColor>() == playingColour,
                      shouldPlay);
        }
    };
    expectPlayingCells({});

    g.vm->SetSelectedPage(first);
    g.Settle();
    ASSERT_EQ(g.vm->SoundButtons().at(4), playing);
    EXPECT_TRUE(playing->IsPlaying()) << "a page switch stops nothing";
    expectPlayingCells({4});

    g.vm->SelectGroup(QStringLiteral("B"));
    g.Settle();
    ASSERT_EQ(g.vm->SoundButtons().at(7), playingInB);
    EXPECT_TRUE(playing->IsPlaying()) << "a group switch stops nothing";
    expectPlayingCells({7});

    // It ends while another group is shown; back in its group the cell shows it stopped, and the other
    // group's cue plays on.
    playing->SetIsPlaying(false);
    g.vm->SelectGroup(QStringLiteral("F"));
    g.Settle();
    expectPlayingCells({});
    // It ends while another page is shown, too.
    playing->SetIsPlaying(true);
    g.vm->SetSelectedPage(g.vm->Pages()->at(1));
    playing->SetIsPlaying(false);
    g.vm->SetSelectedPage(first);
    g.Settle();
    expectPlayingCells({});
    g.vm->SelectGroup(QStringLiteral("B"));
    g.Settle();
    EXPECT_TRUE(playingInB->IsPlaying());
    expectPlayingCells({7});
    playingInB->SetIsPlaying(false);
}

TEST(SoundGridSwitch, BadgesAndTitleNeverOverlapAtAnyAllowedHeight)
{
    GridWindow g;
    ASSERT_TRUE(g.vm);
    g.vm->SetAutoCellHeight(false);
    SoundButtonViewModel* b = g.vm->SoundButtons().at(0);
    Fill(b, QStringLiteral("A long title that wraps over the lines of its cell"), 3599);
    b->SetHasPlayed(true);
    b->SetIsLoop(true);
    b->SetIsLocked(true);
    b->SetHotkey(QStringLiteral("Ctrl+Shift+F12"));
    // A short title as well: the free room beside it is no excuse for covering it.
    SoundButtonViewModel* s = g.vm->SoundButtons().at(1);
    Fill(s, QStringLiteral("Go"), 5);
    s->SetHasPlayed(true);
    s->SetIsLoop(true);
    s->SetIsLocked(true);
    s->SetHotkey(QStringLiteral("Space"));

    for (double height : {30.0, 38.0, 45.0, 55.0, 56.0, 64.0, 76.0, 95.0, 120.0}) {
        g.vm->SetCellHeight(height);
        g.Settle();
        for (SoundButtonViewModel* button : {b, s}) {
            SCOPED_TRACE("height " + std::to_string(height) + ", " + button->Title().toStdString());
            QQuickItem* cell = g.CellOf(button);
            ASSERT_TRUE(cell);
            ASSERT_DOUBLE_EQ(cell->height(), height);
            QQuickItem* title = GridWindow::Part(cell, "TitleText");
            // The title's drawn lines: its content, aligned in its box.
            const QRectF box = SceneRect(title);
            const double w = title->property("contentWidth").toDouble();
            const double h = title->property("contentHeight").toDouble();
            ASSERT_GT(w, 0);
            const QRectF text(box.center().x() - w / 2, box.center().y() - h / 2, w, h);
            struct Part {
                const char* Name;
                QRectF Rect;
            };
            QList<Part> parts{{"title", text}};
            for (const char* name : {"NumberBadge", "PlayedIcon", "LoopIcon", "DurationBadge", "LockOverlay", "HotkeyBadge"}) {
                QQuickItem* item = GridWindow::Part(cell, name);
                ASSERT_TRUE(item && item->isVisible()) << name;
                parts.append({name, SceneRect(item)});
            }
            const QRectF bounds = SceneRect(cell).adjusted(-0.5, -0.5, 0.5, 0.5);
            for (int i = 0; i < parts.size(); ++i) {
                EXPECT_TRUE(bounds.contains(parts[i].Rect)) << parts[i].Name << " stays inside the cell";
                for (int j = i + 1; j < parts.size(); ++j) {
                    const QRectF overlap = parts[i].Rect.intersected(parts[j].Rect);
                    EXPECT_TRUE(overlap.width() < 0.5 || overlap.height() < 0.5)
                        << parts[i].Name << " and " << parts[j].Name << " overlap";
                }
            }
        }
    }
}

// A title that wraps takes the width of its longest line, and no more than the cell's room, whatever the
// cell showed before; without a layout that feeds on itself (a binding loop is a QML warning here).
TEST(SoundGridSwitch, ATitleThatWrapsTakesItsNaturalWidthUpToTheRoom)
{
    GridWindow g;
    ASSERT_TRUE(g.vm);
    const QString first = g.vm->SelectedPage();
    g.vm->AddPage();
    // Titles from the files' names, with the marks of a show beside them.
    for (int salt : {1, 2}) {
        g.vm->SetSelectedPage(g.vm->Pages()->at(salt - 1));
        for (int i = 0; i < g.vm->SoundButtons().size(); ++i) {
            SoundButtonViewModel* b = g.vm->SoundButtons().at(i);
            b->SetFilePath(QStringLiteral("/music/%1 %2 cue %3.mp3").arg(salt).arg(g.vm->SelectedPage()).arg(i));
            b->SetHasPlayed((i + salt) % 4 == 1);
            b->SetIsLoop((i + salt) % 6 == 2);
            b->SetIsLocked((i + salt) % 9 == 4);
            if ((i + salt) % 8 == 3) b->SetHotkey(QStringLiteral("F%1").arg(i % 12 + 1));
        }
    }
    // Narrow cells too, and a window that shrinks and grows around them.
    for (const QString& page : {first, g.vm->Pages()->at(1), first, g.vm->Pages()->at(1)}) {
        g.vm->SetSelectedPage(page);
        g.Settle();
    }
    g.vm->SetGridColumns(16);
    g.Settle();
    const int width = g.window->width();
    for (int w : {1, width}) {
        g.window->setWidth(w);
        g.Settle();
    }
    for (int i = 0; i < g.vm->SoundButtons().size(); ++i) {
        SCOPED_TRACE(g.vm->SoundButtons().at(i)->DisplayTitle().toStdString());
        QQuickItem* title = GridWindow::Part(g.Cells().at(i), "TitleText");
        const double room = title->property("room").toDouble();
        ASSERT_GT(room, 0);
        const double natural = title->property("implicitWidth").toDouble();
        EXPECT_LE(title->width(), room);
        EXPECT_GE(title->width() + 1, std::min(natural, room));
        EXPECT_GE(title->width(), title->property("contentWidth").toDouble() - 0.5);
    }
}
