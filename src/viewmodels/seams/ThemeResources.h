#pragma once
// Read access to the active theme's resources (the application-wide dictionary the theme
// switch fills). Without an installed dictionary there is no application: every lookup misses.
#include <QString>

#include <cstdint>
#include <optional>

namespace kv {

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

} // namespace kv
