/*
 * Looks a theme up by display name and pushes it out in a fixed order: layout to the look, base
 * variant and file entries to the application, and last the backlight to the meters. Either
 * pointer may be null: without an application the switch ends after the layout, and without a look
 * the layout and backlight are skipped.
 */
#include "viewmodels/themes/ThemeService.h"

#include "viewmodels/session/OutputLook.h"
#include "viewmodels/themes/ThemeDictionary.h"

#include <exception>
#include <iostream>

namespace kv {

namespace {
ThemeInfo Row(const char* name, const char* file, bool retro, ThemeVariant variant, bool backlight)
{
    return ThemeInfo{QString::fromLatin1(name), QString::fromLatin1(file), retro, variant, backlight};
}
} // namespace

const QList<ThemeInfo>& ThemeTable::Themes()
{
    using V = ThemeVariant;
    // Built on the first call and constant afterwards, so the references that Find returns outlive
    // the call.
    static const QList<ThemeInfo> themes{
        Row("Default Dark", "DefaultDarkTheme", false, V::Dark, true),
        Row("Retro Gray", "RetroGrayTheme", false, V::Light, true),
        Row("Black Gold", "BlackGoldTheme", true, V::Dark, false),
        Row("Sunset Amber", "SunsetAmberTheme", false, V::Dark, true),
        Row("Vintage Parchment", "VintageParchmentTheme", false, V::Light, true),
        Row("Synthwave 80s", "Synthwave80sTheme", false, V::Dark, true),
        Row("Silver Hi-Fi", "SilverHiFiTheme", true, V::Light, false),
        Row("Ice Cube", "IceCubeTheme", false, V::Dark, true),
        Row("Cyber HUD", "CyberHudTheme", true, V::Dark, true),
        Row("Dark Mecha", "MechaDarkTheme", true, V::Dark, true),
    };
    return themes;
}

const ThemeInfo& ThemeTable::Find(const QString& displayName)
{
    for (const ThemeInfo& t : Themes())
        if (t.DisplayName == displayName) return t;
    // The fallback needs a table that is not empty and has Default Dark as its first row.
    return Themes().front();
}

bool ThemeTable::Contains(const QString& displayName)
{
    for (const ThemeInfo& t : Themes())
        if (t.DisplayName == displayName) return true;
    return false;
}

void ThemeService::Apply(const QString& themeName, IThemeApplication* application, OutputLook* look)
{
    const ThemeInfo& theme = ThemeTable::Find(themeName);
    const std::optional<WindowState> mainWindow = application ? application->MainWindowState() : std::nullopt;

    if (look) {
        look->SetIsRetroSkin(theme.IsRetroSkin);
        // Height and meters follow the value the look reports back, not the theme row.
        const bool retro = look->IsRetroSkin();
        look->SetTopDashboardHeight(retro ? RetroDashboardHeight : DashboardHeight);
        // A retro dashboard shows its side meters only in a maximised window (full screen does not count).
        look->SetIsVuVisible(retro ? mainWindow == WindowState::Maximized : true);
    }
    if (!application) return;

    application->SetRequestedThemeVariant(theme.Variant);

    ThemeResources& resources = application->Resources();
    // Keys are never removed, so a flag set by the previous theme would survive a theme that does
    // not mention it. Cleared before the load, the flags also stay false when the file cannot be
    // read.
    for (const char* flag : {"ThemeVuIsModern", "ThemeVuIsCyberHud", "ThemeVuIsMechaDark"})
        resources.Set(QString::fromLatin1(flag), ThemeValue::FromBool(false));

    try {
        const QString address = application->ThemeBaseAddress() + theme.FileName;
        // The whole file is loaded before the first entry is set, so a load that throws leaves the
        // other keys at their old values.
        const ThemeDictionary dictionary = ThemeDictionary::Load(address);
        for (const auto& [key, value] : dictionary.Entries()) resources.Set(key, value);
    } catch (const std::exception& e) {
        std::cout << "Error loading theme resource dictionary " << theme.FileName.toStdString() << ": " << e.what()
                  << std::endl;
    }

    // The meters of a main window opened later start lit: the announcement reaches only those there are.
    if (mainWindow && look) look->ResetVuBacklights(theme.IsBacklightOn);
}

} // namespace kv
