#include "app/MainWindow.h"

#include "app/App.h"

namespace kv {

MainWindow::MainWindow(App& app, std::shared_ptr<QObject> viewModel) : QObject(&app), viewModel_(std::move(viewModel))
{
    window_ = CreateAppWindow(app.Engine(), QStringLiteral("MainWindow.qml"),
                              {{QStringLiteral("viewModel"), QVariant::fromValue(viewModel_.get())}});
    connect(window_.get(), &QWindow::visibleChanged, this, [this](bool visible) {
        if (!visible) deleteLater();
    });
}

// The window goes before the view model it binds to.
MainWindow::~MainWindow() { window_.reset(); }

} // namespace kv
