/*
 * Loads the saved project path and theme through SettingsService, and holds the few view
 * properties that QML binds to. Both Initialize() and SelectTheme() go through
 * SetThemeResources(), which passes this object to the theme service along with the application.
 */
#include "app/PlaceholderMainViewModel.h"

#include "core/settings/SettingsService.h"

namespace kv {

PlaceholderMainViewModel::PlaceholderMainViewModel(IThemeService& themeService, QObject* parent)
    : QObject(parent), themeService_(themeService)
{
}

void PlaceholderMainViewModel::Initialize(const std::optional<QString>& projectPath)
{
    // Must come before the GetSetting() calls below.
    SettingsService::Initialize();
    // A path that is given but empty still counts as given; the saved one is read only for
    // nullopt.
    const QString path = projectPath ? *projectPath
                                     : QString::fromStdString(SettingsService::GetSetting("LastSetFilePath", ""));
    if (path != currentFilePath_) {
        currentFilePath_ = path;
        emit currentFilePathChanged();
    }
    SetThemeResources(QString::fromStdString(SettingsService::GetSetting("Theme", "Default Dark")));
    initialized_ = true;
}

void PlaceholderMainViewModel::SetThemeResources(const QString& themeName)
{
    IThemeApplication* application = IThemeApplication::Current();
    if (!application) return;
    themeService_.ApplyTheme(themeName, application, this);
}

void PlaceholderMainViewModel::SelectTheme(const QString& themeName)
{
    // The choice is saved even when there is no current theme application and nothing was applied.
    SetThemeResources(themeName);
    SettingsService::SaveSetting("Theme", themeName.toStdString());
}

void PlaceholderMainViewModel::SetIsRetroSkin(bool value)
{
    if (value == isRetroSkin_) return;
    isRetroSkin_ = value;
    emit isRetroSkinChanged();
}

void PlaceholderMainViewModel::SetTopDashboardHeight(double value)
{
    // An exact comparison: writing back the same height emits nothing, which ends binding loops.
    if (value == topDashboardHeight_) return;
    topDashboardHeight_ = value;
    emit topDashboardHeightChanged();
}

void PlaceholderMainViewModel::SetIsVuVisible(bool value)
{
    if (value == isVuVisible_) return;
    isVuVisible_ = value;
    emit isVuVisibleChanged();
}

} // namespace kv
