#include "app/WelcomeWindow.h"

#include "app/App.h"
#include "app/MainWindow.h"
#include "app/ViewModelRegistrations.h"
#include "core/settings/SettingsService.h"

#include <QFileInfo>
#include <QQmlComponent>
#include <QQmlEngine>
#include <stdexcept>

namespace kv {

namespace {
std::unique_ptr<QQuickWindow> CreateWindow(QQmlEngine& engine, const QUrl& url, const QVariantMap& properties)
{
    QQmlComponent component(&engine, url);
    std::unique_ptr<QObject> object(component.createWithInitialProperties(properties));
    auto* window = qobject_cast<QQuickWindow*>(object.get());
    if (!window) throw std::runtime_error(("Cannot create window " + url.toString() + ": " + component.errorString()).toStdString());
    object.release();
    return std::unique_ptr<QQuickWindow>(window);
}
} // namespace

std::unique_ptr<QQuickWindow> CreateAppWindow(QQmlEngine& engine, const QString& file, const QVariantMap& properties)
{
    return CreateWindow(engine, QUrl(QStringLiteral("qrc:/Korvalinde/") + file), properties);
}

WelcomeWindow::WelcomeWindow(App& app) : QObject(&app), app_(app)
{
    LoadRecentProjects();
    window_ = CreateAppWindow(app_.Engine(), QStringLiteral("WelcomeWindow.qml"),
                              {{QStringLiteral("controller"), QVariant::fromValue<QObject*>(this)}});
    connect(window_.get(), &QWindow::visibleChanged, this, [this](bool visible) {
        if (!visible) deleteLater();
    });
}

WelcomeWindow::~WelcomeWindow() = default;

void WelcomeWindow::LoadRecentProjects()
{
    QVariantList items;
    for (const std::string& path : SettingsService::GetRecentProjects()) {
        const QString filePath = QString::fromStdString(path);
        items.append(QVariantMap{{QStringLiteral("Name"), QFileInfo(filePath).fileName()},
                                 {QStringLiteral("FilePath"), filePath}});
    }
    recentProjects_ = items;
    emit recentProjectsChanged();
}

void WelcomeWindow::OpenMainWindow(const QVariant& projectPath)
{
    ServiceContainer* services = App::ServiceProvider();
    if (!services) return;
    std::optional<QString> path;
    if (projectPath.isValid() && !projectPath.isNull()) path = projectPath.toString();
    auto* main = new MainWindow(app_, OpenMainViewModel(*services, path));
    app_.PrepareWindow(main->Window());
    app_.SetMainWindow(main->Window());
    main->Window()->show();
    window_->close();
}

} // namespace kv
