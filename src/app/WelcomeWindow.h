#pragma once
// The start window: recent projects, a new project, or a project file to open. Opening one hands over to a
// new main window with a fresh main view model.
#include <QObject>
#include <QQuickWindow>
#include <QVariant>
#include <QVariantList>
#include <memory>

namespace kv {

class App;

class WelcomeWindow : public QObject {
    Q_OBJECT
    Q_PROPERTY(QVariantList RecentProjects READ RecentProjects NOTIFY recentProjectsChanged)

public:
    // Loads the window (not yet shown) and fills the recent-projects list. Deleted when its window closes.
    explicit WelcomeWindow(App& app);
    ~WelcomeWindow() override;

    QQuickWindow* Window() const { return window_.get(); }
    // Items {Name: file name, FilePath: full path}, newest first.
    QVariantList RecentProjects() const { return recentProjects_; }

    Q_INVOKABLE void LoadRecentProjects();
    // A project path, or null/undefined for none (the main view model then opens the last project).
    Q_INVOKABLE void OpenMainWindow(const QVariant& projectPath);

signals:
    void recentProjectsChanged();

private:
    App& app_;
    std::unique_ptr<QQuickWindow> window_;
    QVariantList recentProjects_;
};

} // namespace kv
