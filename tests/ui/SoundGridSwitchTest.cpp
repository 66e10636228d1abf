// Page and group switches keep the grid's cards and cells and show the new page in them: every cell's
// button, title, faces and marks, every card's title, and the super cells; a playing cue keeps its
// playing look across switches. At every cell height the layout allows, the badges and the title of a
// cell never cover one another.
#include "SoundGridSupport.h"
#include "UiTestSupport.h"
#include "app/CellStyle.h"
#include "viewmodels/MainWindowViewModel.h"
#include "viewmodels/TimeText.h"

#include <QPointer>

#include <functional>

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
}

} // namespace

TEST(SoundGridSwitch, PageAndGroupSwitchesKeepTheCellsAndShowTheNewPage)
{
    GridWindow g;
    ASSERT_TRUE(g.vm && g.List());
    // Two pages in group F and one in group B, each filled differently.
    FillShownPage(*g.vm, QStringLiteral("F1"));
    g.vm->AddPage();
    FillShownPage(*g.vm, QStringLiteral("F2 page"));
    g.vm->SelectGroup(QStringLiteral("B"));
    FillShownPage(*g.vm, QStringLiteral("B1 group"));
    g.vm->SelectGroup(QStringLiteral("F"));
    Fill(g.vm->SuperButtons().at(1), QStringLiteral("Applause"), 14);
    g.Settle();
    const QStringList pages = g.vm->Pages()->toStringList();
    ASSERT_EQ(pages.size(), 2);

    QList<QPointer<QQuickItem>> cells, cards, supers;
    for (QQuickItem* c : g.Cells()) cells << c;
    for (QQuickItem* c : g.Cards()) cards << c;
    for (QQuickItem* c : SuperCells(g)) supers << c;
    ASSERT_EQ(cells.size(), 48);
    ASSERT_EQ(cards.size(), 3);
    ExpectShowsTheShownPage(g);

    struct Step {
        const char* Name;
        std::function<void()> Switch;
    } steps[] = {
        {"to the second page", [&] { g.vm->SetSelectedPage(pages[1]); }},
        {"back to the first page", [&] { g.vm->SetSelectedPage(pages[0]); }},
        {"to group B", [&] { g.vm->SelectGroup(QStringLiteral("B")); }},
        {"back to group F", [&] { g.vm->SelectGroup(QStringLiteral("F")); }},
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
    }

    // Only a change in the number of cells makes or removes any; the cells that stay are kept.
    g.vm->SetGridColumns(6);
    g.Settle();
    ExpectShowsTheShownPage(g);
    const QList<QQuickItem*> fewer = g.Cells();
    ASSERT_EQ(fewer.size(), 36);
    for (int k = 0; k < 6; ++k) EXPECT_EQ(fewer[k], cells[k].data()) << k;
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
    g.Settle();

    auto lookAt = [&](int slot) { return g.Cells().at(slot)->findChild<CellStyle*>(); };
    auto barsAt = [&](int slot) { return GridWindow::Part(g.Cells().at(slot), "PlayingBars")->isVisible(); };
    ASSERT_FALSE(g.vm->SoundButtons().at(4)->IsPlaying());
    EXPECT_FALSE(barsAt(4)) << "the other page's cue in that cell is not playing";
    EXPECT_NE(lookAt(4)->Surface(), QColor(0xFF16A34A));

    g.vm->SetSelectedPage(first);
    g.Settle();
    ASSERT_EQ(g.vm->SoundButtons().at(4), playing);
    EXPECT_TRUE(playing->IsPlaying()) << "a page switch stops nothing";
    EXPECT_TRUE(barsAt(4));
    EXPECT_EQ(lookAt(4)->Surface(), QColor(0xFF16A34A));
    EXPECT_EQ(GridWindow::Part(g.Cells().at(4), "PART_Border")->property("color").value<QColor>(), QColor(0xFF16A34A));

    // It ends while another page is shown; back on its page the cell shows it stopped.
    g.vm->SetSelectedPage(g.vm->Pages()->at(1));
    playing->SetIsPlaying(false);
    g.vm->SetSelectedPage(first);
    g.Settle();
    EXPECT_FALSE(barsAt(4));
    EXPECT_NE(lookAt(4)->Surface(), QColor(0xFF16A34A));
    playing->SetIsPlaying(false);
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
