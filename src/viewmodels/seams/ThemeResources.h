#pragma once
// The theme as the view models reach it: read access to the active theme's resources (the
// application-wide dictionary the theme switch fills), and the switch itself. Without an installed
// dictionary or switch there is no running application: every lookup misses and no theme applies.
#include <QString>

#include <cstdint>
#include <optional>

namespace kv {

class MainWindowViewModel;

struct ThemeResourceValue {
    enum class Kind { Text, SolidColor, Other };
    Kind kind = Kind::Other;
    QString text;         // Kind::Text
    std::uint32_t argb = 0; // Kind::SolidColor, 0xAARRGGBB

    static ThemeResourceValue Text(QString t) { return {Kind::Text, std::move(t), 0}; }
    static ThemeResourceValue SolidColor(std::uint32_t argb) { return {Kind::SolidColor, {}, argb}; }
    static ThemeResourceValue OtherKind() { return {}; }
};

class IThemeResources {
public:
    virtual ~IThemeResources() = default;
    virtual std::optional<ThemeResourceValue> Find(const QString& key) const = 0;
};

const IThemeResources* ThemeResources();
void InstallThemeResources(const IThemeResources* resources);

// Applies a theme by its display name to the application and to the open show's view model.
class IThemeService {
public:
    virtual ~IThemeService() = default;
    virtual void ApplyTheme(const QString& themeName, MainWindowViewModel& viewModel) = 0;
};

IThemeService* ThemeService();
void InstallThemeService(IThemeService* service);

} // namespace kv
