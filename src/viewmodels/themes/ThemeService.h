#pragma once
// Theme switching: the ten themes, the dashboard layout and base variant that go with each, and the copy
// of a theme's entries into the application resources.
#include "viewmodels/themes/ThemeResources.h"

#include <QList>
#include <QObject>
#include <QString>
#include <optional>

namespace kv {

class OutputLook;

enum class ThemeVariant { Default, Light, Dark };
// Numbered as the main view model's window-state hook takes them.
enum class WindowState { Normal = 0, Minimized = 1, Maximized = 2, FullScreen = 3 };

struct ThemeInfo {
    QString DisplayName;
    QString FileName;
    bool IsRetroSkin = false;
    ThemeVariant Variant = ThemeVariant::Dark;
    bool IsBacklightOn = true;
};

class ThemeTable {
public:
    // The ten themes in the order of the Themes menu.
    static const QList<ThemeInfo>& Themes();
    // Exact, case-sensitive match; any other name (or none) gets Default Dark's row.
    static const ThemeInfo& Find(const QString& displayName);
    static bool Contains(const QString& displayName);
};

// What a theme switch needs of the running application.
class IThemeApplication {
public:
    virtual ~IThemeApplication() = default;

    // The application resources: every window and view model reads the theme keys here.
    virtual ThemeResources& Resources() = 0;
    virtual void SetRequestedThemeVariant(ThemeVariant variant) = 0;
    // State of the application's main window; none when there is no main window.
    virtual std::optional<WindowState> MainWindowState() const = 0;
    // Address the theme file names are appended to.
    virtual QString ThemeBaseAddress() const { return QStringLiteral("qrc:/Themes/"); }
};

class IThemeService {
public:
    virtual ~IThemeService() = default;
    virtual void ApplyTheme(const QString& themeName, IThemeApplication* application, OutputLook* look) = 0;
};

// Holds no state. The dashboard's look of the open show takes the theme's layout, and announces the
// theme's backlight to the analog meters while the application has a main window.
class ThemeService final : public IThemeService {
public:
    void ApplyTheme(const QString& themeName, IThemeApplication* application, OutputLook* look) override
    {
        Apply(themeName, application, look);
    }

    // The class-level switch that the interface forwards to.
    static void Apply(const QString& themeName, IThemeApplication* application, OutputLook* look);

    static constexpr double RetroDashboardHeight = 245;
    static constexpr double DashboardHeight = 215;
};

} // namespace kv
