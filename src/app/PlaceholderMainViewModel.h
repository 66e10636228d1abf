#pragma once
// Stands in for the main view model until that exists: it carries what a theme switch writes and the path
// it was opened with, and applies the saved theme when initialised.
#include "viewmodels/themes/ThemeService.h"

#include <QObject>
#include <QString>
#include <optional>

namespace kv {

class PlaceholderMainViewModel : public QObject {
    Q_OBJECT
    Q_PROPERTY(bool IsRetroSkin READ IsRetroSkin WRITE SetIsRetroSkin NOTIFY isRetroSkinChanged)
    Q_PROPERTY(double TopDashboardHeight READ TopDashboardHeight WRITE SetTopDashboardHeight NOTIFY topDashboardHeightChanged)
    Q_PROPERTY(bool IsVuVisible READ IsVuVisible WRITE SetIsVuVisible NOTIFY isVuVisibleChanged)
    Q_PROPERTY(QString CurrentFilePath READ CurrentFilePath NOTIFY currentFilePathChanged)

public:
    explicit PlaceholderMainViewModel(IThemeService& themeService, QObject* parent = nullptr);

    // No path: the last opened project (setting LastSetFilePath).
    void Initialize(const std::optional<QString>& projectPath);
    bool IsInitialized() const { return initialized_; }

    Q_INVOKABLE void SetThemeResources(const QString& themeName);
    // The Themes menu: apply, then remember the choice.
    Q_INVOKABLE void SelectTheme(const QString& themeName);

    bool IsRetroSkin() const { return isRetroSkin_; }
    void SetIsRetroSkin(bool value);
    double TopDashboardHeight() const { return topDashboardHeight_; }
    void SetTopDashboardHeight(double value);
    bool IsVuVisible() const { return isVuVisible_; }
    void SetIsVuVisible(bool value);
    QString CurrentFilePath() const { return currentFilePath_; }

signals:
    void isRetroSkinChanged();
    void topDashboardHeightChanged();
    void isVuVisibleChanged();
    void currentFilePathChanged();

private:
    IThemeService& themeService_;
    bool initialized_ = false;
    bool isRetroSkin_ = false;
    double topDashboardHeight_ = 245;
    bool isVuVisible_ = true;
    QString currentFilePath_;
};

} // namespace kv
