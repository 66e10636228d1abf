// The sound grid in the offscreen main window: every cell of the page exists and stands in the shared
// columns, cells show their state, clicks and menus reach the show, files dropped from outside come in,
// and in sort mode a cell dragged onto another swaps with it.
#include "AudioFixtures.h"
#include "Console.h"
#include "SoundGridSupport.h"
#include "UiTestSupport.h"
#include "app/CellStyle.h"
#include "app/MainWindow.h"
#include "app/SoundGridController.h"
#include "app/WelcomeWindow.h"
#include "core/localisation/LocalizationService.h"
#include "viewmodels/main/MainWindowViewModel.h"

#include <QDropEvent>
#include <QMimeData>
#include <QPointer>
#include <QQmlProperty>
#include <QTest>

#include <fstream>
#include <functional>

using namespace kv;
using kvtest::GridWindow;

namespace {

// Cells sit in different cards, so their own x and y are not comparable. Mapping the item's full
// rectangle into scene coordinates puts them all in one frame.
QRectF SceneRect(QQuickItem* item) { return item->mapRectToScene(QRectF(0, 0, item->width(), item->height())); }

} // namespace

// Runs the layout checks on a full page and on one with an odd number of rows. The expected card
// counts fit two rows to a card, rounded up: 6 rows give 3 cards, 3 rows give 2.
TEST(SoundGrid, EveryCellOfThePageExistsInSharedColumns)
{
    struct Case {
        int Rows, Columns, Cards;
    } cases[] = {{6, 8, 3}, {3, 5, 2}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.Rows) + "x" + std::to_string(c.Columns));
        GridWindow g;
        // The assertion has to come before the setters, because they go straight through the view
        // model pointer.
        ASSERT_TRUE(g.vm && g.window && g.List());
        g.vm->SetGridRows(c.Rows);
        g.vm->SetGridColumns(c.Columns);
        g.Settle();

        const QList<QQuickItem*> cells = g.Cells();
        ASSERT_EQ(cells.size(), c.Rows * c.Columns) << "also those scrolled out";
        ASSERT_EQ(g.Cards().size(), c.Cards);
        const double listWidth = g.List()->width();
        // 10 comes off the list's width before it is shared out, and each cell is 6 narrower than
        // its column. A list 810 wide with 8 columns has columns of 100 and cells of 94.
        const double columnWidth = (listWidth - 10) / c.Columns;
        for (int k = 0; k < cells.size(); ++k) {
            const QRectF r = SceneRect(cells[k]);
            EXPECT_NEAR(r.width(), columnWidth - 6, 0.1) << k;
            EXPECT_DOUBLE_EQ(r.height(), g.vm->CellHeight()) << k;
            // The same column stands at the same x in every card.
            const QRectF first = SceneRect(cells[k % c.Columns]);
            // The remainder picks the cell of the first row in the same column: with 8 columns,
            // cell 10 is held against cell 2. This relies on the cells being listed row by row.
            EXPECT_NEAR(r.x(), first.x(), 0.1) << k;
        }
        auto* container = qobject_cast<QQuickItem*>(g.Container());
        ASSERT_TRUE(container);
        EXPECT_EQ(container->property("contentWidth").toDouble(), container->width()) << "no horizontal scrolling";
        EXPECT_LE(listWidth, container->width() - 16);

        QQuickItem* card = g.Cards().first();
        QQuickItem* title = GridWindow::Part(card, "GroupTitleBox");
        QQuickItem* note = GridWindow::Part(card, "GroupNoteBox");
        QQuickItem* toggle = GridWindow::Part(card, "CollapseToggle");
        ASSERT_TRUE(title && note && toggle);
        EXPECT_DOUBLE_EQ(note->x() - title->x(), 220.0) << "the title's column";
        EXPECT_DOUBLE_EQ(toggle->width(), 24.0);
        EXPECT_DOUBLE_EQ(toggle->height(), 24.0);
    }
}

// The second card's y is read before the click and again after settling, so the test measures the
// movement itself and needs no fixed pixel position.
TEST(SoundGrid, CollapsingACardMovesTheCardsBelowUp)
{
    GridWindow g;
    ASSERT_TRUE(g.vm && g.List());
    ASSERT_EQ(g.Cards().size(), 3);
    const double before = g.Cards()[1]->y();
    QQuickItem* toggle = GridWindow::Part(g.Cards()[0], "CollapseToggle");
    ASSERT_TRUE(toggle);
    QTest::mouseClick(g.window, Qt::LeftButton, {}, GridWindow::Centre(toggle));
    g.Settle();
    EXPECT_TRUE(g.vm->CueGroups().at(0)->IsCollapsed());
    EXPECT_LT(g.Cards()[1]->y(), before);
    EXPECT_FALSE(GridWindow::Part(g.Cards()[0], "CueGroupBody")->isVisible());
    // 48 is the default page of 6 rows by 8 columns. Collapsing hides the card's body but must not
    // destroy the cells in it, so the count stays the same.
    EXPECT_EQ(g.Cells().size(), 48) << "a collapsed card keeps its cells";
}

