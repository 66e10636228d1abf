#include "app/WelcomeWindow.h"

#include "app/App.h"
#include "app/PickerAnswer.h"
#include "app/MainWindow.h"
#include "app/ViewModelRegistrations.h"
#include "core/settings/SettingsService.h"

#include <QFileInfo>
#include <QUrl>

namespace kv {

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
    if (projectPath.metaType() == QMetaType::fromType<QUrl>()) {
        // From a picker: an answer that names no local file opens nothing.
        path = LocalPathOfPickerAnswer(projectPath);
        if (path->isEmpty()) return;
    } else if (projectPath.isValid() && !projectPath.isNull()) {
        path = projectPath.toString();
    }
    auto* main = new MainWindow(app_, OpenMainViewModel(*services, path));
    app_.PrepareWindow(main->Window());
    app_.SetMainWindow(main->Window());
    main->Window()->show();
    window_->close();
}

} // namespace kv
