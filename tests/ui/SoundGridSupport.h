/*
 * Starts the app, opens the main window by way of the welcome window and waits for the layout to
 * come to rest, so that a test can go from a button's view model to the cell showing it. Lookups
 * walk the live item tree on every call and keep nothing, so after a change a test calls Settle
 * first and then looks again. If no main window comes up, the three pointers stay null, and tests
 * check them before use.
 */
#pragma once
// The offscreen main window of a new show, with the sound grid laid out and its cells at hand.
#include "UiTestSupport.h"
#include "app/CellStyle.h"
#include "app/MainWindow.h"
#include "app/WelcomeWindow.h"
#include "viewmodels/main/MainWindowViewModel.h"

#include <QTest>

namespace kvtest {

struct GridWindow {
    kvtest::TestApp t;
    kv::MainWindow* main = nullptr;
    kv::MainWindowViewModel* vm = nullptr;
    QQuickWindow* window = nullptr;

    GridWindow()
    {
        // A switch shared by all cells: off, so that grabbed frames show final looks. The
        // destructor turns it on again for later tests.
        kv::CellStyle::SetTransitionsEnabled(false);
        t.app.SetUiCultureName([] { return QStringLiteral("en-US"); });
        t.app.OnFrameworkInitializationCompleted();
        t.app.findChild<kv::WelcomeWindow*>()->OpenMainWindow(QString());
        kvtest::ProcessEvents();
        main = t.app.findChild<kv::MainWindow*>();
        vm = main ? main->ViewModel() : nullptr;
        window = main ? main->Window() : nullptr;
        if (window) {
            EXPECT_TRUE(QTest::qWaitForWindowExposed(window));
        }
        Settle();
    }
    ~GridWindow()
    {
        kv::CellStyle::SetTransitionsEnabled(true);
        if (vm) vm->SetIsDirty(false);
    }

    // Layout, the queued size reactions and a frame.
    void Settle() const
    {
        // Handling one size change can queue another, hence several rounds; grabbing the window
        // forces a frame each time.
        for (int i = 0; i < 3; ++i) {
            kvtest::ProcessEvents();
            if (window) window->grabWindow();
        }
    }
    QQuickItem* Item(const char* name) const { return kvtest::Named<QQuickItem>(window, name); }
    QQuickItem* List() const { return Item("CueGroupsControl"); }
    QQuickItem* Container() const { return Item("SoundGridContainer"); }

    // Appends matches depth first, parents before children, without clearing the list. Tests rely
    // on this order to pair cells with buttons by index.
    static void Collect(QQuickItem* item, const char* kind, QList<QQuickItem*>& out)
    {
        if (item->property("dropTargetKind").toString() == QLatin1String(kind)) out << item;
        for (QQuickItem* child : item->childItems()) Collect(child, kind, out);
    }
    QList<QQuickItem*> Cells() const
    {
        QList<QQuickItem*> out;
        if (List()) Collect(List(), "sound-cell", out);
        return out;
    }
    QList<QQuickItem*> Cards() const
    {
        QList<QQuickItem*> out;
        if (!List()) return out;
        // Direct children only, unlike the search for cells, which goes all the way down.
        for (QQuickItem* child : List()->childItems())
            if (child->objectName() == QLatin1String("CueGroupCard")) out << child;
        return out;
    }
    // Null when no cell shows the button, for example when it belongs to another page.
    QQuickItem* CellOf(const kv::SoundButtonViewModel* button) const
    {
        for (QQuickItem* cell : Cells())
            if (cell->property("button").value<QObject*>() == button) return cell;
        return nullptr;
    }
    static QPoint Centre(QQuickItem* item) { return item->mapToScene(QPointF(item->width() / 2, item->height() / 2)).toPoint(); }
    static QQuickItem* Part(QQuickItem* cell, const char* name) { return kvtest::Named<QQuickItem>(cell, name); }
};

// The sound cell of a button anywhere under `root` (a window that is not a `GridWindow`).
inline QQuickItem* SoundCellOf(QQuickItem* root, const QObject* button)
{
    QList<QQuickItem*> cells;
    if (root) GridWindow::Collect(root, "sound-cell", cells);
    for (QQuickItem* cell : cells)
        if (cell->property("button").value<QObject*>() == button) return cell;
    return nullptr;
}

} // namespace kvtest
