// Screenshots of the sound grid for review, per theme: every cell state on one page (a card collapsed, a
// cell under the pointer) beside the four super cells. Written only when KORVALINDE_SCREENSHOT_DIR is set.
#include "SoundGridSupport.h"
#include "viewmodels/themes/ThemeService.h"

#include <QDir>
#include <QImage>
#include <QPainter>
#include <QTest>

using namespace kv;

namespace {

// The duration goes straight into the model, past the view model, so RefreshDisplay has to follow
// for the shown text to catch up. The path is what makes the cell count as loaded; no such file
// has to exist.
void Fill(SoundButtonViewModel* b, const char* title, double seconds)
{
    b->SetFilePath(QStringLiteral("/music/") + QString::fromUtf8(title) + QStringLiteral(".mp3"));
    b->SetTitle(QString::fromUtf8(title));
    b->Model().Duration = TicksFromSeconds(seconds);
    b->RefreshDisplay();
}

// Needs at least 22 buttons, three cue groups and four super buttons. With the default 48 cells in
// three cards, each card holds 16: slots 0 to 12 show the states in the first, 16 to 21 fill part
// of the second, and the third is collapsed without hiding a filled cell.
void ShowEveryState(MainWindowViewModel& vm)
{
    auto at = [&](int i) { return vm.SoundButtons().at(i); };
    Fill(at(0), "Overture", 185);
    Fill(at(1), "Played cue", 42);
    at(1)->SetHasPlayed(true);
    Fill(at(2), "Highlighted", 63);
    at(2)->SetIsHighlighted(true);
    Fill(at(3), "Played and highlighted", 12);
    at(3)->SetHasPlayed(true);
    at(3)->SetIsHighlighted(true);
    Fill(at(4), "Cued", 95);
    vm.SetCuedButton(at(4));
    at(4)->SetIsCued(true);
    Fill(at(5), "Playing", 240);
    at(5)->SetIsPlaying(true);
    Fill(at(6), "Locked", 30);
    at(6)->SetIsLocked(true);
    Fill(at(7), "Loop, playlist and hotkey", 75);
    at(7)->SetIsLoop(true);
    at(7)->SetIsSelectedForPlaylist(true);
    at(7)->SetHotkey(QStringLiteral("Ctrl+F7"));
    // Slots 8 and 9 get no file, so they show the place marker and the lock on empty cells.
    at(8)->SetIsPlaceMarker(true);
    at(9)->SetIsLocked(true);
    Fill(at(10), "A very long title that has to wrap over several lines of the cell", 3600);
    Fill(at(11), "Under the pointer", 20);
    at(12)->SetColorHex(QStringLiteral("#2563EB"));
    Fill(at(12), "Own colour", 8);
    // Lengths run from 26 seconds in slot 16 to 31 in slot 21, so neighbouring cells differ.
    for (int i = 16; i < 22; ++i) Fill(at(i), "Second scene", 10.0 + i);
    vm.CueGroups().at(2)->SetIsCollapsed(true);
    vm.CueGroups().at(0)->SetGroupTitle(QStringLiteral("Act one"));
    Fill(vm.SuperButtons().at(1), "Applause", 14);
    Fill(vm.SuperButtons().at(2), "Fanfare", 9);
    vm.SuperButtons().at(2)->SetIsPlaying(true);
    vm.SuperButtons().at(3)->SetColorHex(QStringLiteral("#7C3AED"));
    Fill(vm.SuperButtons().at(3), "Sting", 3);
}

} // namespace

TEST(Screenshots, GridPerTheme)
{
    const QString dir = qEnvironmentVariable("KORVALINDE_SCREENSHOT_DIR");
    if (dir.isEmpty()) GTEST_SKIP() << "KORVALINDE_SCREENSHOT_DIR not set";
    QDir().mkpath(dir);
    for (const ThemeInfo& theme : ThemeTable::Themes()) {
        // A new window for each theme, so the states set for one picture do not pile up in the
        // next.
        kvtest::GridWindow g;
        MainWindow* main = g.main;
        ASSERT_TRUE(main);
        MainWindowViewModel* vm = g.vm;
        QQuickWindow* window = g.window;
        main->SelectTheme(theme.DisplayName);
        ShowEveryState(*vm);
        // The super cells get a window of their own, sized to the panel plus a margin of 10 on
        // each side: 230 + 20 by 173 + 20.
        auto host = g.t.Create(R"(
            import QtQuick
            import Korvalinde
            Window {
                id: w
                required property var viewModel
                required property var controller
                width: 250; height: 193; visible: true
                color: Theme.ThemeBackgroundBrush
                SuperCellPanel { x: 10; y: 10; width: 230; height: 173; viewModel: w.viewModel; controller: w.controller }
            }
        )", {{QStringLiteral("viewModel"), QVariant::fromValue<QObject*>(vm)},
             {QStringLiteral("controller"), QVariant::fromValue<QObject*>(main)}});
        auto* superWindow = qobject_cast<QQuickWindow*>(host.get());
        ASSERT_TRUE(superWindow && QTest::qWaitForWindowExposed(superWindow));
        // Layout has to be final before the pointer is aimed, or the cell could move away from
        // under it.
        g.Settle();
        QQuickItem* hovered = g.CellOf(vm->SoundButtons().at(11));
        ASSERT_TRUE(hovered);
        QTest::mouseMove(window, hovered->mapToScene(QPointF(hovered->width() / 2, hovered->height() / 2)).toPoint());
        kvtest::ProcessEvents();

        const QImage grid = window->grabWindow();
        const QImage supers = superWindow->grabWindow();
        // Both pictures side by side with a gap of 20, as high as the taller one. A new QImage
        // holds undefined pixels, so it is filled before painting; the gap and any spare height
        // stay black.
        QImage sheet(grid.width() + supers.width() + 20, std::max(grid.height(), supers.height()), QImage::Format_ARGB32);
        sheet.fill(Qt::black);
        QPainter painter(&sheet);
        painter.drawImage(0, 0, grid);
        painter.drawImage(grid.width() + 20, 0, supers);
        // Painting has to be finished before the image is saved.
        painter.end();
        const QString path = QDir(dir).filePath(QStringLiteral("grid-%1.png").arg(theme.FileName));
        EXPECT_TRUE(sheet.save(path)) << path.toStdString();
    }
}