TEST(SoundGrid, AutoCellHeightFollowsTheGridsHeight)
{
    GridWindow g;
    ASSERT_TRUE(g.vm && g.Container());
    ASSERT_TRUE(g.vm->AutoCellHeight());
    const double height = g.Container()->height();
    // From the container's height come off 16 and then 36 + 114 + 20 = 170, and the rest is shared
    // among 6 rows. A height of 700 leaves 514, or about 85.7 a row. The result stays between 30
    // and 120, and in a very low container the 100 floor gives only 16.7, which the clamp lifts to
    // 30.
    const double expected = std::clamp(std::max(height - 16 - (6 * 6 + 3 * 38 + 20), 100.0) / 6, 30.0, 120.0);
    EXPECT_NEAR(g.vm->CellHeight(), expected, 1.0);
    // 120 more pixels over 6 rows give up to 20 more for each. The comparison below needs a
    // starting height under the 120 limit, since at the limit a taller window changes nothing.
    g.window->resize(g.window->width(), g.window->height() + 120);
    g.Settle();
    EXPECT_GT(g.vm->CellHeight(), expected);
}

// Walks one cell through its states in order, each step building on the flags set before it. The
// checks follow the setters directly, without settling, so the bindings have to update at once.
TEST(SoundGrid, CellElementsFollowTheState)
{
    GridWindow g;
    ASSERT_TRUE(g.vm);
    SoundButtonViewModel* b = g.vm->SoundButtons().at(2);
    QQuickItem* cell = g.CellOf(b);
    ASSERT_TRUE(cell);
    // A part that cannot be found records its own failure and then counts as not visible. Without
    // that, a renamed part would slip through every check that expects something hidden.
    auto visible = [&](const char* name) {
        QQuickItem* item = GridWindow::Part(cell, name);
        EXPECT_TRUE(item) << name;
        return item && item->isVisible();
    };
    EXPECT_FALSE(visible("LoadedFace"));
    EXPECT_TRUE(visible("EmptyFace"));
    EXPECT_FALSE(visible("LockOverlay"));
    b->SetIsLocked(true);
    EXPECT_TRUE(visible("LockOverlay")) << "on the empty face too";
    b->SetIsLocked(false);

    // Setting the path is enough to swap the empty face for the loaded one. The test does not wait
    // for any audio to be read.
    b->SetFilePath(QStringLiteral("/music/Overture.mp3"));
    EXPECT_TRUE(visible("LoadedFace"));
    EXPECT_FALSE(visible("EmptyFace"));
    for (const char* name : {"PlayedIcon", "LoopIcon", "PlaylistIcon", "CuedIcon", "PlayingBars", "HotkeyBadge"})
        EXPECT_FALSE(visible(name)) << name;
    b->SetHasPlayed(true);
    b->SetIsLoop(true);
    b->SetIsSelectedForPlaylist(true);
    b->SetHotkey(QStringLiteral("F5"));
    b->SetIsCued(true);
    // PlayingBars is left out of this list because the button is only cued so far. It gets its own
    // check once playing starts.
    for (const char* name : {"PlayedIcon", "LoopIcon", "PlaylistIcon", "CuedIcon", "HotkeyBadge"})
        EXPECT_TRUE(visible(name)) << name;
    // The style object is looked up once and read again after later state changes, so it has to
    // stay the same object and update in place.
    const auto* look = cell->findChild<CellStyle*>();
    ASSERT_TRUE(look);
    EXPECT_EQ(look->EdgeWidth(), 2.0);
    // The cue is not cleared first, so both setters have been called with true here. The edge
    // going from 2 to 1 and the missing cue icon show which state wins.
    b->SetIsPlaying(true);
    EXPECT_TRUE(visible("PlayingBars"));
    EXPECT_FALSE(visible("CuedIcon")) << "playing beats cued";
    EXPECT_EQ(look->Surface(), QColor(0xFF16A34A));
    EXPECT_EQ(look->EdgeWidth(), 1.0);
    b->SetIsPlaying(false);
    b->SetIsCued(false);
    b->SetHotkey(QString());
    EXPECT_FALSE(visible("HotkeyBadge"));
}

