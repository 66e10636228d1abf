#pragma once
// Theme switching: the ten themes, the dashboard layout and base variant that go with each, and the copy
// of a theme's entries into the application resources.
#include "viewmodels/themes/ThemeResources.h"

#include <QList>
#include <QObject>
#include <QString>
#include <optional>

namespace kv {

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
    // Sets IsBacklightOn of every analog VU meter in the main window; nothing without one.
    virtual void ResetMainWindowVuBacklights(bool on) = 0;
    // Address the theme file names are appended to.
    virtual QString ThemeBaseAddress() const { return QStringLiteral("qrc:/Themes/"); }

    // The running application, or none (set by the application itself).
    static IThemeApplication* Current();
    static void SetCurrent(IThemeApplication* application);
};

class IThemeService {
public:
    virtual ~IThemeService() = default;
    virtual void ApplyTheme(const QString& themeName, IThemeApplication* application, QObject* viewModel) = 0;
};

// Holds no state. The view model is reached through its properties IsRetroSkin, TopDashboardHeight and
// IsVuVisible, so any QObject with those properties can take a theme.
class ThemeService final : public IThemeService {
public:
    void ApplyTheme(const QString& themeName, IThemeApplication* application, QObject* viewModel) override
    {
        Apply(themeName, application, viewModel);
    }

    // The class-level switch that the interface forwards to.
    static void Apply(const QString& themeName, IThemeApplication* application, QObject* viewModel);

    static constexpr double RetroDashboardHeight = 245;
    static constexpr double DashboardHeight = 215;
};

} // namespace kv
