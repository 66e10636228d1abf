// The window's menus: an opaque surface under every theme, and each menu as wide as its widest entry, so
// no text or shortcut is cut, in English and in Chinese; the title bar's menus, the group and page menus
// and a sound cell's menu.
#include "SoundGridSupport.h"
#include "UiTestSupport.h"
#include "app/MainWindow.h"
#include "core/localisation/LocalizationService.h"
#include "viewmodels/grid/SoundButtonViewModel.h"
#include "viewmodels/main/MainWindowViewModel.h"
#include "viewmodels/themes/ThemeService.h"

#include <QQuickItem>
#include <QTest>

using namespace kv;

namespace {

// Finds each menu by object name, opens it and reads the laid-out geometry and colours back
// through Qt properties, so the checks apply to what the real window shows. A test asks MenuWindow
// for a menu, and the entry test then opens it, collects its items, measures them and closes it
// again. Events are processed after each change of language, theme or menu state, so that bindings
// and layout have caught up before anything is read.
struct MenuWindow {
    kvtest::OpenShow show;

    // The sound cell's menu is looked up under the first button's cell, and only after openMenu
    // has been invoked there, so asking for it also opens it. The other names are searched for in
    // the window without opening anything. The result is null when the cell or the menu is not
    // found, and callers assert on that.
    QObject* Menu(const char* name) const
    {
        if (QLatin1String(name) != QLatin1String("SoundCellMenu")) return kvtest::Named(show.window, name);
        SoundButtonViewModel* button = show.vm->SoundButtons().at(0);
        QQuickItem* cell = kvtest::SoundCellOf(show.window->contentItem(), button);
        if (!cell) return nullptr;
        QMetaObject::invokeMethod(cell, "openMenu", Q_ARG(QVariant, 10), Q_ARG(QVariant, 10));
        kvtest::ProcessEvents();
        for (QObject* o : cell->findChildren<QObject*>())
            if (o->objectName() == QLatin1String("SoundCellMenu")) return o;
        return nullptr;
    }
    static void Open(QObject* menu)
    {
        QMetaObject::invokeMethod(menu, "open");
        kvtest::ProcessEvents();
    }
    static void Close(QObject* menu)
    {
        QMetaObject::invokeMethod(menu, "close");
        kvtest::ProcessEvents();
    }
    // Reads the entries through the menu's own count and itemAt, called by name because the menu
    // is held as a plain QObject. The pointer starts null on each turn, so an index that yields no
    // item, or a call that fails, is left out.
    static std::vector<QQuickItem*> Items(QObject* menu)
    {
        std::vector<QQuickItem*> items;
        const int count = menu->property("count").toInt();
        for (int i = 0; i < count; ++i) {
            QQuickItem* item = nullptr;
            QMetaObject::invokeMethod(menu, "itemAt", Q_RETURN_ARG(QQuickItem*, item), Q_ARG(int, i));
            if (item) items.push_back(item);
        }
        return items;
    }
};

const char* const kMenus[] = {"FileMenu",  "SetupMenu", "ToolsMenu",  "ThemesMenu", "LanguageMenu",
                              "HelpMenu",  "GroupButtonContextMenu", "PageItemContextMenu", "SoundCellMenu"};

} // namespace

TEST(Menus, EveryEntryAndShortcutIsWholeInBothLanguages)
{
    MenuWindow w;
    ASSERT_TRUE(w.show.window);
    w.show.window->resize(1600, 900);
    // This is the same button whose cell Menu uses for SoundCellMenu, so that menu is measured for
    // a cell with a file.
    w.show.vm->SoundButtons().at(0)->SetFilePath(QStringLiteral("/show/intro.wav"));
    kvtest::ProcessEvents();
    for (const char* language : {"en", "zh-CN"}) {
        SCOPED_TRACE(language);
        LocalizationService::Instance().SetCurrentLanguage(language);
        kvtest::ProcessEvents();
        for (const char* name : kMenus) {
            SCOPED_TRACE(name);
            QObject* menu = w.Menu(name);
            ASSERT_TRUE(menu);
            MenuWindow::Open(menu);
            const auto items = MenuWindow::Items(menu);
            ASSERT_FALSE(items.empty());
            int shown = 0;
            for (QQuickItem* item : items) {
                // Hidden or collapsed entries take no room on screen, so their widths say nothing
                // about cut text.
                if (!item->isVisible() || item->height() == 0) continue;
                ++shown;
                SCOPED_TRACE(item->property("text").toString().toStdString());
                // The implicit width is what the entry asks for and the width is what it got. Half
                // a pixel is allowed for rounding: an entry asking for 200.4 in a width of 200
                // passes, one asking for 200.6 fails.
                EXPECT_LE(item->implicitWidth(), item->width() + 0.5);
                if (auto* text = kvtest::Named<QQuickItem>(item, "MenuItemText")) {
                    EXPECT_FALSE(text->property("truncated").toBool());
                    auto* gesture = kvtest::Named<QQuickItem>(item, "MenuItemGesture");
                    ASSERT_TRUE(gesture);
                    if (gesture->isVisible()) {
                        // Both boxes are mapped into the entry's coordinates, as x values from
                        // different parents cannot be compared. The shortcut must end inside the
                        // entry and the text must end before the shortcut begins: text ending at
                        // 120 beside a shortcut starting at 120 still passes.
                        const QRectF g = gesture->mapRectToItem(item, QRectF(0, 0, gesture->width(), gesture->height()));
                        const QRectF t = text->mapRectToItem(item, QRectF(0, 0, text->width(), text->height()));
                        EXPECT_LE(g.right(), item->width());
                        EXPECT_LE(t.right(), g.left());
                    }
                }
            }
            // Without this a menu whose entries were all skipped would pass with nothing measured.
            EXPECT_GT(shown, 0);
            MenuWindow::Close(menu);
        }
    }
    // The service is one instance for the whole process, so the language would otherwise stay
    // Chinese for tests run after this one.
    LocalizationService::Instance().SetCurrentLanguage("en");
}

TEST(Menus, TheSurfaceIsOpaqueUnderEveryTheme)
{
    MenuWindow w;
    ASSERT_TRUE(w.show.window);
    for (const ThemeInfo& theme : ThemeTable::Themes()) {
        SCOPED_TRACE(theme.DisplayName.toStdString());
        w.show.main->SelectTheme(theme.DisplayName);
        kvtest::ProcessEvents();
        for (const char* name : {"FileMenu", "GroupButtonContextMenu"}) {
            SCOPED_TRACE(name);
            QObject* menu = w.Menu(name);
            ASSERT_TRUE(menu);
            auto* surface = menu->property("background").value<QQuickItem*>();
            ASSERT_TRUE(surface);
            // The colour's alpha, the surface's opacity and the menu's opacity multiply, so each
            // must be full: a solid colour at opacity 0.9 would still let the window show through.
            EXPECT_EQ(surface->property("color").value<QColor>().alpha(), 255);
            EXPECT_EQ(surface->opacity(), 1);
            EXPECT_EQ(menu->property("opacity").toDouble(), 1);
        }
    }
}