// The lifted cell is drawn slightly larger than its place, so it also needs a higher z than its
// neighbours or they could cover its edges. Both must go back when the pointer leaves.
TEST(SoundGrid, HoverLiftsALoadedCellAndRaisesIt)
{
    GridWindow g;
    ASSERT_TRUE(g.vm);
    SoundButtonViewModel* b = g.vm->SoundButtons().at(0);
    b->SetFilePath(QStringLiteral("/music/Overture.mp3"));
    QQuickItem* cell = g.CellOf(b);
    ASSERT_TRUE(cell);
    QTest::mouseMove(g.window, GridWindow::Centre(cell));
    g.Settle();
    EXPECT_EQ(cell->z(), 10);
    EXPECT_DOUBLE_EQ(cell->findChild<CellStyle*>()->Scale(), 1.015);
    // A point in the window's corner lies outside the cell, so this move ends the hover.
    QTest::mouseMove(g.window, QPoint(2, 2));
    g.Settle();
    EXPECT_EQ(cell->z(), 0);
}

TEST(SoundGrid, MenuEntriesFollowTheFile)
{
    GridWindow g;
    ASSERT_TRUE(g.vm);
    // Opens the cell's menu and sorts what is on show into entry texts, disabled texts and a count
    // of separators. Hidden entries are left out altogether, while greyed ones appear in both
    // lists.
    auto entries = [&](SoundButtonViewModel* button) {
        QQuickItem* cell = g.CellOf(button);
        EXPECT_TRUE(cell);
        QMetaObject::invokeMethod(cell, "openMenu", Q_ARG(QVariant, 10), Q_ARG(QVariant, 10));
        g.Settle();
        QObject* menu = nullptr;
        for (QObject* o : cell->findChildren<QObject*>())
            if (o->objectName() == QLatin1String("SoundCellMenu")) menu = o;
        EXPECT_TRUE(menu);
        QStringList shown;
        QStringList disabled;
        int separators = 0;
        // A lambda that returns a value cannot use ASSERT, so a missing menu is recorded above and
        // then answered with empty results instead of a null access.
        if (!menu) return std::make_tuple(shown, disabled, separators);
        auto* items = qvariant_cast<QObject*>(menu->property("contentModel"));
        const int count = items ? items->property("count").toInt() : 0;
        for (int i = 0; i < count; ++i) {
            QObject* item = nullptr;
            QMetaObject::invokeMethod(items, "get", Q_RETURN_ARG(QObject*, item), Q_ARG(int, i));
            auto* quick = qobject_cast<QQuickItem*>(item);
            // isVisible also depends on an item's parents, so the entries have to be read while
            // the menu is open. That is why the close comes after the loop.
            if (!quick || !quick->isVisible()) continue;
            EXPECT_GT(quick->height(), 0);
            // An entry is told from a separator by its text property: asking an item without one
            // yields an invalid value.
            if (quick->property("text").isValid()) {
                shown << quick->property("text").toString();
                if (!quick->isEnabled()) disabled << quick->property("text").toString();
            } else {
                ++separators;
            }
        }
        QMetaObject::invokeMethod(menu, "close");
        return std::make_tuple(shown, disabled, separators);
    };
    SoundButtonViewModel* loaded = g.vm->SoundButtons().at(0);
    loaded->SetFilePath(QStringLiteral("/music/Overture.mp3"));
    auto [withFile, disabledWithFile, separatorsWithFile] = entries(loaded);
    // 16 items less 2 separators leave 14 texts at positions 0 to 13, which is why Delete is
    // looked up at 13.
    EXPECT_EQ(withFile.size(), 14) << "entries 1 to 16 hold two separators";
    EXPECT_EQ(separatorsWithFile, 2);
    EXPECT_EQ(withFile.value(0), QStringLiteral("Cue Sound"));
    EXPECT_EQ(withFile.value(13), QStringLiteral("Delete"));
    EXPECT_EQ(disabledWithFile, QStringList{QStringLiteral("Paste Sound")}) << "greyed, not hidden";

    auto [empty, disabledEmpty, separatorsEmpty] = entries(g.vm->SoundButtons().at(1));
    EXPECT_EQ(empty, (QStringList{QStringLiteral("Search Media Library"), QStringLiteral("Add Sound to Button"),
                                  QStringLiteral("Insert Place-Marker"), QStringLiteral("Quick Playlist"),
                                  QStringLiteral("Paste Sound")}));
    EXPECT_EQ(separatorsEmpty, 0);
    // Paste Sound was the greyed entry while nothing had been copied. After a copy, the same empty
    // cell must show no disabled entry.
    g.vm->CopySound(loaded);
    auto [emptyAgain, disabledAgain, s] = entries(g.vm->SoundButtons().at(1));
    EXPECT_TRUE(disabledAgain.isEmpty());
}

