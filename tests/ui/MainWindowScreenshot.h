#pragma once
// A main window 1600 x 900 on the virtual display under a theme, and images of its named regions, for the
// review screenshots (scripts/screenshots).
// The audio headers have a member named `slots`, which Qt's keyword macro breaks: they come first.
#include "audio/engine/AudioEngine.h"

#include "UiTestSupport.h"
#include "app/MainWindow.h"
#include "app/WelcomeWindow.h"
#include "controls/CyberScanLinePanel.h"

#include <QImage>
#include <QQuickWindow>
#include <QTest>

namespace kvtest {

struct MainWindowScreenshot {
    TestApp t;
    kv::MainWindow* main = nullptr;
    QQuickWindow* window = nullptr;

    explicit MainWindowScreenshot(const QString& theme)
    {
        t.app.OnFrameworkInitializationCompleted();
        t.app.findChild<kv::WelcomeWindow*>()->OpenMainWindow(QString());
        ProcessEvents();
        main = t.app.findChild<kv::MainWindow*>();
        if (!main) return;
        window = main->Window();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(window));
        window->setGeometry(0, 0, 1600, 900);
        EXPECT_TRUE(QTest::qWaitFor([&] { return window->width() == 1600 && window->contentItem()->width() == 1600; }, 10000));
        main->SelectTheme(theme);
    }

    // The named item as drawn in the window (the grab is in device pixels); null when it is missing.
    QImage Region(const char* name) const
    {
        auto* item = Named<QQuickItem>(window, name);
        if (!item) return {};
        const QRectF area = item->mapRectToScene(QRectF(0, 0, item->width(), item->height()));
        // The HUD backdrop's layers are drawn on a worker after a change of size or look; until they
        // come its frames show the last ones stretched, or none.
        if (auto* hud = Named<kv::CyberScanLinePanel>(window, "HudOverlay")) {
            const qreal ratio = window->effectiveDevicePixelRatio();
            window->grabWindow(); // lays out at the present size, so that the layers are asked for it
            EXPECT_TRUE(QTest::qWaitFor([&] { return hud->HasLayersReadyFor(ratio); }, 10000));
        }
        const QImage full = window->grabWindow();
        const qreal dpr = full.devicePixelRatio();
        return full.copy(QRectF(area.topLeft() * dpr, area.size() * dpr).toRect());
    }
};

} // namespace kvtest
