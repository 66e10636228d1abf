#pragma once
// The looks of sound cells and super cells in every state, as sources of colour (a member of the
// cell's button, a theme key or a fixed colour), and the step that turns those sources into colours.
// The precedence of the cell styles lives only here.
#include <QString>

#include <cstdint>
#include <functional>
#include <optional>

namespace kv {

struct ColorSource {
    enum class Kind { None, Member, Theme, Fixed };
    Kind SourceKind = Kind::None;
    // Member name ("HoverColorHex"), theme key ("ThemeBorderBrush") or colour text ("#FFD97706").
    QString Name;

    static ColorSource Member(const char* name) { return {Kind::Member, QString::fromLatin1(name)}; }
    static ColorSource Theme(const char* key) { return {Kind::Theme, QString::fromLatin1(key)}; }
    static ColorSource Fixed(const char* argb) { return {Kind::Fixed, QString::fromLatin1(argb)}; }
    bool IsSet() const { return SourceKind != Kind::None; }
    bool operator==(const ColorSource&) const = default;
};

struct SoundCellLook {
    ColorSource Surface;
    ColorSource Edge;
    double EdgeWidth = 1;
    QString Shadow; // box-shadow list; empty: none
    ColorSource Text; // none for empty cells: the cell keeps its default text colour
    bool Lifted = false; // scale 1.015 and z 10
    bool CuedIcon = false;
    ColorSource BadgeBackground;
    // Loaded or playing cells: badges without edge or shadow.
    bool FlatBadges = false;
};

// The look of a sound cell from its state and the pointer. Pressed counts with or without the pointer
// over the cell; only the pointer over it lifts it.
SoundCellLook ResolveSoundCellLook(bool hasFile, bool hasPlayed, bool isHighlighted, bool isPlaying, bool isCued,
                                   bool hovered, bool pressed);

struct SuperCellLook {
    ColorSource Surface;
    ColorSource Edge;
    ColorSource Text;
};

// A super cell has no pressed look of its own: pressed looks as hovered.
SuperCellLook ResolveSuperCellLook(bool hasFile, bool isPlaying, bool hovered, bool pressed);

inline constexpr double kLiftScale = 1.015;
inline constexpr int kLiftZ = 10;
inline constexpr double kBadgeTextOpacity = 0.75;

// A colour as 0xAARRGGBB; none when missing or unreadable.
using Argb = std::optional<std::uint32_t>;

// Resolves a source: a member through `member`, a theme key through `theme` (none when the key is
// missing or not a colour). A colour that cannot be parsed, or is missing, gives `fallback`; a source
// that is not set gives none.
using ColorLookup = std::function<Argb(const QString&)>;
Argb ResolveCellColor(const ColorSource& source, const ColorLookup& member, const ColorLookup& theme, Argb fallback);

// "#RRGGBB" or "#AARRGGBB"; anything else gives none.
Argb ParseColorText(const QString& text);

} // namespace kv