// Finds the Copy entry by its text and fires it, then looks at the clipboard state of the view
// model. This covers the way from menu to command, which the test of the entry lists leaves open.
TEST(SoundGrid, MenuEntriesRunTheirCommands)
{
    GridWindow g;
    ASSERT_TRUE(g.vm);
    SoundButtonViewModel* loaded = g.vm->SoundButtons().at(0);
    loaded->SetFilePath(QStringLiteral("/music/Overture.mp3"));
    QQuickItem* cell = g.CellOf(loaded);
    ASSERT_TRUE(cell);
    QMetaObject::invokeMethod(cell, "openMenu", Q_ARG(QVariant, 10), Q_ARG(QVariant, 10));
    g.Settle();
    // The menu's entries live in its content model.
    QObject* copy = nullptr;
    for (QObject* o : cell->findChildren<QObject*>()) {
        if (o->objectName() != QLatin1String("SoundCellMenu")) continue;
        auto* items = qvariant_cast<QObject*>(o->property("contentModel"));
        const int count = items ? items->property("count").toInt() : 0;
        for (int i = 0; i < count; ++i) {
            QObject* item = nullptr;
            QMetaObject::invokeMethod(items, "get", Q_RETURN_ARG(QObject*, item), Q_ARG(int, i));
            if (item && item->property("text").toString() == QLatin1String("Copy")) copy = item;
        }
    }
    ASSERT_TRUE(copy);
    EXPECT_FALSE(g.vm->HasClipboard());
    // Invoking the signal by name runs whatever the entry has connected to it, with no need to aim
    // a mouse click at an open popup.
    QMetaObject::invokeMethod(copy, "triggered");
    g.Settle();
    EXPECT_TRUE(g.vm->HasClipboard()) << "the entry reaches the window's commands";
}

// Counts changes of the cued button as the sign that a click got through. The same cell is clicked
// with the double-click setting on, with it off, and in sort mode.
TEST(SoundGrid, ClicksFireByTheDoubleClickSetting)
{
    GridWindow g;
    ASSERT_TRUE(g.vm);
    SoundButtonViewModel* b = g.vm->SoundButtons().at(4);
    b->SetFilePath(QStringLiteral("/music/Overture.mp3"));
    int fired = 0;
    QObject::connect(g.vm, &MainWindowViewModel::cuedButtonChanged, g.vm, [&] { ++fired; });
    const QPoint at = GridWindow::Centre(g.CellOf(b));

    g.vm->SetIsDoubleClickToPlay(true);
    QTest::mouseClick(g.window, Qt::LeftButton, {}, at);
    EXPECT_EQ(fired, 0) << "a single click does nothing";
    QTest::mouseDClick(g.window, Qt::LeftButton, {}, at);
    EXPECT_EQ(fired, 1) << "a double click fires once";

    g.vm->SetIsDoubleClickToPlay(false);
    // The button is cued from the double click, and cueing it again need not count as a change.
    // Clearing it makes the next click visible to the counter. The counter is reset afterwards
    // because the clearing is a change too.
    g.vm->SetCuedButton(nullptr);
    fired = 0;
    QTest::mouseClick(g.window, Qt::LeftButton, {}, at);
    EXPECT_EQ(fired, 1);
    g.vm->SetIsSortMode(true);
    QTest::mouseClick(g.window, Qt::LeftButton, {}, at);
    EXPECT_EQ(fired, 1) << "sort mode fires nothing";
    g.vm->SetIsSortMode(false);
}

// Makes the page taller than its view, asks for the last button and checks that the whole cell
// lies within the view, not just that something scrolled.
TEST(SoundGrid, ScrollToButtonReachesTheLastCard)
{
    GridWindow g;
    ASSERT_TRUE(g.vm);
    // Automatic height has to go off first, since it fits the rows to the container. Fixed at 120,
    // six rows alone take 720 before any card headings.
    g.vm->SetAutoCellHeight(false);
    g.vm->SetCellHeight(120);
    g.Settle();
    auto* container = g.Container();
    ASSERT_TRUE(container);
    // Index 47 is the last of the 48 buttons on the default page.
    SoundButtonViewModel* last = g.vm->SoundButtons().at(47);
    ASSERT_GT(container->property("contentHeight").toDouble(), container->height());
    g.main->SoundGrid()->ScrollToButton(last);
    g.Settle();
    const QRectF cell = SceneRect(g.CellOf(last));
    const QRectF view = SceneRect(container);
    EXPECT_GT(container->property("contentY").toDouble(), 0);
    // Half a pixel of slack at each edge allows for fractional scroll positions.
    EXPECT_GE(cell.top(), view.top() - 0.5);
    EXPECT_LE(cell.bottom(), view.bottom() + 0.5);
}

