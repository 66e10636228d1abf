#include "app/MainWindow.h"

#include "app/App.h"

#include <QQmlComponent>
#include <QQmlEngine>
#include <QUrl>
#include <stdexcept>

namespace kv {

std::unique_ptr<QQuickWindow> CreateAppWindow(QQmlEngine& engine, const QString& file, const QVariantMap& properties)
{
    const QUrl url(QStringLiteral("qrc:/Korvalinde/") + file);
    QQmlComponent component(&engine, url);
    std::unique_ptr<QObject> object(component.createWithInitialProperties(properties));
    auto* window = qobject_cast<QQuickWindow*>(object.get());
    if (!window) throw std::runtime_error(("Cannot create window " + url.toString() + ": " + component.errorString()).toStdString());
    object.release();
    return std::unique_ptr<QQuickWindow>(window);
}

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