// Compares button pointers at positions 0 and 1, so a swap is seen as the view models changing
// places. Each ending that must not swap runs first, and the one real swap comes last because it
// changes the order the others rely on.
TEST(SoundGrid, SortModeDragSwapsAndEveryOtherEndChangesNothing)
{
    GridWindow g;
    ASSERT_TRUE(g.vm);
    SoundButtonViewModel* first = g.vm->SoundButtons().at(0);
    SoundButtonViewModel* second = g.vm->SoundButtons().at(1);
    first->SetFilePath(QStringLiteral("/music/First.mp3"));
    second->SetFilePath(QStringLiteral("/music/Second.mp3"));
    QQuickItem* card = g.Item("DragPreviewBorder");
    QQuickItem* canvas = g.Item("DragPreviewCanvas");
    ASSERT_TRUE(card && canvas);

    // Outside sort mode a press and drag start nothing.
    QTest::mousePress(g.window, Qt::LeftButton, {}, GridWindow::Centre(g.CellOf(first)));
    QTest::mouseMove(g.window, GridWindow::Centre(g.CellOf(second)));
    EXPECT_EQ(g.vm->ActiveDraggedButton(), nullptr);
    EXPECT_FALSE(card->isVisible());
    // The press needs its release even though no drag began, or the button would still be down
    // when the next press arrives.
    QTest::mouseRelease(g.window, Qt::LeftButton, {}, GridWindow::Centre(g.CellOf(second)));

    g.vm->SetIsSortMode(true);
    // Three ways to end a drag without a swap: release on the cell it came from, release near the
    // window's top right corner, or press Escape. After Escape the mouse is released over the
    // second cell, where a drag still running would have swapped.
    const std::function<void(QPoint)> ends[] = {
        [&](QPoint) { QTest::mouseRelease(g.window, Qt::LeftButton, {}, GridWindow::Centre(g.CellOf(first))); },
        [&](QPoint) { QTest::mouseRelease(g.window, Qt::LeftButton, {}, QPoint(g.window->width() - 5, 5)); },
        [&](QPoint at) {
            QTest::keyClick(g.window, Qt::Key_Escape);
            EXPECT_FALSE(card->isVisible());
            QTest::mouseRelease(g.window, Qt::LeftButton, {}, at);
        },
    };
    for (const auto& end : ends) {
        const QPoint from = GridWindow::Centre(g.CellOf(first));
        QTest::mousePress(g.window, Qt::LeftButton, {}, from);
        EXPECT_EQ(g.vm->ActiveDraggedButton(), first);
        EXPECT_TRUE(card->isVisible());
        // The preview is placed in its canvas's coordinates, while the mouse points are in the
        // scene's. Its corner sits 60 left of and 30 above the pointer, so a pointer at 200, 150
        // on the canvas puts it at 140, 120.
        const QPointF onCanvas = canvas->mapFromScene(from);
        EXPECT_DOUBLE_EQ(card->x(), onCanvas.x() - 60);
        EXPECT_DOUBLE_EQ(card->y(), onCanvas.y() - 30);
        // No title was set on this button, so the preview falls back to the file's name without
        // its extension.
        EXPECT_EQ(kvtest::Named(card, "DragPreviewTitle")->property("text").toString(), QStringLiteral("First"));
        const QPoint over = GridWindow::Centre(g.CellOf(second));
        QTest::mouseMove(g.window, over);
        EXPECT_DOUBLE_EQ(card->x(), canvas->mapFromScene(over).x() - 60) << "follows over a cell";
        end(over);
        g.Settle();
        EXPECT_FALSE(card->isVisible());
        EXPECT_EQ(g.vm->ActiveDraggedButton(), nullptr);
        EXPECT_EQ(g.vm->SoundButtons().at(0), first);
        EXPECT_EQ(g.vm->SoundButtons().at(1), second);
    }

    // The same gesture as in the loop, now released over another cell in sort mode, the one ending
    // that swaps.
    QTest::mousePress(g.window, Qt::LeftButton, {}, GridWindow::Centre(g.CellOf(first)));
    QTest::mouseMove(g.window, GridWindow::Centre(g.CellOf(second)));
    QTest::mouseRelease(g.window, Qt::LeftButton, {}, GridWindow::Centre(g.CellOf(second)));
    g.Settle();
    EXPECT_FALSE(card->isVisible());
    EXPECT_EQ(g.vm->ActiveDraggedButton(), nullptr);
    EXPECT_EQ(g.vm->SoundButtons().at(0), second);
    EXPECT_EQ(g.vm->SoundButtons().at(1), first);
    g.vm->SetIsSortMode(false);
}

namespace {

// Drags the entries over the item's centre and drops them there, as the file manager would; true when the
// drop was taken.
bool DropUrls(QQuickWindow* window, QQuickItem* target, const QList<QUrl>& urls)
{
    // The events hold only a pointer to this data, so it has to outlive all of them.
    QMimeData data;
    data.setUrls(urls);
    const QPointF at = target->mapToScene(QPointF(target->width() / 2, target->height() / 2));
    QDragEnterEvent enter(at.toPoint(), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(window, &enter);
    QDragMoveEvent move(at.toPoint(), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(window, &move);
    // The answer to the last move says whether the target would take the files. The drop is sent
    // either way, and after a refusal a leave event follows to end the drag.
    const bool accepted = move.isAccepted();
    QDropEvent drop(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(window, &drop);
    QDragLeaveEvent leave;
    if (!accepted) QCoreApplication::sendEvent(window, &leave);
    return accepted && drop.isAccepted();
}

// Writes real files for the drop tests: three playable takes, a text file and an mp3 by name only.
// The folder is declared first because the constructor builds the paths from it.
struct AudioFiles {
    kvtest::TempDir dir;
    QString wav[3];
    QString text, broken;
    AudioFiles()
    {
        for (int i = 0; i < 3; ++i) {
            const auto path = dir / ("Take " + std::to_string(i + 1) + ".wav");
            // The takes last 1, 2 and 3 seconds, so a duration of 00:01 also shows that the first
            // file was the one loaded.
            kvtest::writeWav(path, kvtest::sine(44100, 2, 1.0 + i, 440, 0.2));
            wav[i] = QString::fromStdString(path.string());
        }
        text = QString::fromStdString((dir / "notes.txt").string());
        // The unnamed stream closes at the end of the statement, so the text is on disk before
        // anything opens the file.
        std::ofstream(text.toStdString()) << "cue notes";
        broken = QString::fromStdString((dir / "broken.mp3").string());
        std::ofstream(broken.toStdString()) << "not audio at all";
    }
    QList<QUrl> Urls() const
    {
        return {QUrl::fromLocalFile(wav[0]), QUrl::fromLocalFile(wav[1]), QUrl::fromLocalFile(wav[2])};
    }
};

// Keeps the event loop running while it waits, which loading needs in order to report back. It
// returns as soon as the condition holds, or false after 10 seconds.
bool WaitFor(const std::function<bool()>& done) { return QTest::qWaitFor(done, 10000); }

} // namespace

TEST(SoundGrid, FilesDroppedFromOutsideLoadTheFirst)
{
    GridWindow g;
    ASSERT_TRUE(g.vm);
    AudioFiles files;
    SoundButtonViewModel* b = g.vm->SoundButtons().at(5);
    ASSERT_TRUE(DropUrls(g.window, g.CellOf(b), files.Urls()));
    EXPECT_EQ(b->FilePath(), files.wav[0]);
    // The path is there as soon as the drop returns, but the duration arrives later, so the texts
    // that depend on it are checked only after this wait.
    ASSERT_TRUE(WaitFor([&] { return b->Model().Duration > 0; }));
    EXPECT_EQ(b->DurationText(), QStringLiteral("00:01"));
    g.Settle();
    EXPECT_EQ(kvtest::Named(g.CellOf(b), "TitleText")->property("text").toString(), QStringLiteral("Take 1"));
    EXPECT_TRUE(g.CellOf(b)->findChild<QQuickItem*>(QStringLiteral("LoadedFace"))->isVisible());

    // One empty button receives three drops it must refuse: a file that is not audio, an address
    // that is not a local file, and good files while it is locked. The empty path at the end
    // covers all three.
    SoundButtonViewModel* other = g.vm->SoundButtons().at(6);
    EXPECT_FALSE(DropUrls(g.window, g.CellOf(other), {QUrl::fromLocalFile(files.text)}));
    EXPECT_FALSE(DropUrls(g.window, g.CellOf(other), {QUrl(QStringLiteral("http://example.org/take.mp3"))}));
    other->SetIsLocked(true);
    EXPECT_FALSE(DropUrls(g.window, g.CellOf(other), files.Urls())) << "a locked button keeps its sound";
    EXPECT_TRUE(other->FilePath().isEmpty());

    b->SetIsLocked(false);
    std::string out;
    // Console output is caught only while the lambda runs, so the wait for the failed load belongs
    // inside it. The extra 50 ms leave time for a message that comes just after the state has
    // changed.
    out = kvtest::Console([&] {
        DropUrls(g.window, g.CellOf(b), {QUrl::fromLocalFile(files.broken)});
        WaitFor([&] { return b->DurationText().isEmpty() && b->FilePath() == files.broken; });
        QTest::qWait(50);
    });
    EXPECT_EQ(b->FilePath(), files.broken);
    // The earlier take had left a duration of one second, so the zero shows that a failed load
    // does not keep the old file's length.
    EXPECT_EQ(b->Model().Duration, 0);
    EXPECT_NE(out.find("Error loading sound: "), std::string::npos) << out;
}

TEST(SoundGrid, ADroppedFileShowsItsOwnNameAndAPlayingCellKeepsItsFile)
{
    GridWindow g;
    ASSERT_TRUE(g.vm);
    kvtest::TempDir dir;
    const auto curtainPath = dir / "Curtain Down.wav";
    const auto alarmPath = dir / "Alarm Clock.wav";
    // 20 seconds is long enough for the cue to be still sounding through the refused drop and the
    // checks after it. The other file is never played.
    kvtest::writeWav(curtainPath, kvtest::sine(44100, 2, 20.0, 440, 0.2));
    kvtest::writeWav(alarmPath, kvtest::sine(44100, 2, 1.0, 880, 0.2));
    const QString curtain = QString::fromStdString(curtainPath.string());
    const QString alarm = QString::fromStdString(alarmPath.string());
    // Settles before reading, so the title is taken from the cell as drawn and not just from the
    // view model. With an empty title the cell shows the file's name.
    auto shownTitle = [&](SoundButtonViewModel* b) {
        g.Settle();
        return kvtest::Named(g.CellOf(b), "TitleText")->property("text").toString();
    };

    SoundButtonViewModel* b = g.vm->SoundButtons().at(2);
    b->SetFilePath(curtain);
    b->SetTitle(QStringLiteral("G Curtain Down"));
    ASSERT_TRUE(DropUrls(g.window, g.CellOf(b), {QUrl::fromLocalFile(alarm)}));
    EXPECT_EQ(b->FilePath(), alarm);
    EXPECT_TRUE(b->Title().isEmpty()) << "the show keeps no title of the old file with the new one";
    EXPECT_EQ(shownTitle(b), QStringLiteral("Alarm Clock"));
    // The same file once more keeps the title it was given.
    b->SetTitle(QStringLiteral("Wake Up"));
    ASSERT_TRUE(DropUrls(g.window, g.CellOf(b), {QUrl::fromLocalFile(alarm)}));
    EXPECT_EQ(shownTitle(b), QStringLiteral("Wake Up"));

    // A playing cell takes no file: the cue goes on and the cell goes on showing what sounds.
    SoundButtonViewModel* playing = g.vm->SoundButtons().at(3);
    playing->SetFilePath(curtain);
    playing->SetTitle(QStringLiteral("G Curtain Down"));
    g.vm->PlayButton(playing);
    ASSERT_TRUE(playing->IsPlaying());
    EXPECT_FALSE(DropUrls(g.window, g.CellOf(playing), {QUrl::fromLocalFile(alarm)}));
    EXPECT_EQ(playing->FilePath(), curtain);
    EXPECT_EQ(shownTitle(playing), QStringLiteral("G Curtain Down"));
    EXPECT_TRUE(playing->IsPlaying());
    // The drop follows without any wait, so the command must have ended the playing state by the
    // time it returns.
    g.vm->StopAllCommand()->execute();
    // Stopped, it takes the file.
    EXPECT_TRUE(DropUrls(g.window, g.CellOf(playing), {QUrl::fromLocalFile(alarm)}));
    EXPECT_EQ(shownTitle(playing), QStringLiteral("Alarm Clock"));
}

// Hosts the panel in a second window beside the main one, both on the same view model. It checks
// the geometry and a file drop there, then a drag that begins in the main window and ends on a
// super cell.
TEST(SoundGrid, SuperCellsFillTheirHostAndTakeDrops)
{
    GridWindow g;
    ASSERT_TRUE(g.vm);
    auto host = g.t.Create(R"(
        import QtQuick
        import Korvalinde
        Window {
            id: w
            required property var viewModel
            required property var controller
            width: 300; height: 240; visible: true
            SuperCellPanel { objectName: "Host"; width: 230; height: 173; viewModel: w.viewModel; controller: w.controller }
        }
    )", {{QStringLiteral("viewModel"), QVariant::fromValue<QObject*>(g.vm)},
         {QStringLiteral("controller"), QVariant::fromValue<QObject*>(g.main)}});
    auto* window = qobject_cast<QQuickWindow*>(host.get());
    ASSERT_TRUE(window && QTest::qWaitForWindowExposed(window));
    QList<QQuickItem*> cells;
    GridWindow::Collect(window->contentItem(), "super-cell", cells);
    ASSERT_EQ(cells.size(), 4);
    // Half of 230 by 173 is a step of 115 by 86.5. Each cell stands 2 in from its quarter's corner
    // and is 4 smaller both ways, giving 111 by 82.5. Cell 3 is therefore at 117, 88.5.
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(cells[i]->property("button").value<QObject*>(), g.vm->SuperButtons().at(i));
        EXPECT_DOUBLE_EQ(cells[i]->width(), 111);
        EXPECT_DOUBLE_EQ(cells[i]->height(), 82.5);
        EXPECT_DOUBLE_EQ(cells[i]->x(), (i % 2) * 115.0 + 2);
        EXPECT_DOUBLE_EQ(cells[i]->y(), (i / 2) * 86.5 + 2);
    }
    EXPECT_TRUE(kvtest::Named<QQuickItem>(cells[0], "SuperEmptyFace")->isVisible());

    AudioFiles files;
    SoundButtonViewModel* super = g.vm->SuperButtons().at(1);
    ASSERT_TRUE(DropUrls(window, cells[1], files.Urls()));
    EXPECT_EQ(super->FilePath(), files.wav[0]);
    ASSERT_TRUE(WaitFor([&] { return super->Model().Duration > 0; }));
    EXPECT_EQ(kvtest::Named(cells[1], "SuperTitle")->property("text").toString(), QStringLiteral("Take 1"));
    EXPECT_EQ(kvtest::Named(cells[1], "SuperDuration")->property("text").toString(), QStringLiteral("00:01"));

    // A sort-mode drag released on a super cell swaps nothing.
    g.vm->SetIsSortMode(true);
    SoundButtonViewModel* first = g.vm->SoundButtons().at(0);
    QTest::mousePress(g.window, Qt::LeftButton, {}, GridWindow::Centre(g.CellOf(first)));
    // The press went to the main window but the target is in the other one, so the test looks up
    // what lies under the point itself and hands the result to the drag's release.
    const auto target = SoundGridController::TargetAt(window->contentItem(), cells[2]->mapToScene(QPointF(5, 5)));
    EXPECT_EQ(target.Kind, DragTargetKind::SuperCell);
    EXPECT_EQ(target.Button, g.vm->SuperButtons().at(2));
    g.main->SoundGrid()->Drag()->Release(target.Kind, target.Button);
    // The drag is already over here. This release only pairs with the press, and it lands on the
    // source cell so that it cannot cause a swap of its own.
    QTest::mouseRelease(g.window, Qt::LeftButton, {}, GridWindow::Centre(g.CellOf(first)));
    g.Settle();
    EXPECT_EQ(g.vm->SoundButtons().at(0), first);
    EXPECT_EQ(g.vm->ActiveDraggedButton(), nullptr);
    g.vm->SetIsSortMode(false);
}

// Reads the item texts before and after the switch. The third mode is chosen beforehand, so
// comparing its display name with the third text shows that the choice survived and was translated
// too.
TEST(SoundGrid, RoutingItemsFollowALanguageSwitch)
{
    GridWindow g;
    ASSERT_TRUE(g.vm);
    auto host = g.t.Create(R"(
        import QtQuick
        import Korvalinde
        Item {
            id: root
            required property var viewModel
            Column {
                objectName: "Modes"
                Repeater { model: root.viewModel.PlaybackModes; PlaybackModeItem {} }
            }
        }
    )", {{QStringLiteral("viewModel"), QVariant::fromValue<QObject*>(g.vm)}});
    auto texts = [&] {
        QStringList out;
        // A Repeater is itself a child of the Column, so the children are filtered by name to
        // leave only the mode items.
        for (QQuickItem* child : kvtest::Named<QQuickItem>(host.get(), "Modes")->childItems())
            if (child->objectName() == QLatin1String("PlaybackModeItem")) out << child->property("text").toString();
        return out;
    };
    g.vm->SetSelectedPlaybackMode(g.vm->PlaybackModes().at(2));
    const QStringList english = texts();
    ASSERT_EQ(english.size(), 3);
    g.vm->SwitchLanguage(QStringLiteral("zh-CN"));
    // Lets pending events run, so that updates queued by the switch have reached the items before
    // their texts are read.
    kvtest::ProcessEvents();
    const QStringList chinese = texts();
    ASSERT_EQ(chinese.size(), 3);
    EXPECT_NE(chinese, english);
    EXPECT_EQ(chinese.value(2), g.vm->SelectedPlaybackMode()->DisplayName()) << "the same mode stays chosen";
    g.vm->SwitchLanguage(QStringLiteral("en"));
}
