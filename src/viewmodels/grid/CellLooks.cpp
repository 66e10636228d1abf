/*
 * Works out how a cell is drawn from its state flags and the pointer, in the manner of a style
 * sheet. For sound cells, ResolveSoundCellLook turns the flags into bits, walks one ordered style
 * table in which later matches overwrite earlier ones, and merges two layers into the final look.
 * Super cells use a short chain of overrides instead. The looks name colour sources rather than
 * colours; ResolveCellColor turns a source into a number through the lookups it is given, so the
 * style table does not depend on the current theme.
 */
#include "viewmodels/grid/CellLooks.h"

#include <cctype>
#include <optional>
#include <vector>

namespace kv {

namespace {

// Bits that combine into a cell's state. ResolveSoundCellLook sets exactly one of Empty and
// Loaded; the others are added independently.
enum Cls : unsigned { Empty = 1, Loaded = 2, Played = 4, Highlighted = 8, Playing = 16, Cued = 32 };
enum class Pointer { Any, Over, Pressed };
// A style addressed to the template's border wins over the cell's own value while it matches.
enum class Element { Cell, Part };

// A rule with its conditions and the properties it sets. An empty optional means the rule says
// nothing about that property, so the value of an earlier match stays.
struct Style {
    unsigned Required = 0;
    unsigned Excluded = 0;
    Pointer When = Pointer::Any;
    Element Target = Element::Cell;
    std::optional<ColorSource> Background;
    std::optional<ColorSource> Border;
    std::optional<double> Thickness;
    std::optional<QString> Shadow;
    std::optional<ColorSource> Foreground;
    std::optional<bool> Lift;
};

using CS = ColorSource;
const QString kLoadedShadow = QStringLiteral("0 1 3 0 #15000000, 0 1 2 0 #0C000000");
const QString kLoadedHoverShadow = QStringLiteral("0 3 6 0 #20000000, 0 1 3 0 #12000000");
const QString kPlayingShadow = QStringLiteral("0 0 8 0 #3516A34A");
const QString kPlayingHoverShadow = QStringLiteral("0 0 10 1 #5022C55E");
const QString kCuedShadow = QStringLiteral("0 0 8 0 #35EAB308");
const QString kCuedHoverShadow = QStringLiteral("0 0 10 1 #50EAB308");

// The initialiser is positional, so it has to follow the order of the members of Style.
Style S(unsigned req, Pointer when, Element el) { return Style{req, 0, when, el, {}, {}, {}, {}, {}, {}}; }

// The sound-cell styles in their order; for each property the last matching one wins.
const std::vector<Style>& SoundCellStyles()
{
    static const std::vector<Style> styles = [] {
        std::vector<Style> v;
        // Appends one rule; its position in the vector is its precedence, so moving a call can
        // change the look.
        auto add = [&v](unsigned req, Pointer when, Element el, auto&& fill) {
            Style s = S(req, when, el);
            fill(s);
            v.push_back(std::move(s));
        };
        const auto A = Pointer::Any, O = Pointer::Over, P = Pointer::Pressed;
        const auto C = Element::Cell, B = Element::Part;
        // Requires no bits, so it matches every cell and supplies the starting values.
        add(0, A, C, [](Style& s) { s.Thickness = 1; s.Lift = false; });
        add(Empty, A, C, [](Style& s) {
            s.Background = CS::Theme("ThemeEmptyCellBackground");
            s.Border = CS::Theme("ThemeEmptyCellBorder");
            s.Thickness = 1;
        });
        add(Empty, O, B, [](Style& s) {
            s.Background = CS::Theme("ThemeEmptyCellHoverBackground");
            s.Border = CS::Theme("ThemeEmptyCellHoverBorder");
        });
        // Follows the hover rule because both match while the pointer presses over the cell, and
        // the later one must win.
        add(Empty, P, B, [](Style& s) {
            s.Background = CS::Theme("ThemeEmptyCellPressedBackground");
            s.Border = CS::Theme("ThemeEmptyCellHoverBorder");
        });
        add(Loaded, A, C, [](Style& s) {
            s.Background = CS::Member("ColorHex");
            s.Border = CS::Theme("ThemeBorderBrush");
            s.Foreground = CS::Member("TextColorHex");
        });
        // The shadow is not kept per layer, so for it the order alone counts, whatever the target.
        add(Loaded, A, B, [](Style& s) { s.Shadow = kLoadedShadow; });
        add(Loaded, O, C, [](Style& s) { s.Lift = true; });
        add(Loaded, O, B, [](Style& s) {
            s.Shadow = kLoadedHoverShadow;
            s.Background = CS::Member("HoverColorHex");
            s.Border = CS::Member("HoverBorderColorHex");
        });
        add(Loaded, O, C, [](Style& s) { s.Foreground = CS::Member("HoverTextColorHex"); });
        // Sets no shadow, so a cell pressed under the pointer keeps the hover shadow.
        add(Loaded, P, B, [](Style& s) {
            s.Background = CS::Member("PressedColorHex");
            s.Border = CS::Member("PressedBorderColorHex");
        });
        add(Loaded, P, C, [](Style& s) { s.Foreground = CS::Member("PressedTextColorHex"); });
        // Replaces the border of the cell layer only; under the pointer the border from the loaded
        // hover rule still shows, as it belongs to the part layer.
        add(Loaded | Played, A, C, [](Style& s) {
            s.Border = CS::Theme("ThemePlayedCellBorder");
            s.Foreground = CS::Member("TextColorHex");
        });
        // Comes after the played rule, so a cell that is both played and highlighted shows the
        // highlight's border.
        for (unsigned req : {Loaded | Highlighted, Loaded | Played | Highlighted})
            add(req, A, C, [](Style& s) {
                s.Border = CS::Fixed("#FFD97706");
                s.Foreground = CS::Member("TextColorHex");
            });
        for (unsigned req : {Loaded | Highlighted, Loaded | Played | Highlighted}) {
            add(req, O, B, [](Style& s) {
                s.Background = CS::Fixed("#FFFCD34D");
                s.Border = CS::Fixed("#FFD97706");
            });
            // Takes back the hover text colour set by the loaded rule, since the highlight brings
            // its own fixed background.
            add(req, O, C, [](Style& s) { s.Foreground = CS::Member("TextColorHex"); });
        }
        // A loop of its own after the hover loop, so that the pressed colours win while both
        // states hold.
        for (unsigned req : {Loaded | Highlighted, Loaded | Played | Highlighted}) {
            add(req, P, B, [](Style& s) {
                s.Background = CS::Fixed("#FFF59E0B");
                s.Border = CS::Fixed("#FFB45309");
            });
            add(req, P, C, [](Style& s) { s.Foreground = CS::Member("TextColorHex"); });
        }
        // Loaded is not required, so these colours also apply to a playing cell without a file.
        // The cast gives both list elements the same type, which the braced list needs.
        for (unsigned req : {unsigned(Playing), Playing | Highlighted}) {
            add(req, A, C, [](Style& s) {
                s.Background = CS::Fixed("#FF16A34A");
                s.Border = CS::Fixed("#FF15803D");
                s.Foreground = CS::Fixed("#FFFFFFFF");
            });
            add(req, A, B, [](Style& s) { s.Shadow = kPlayingShadow; });
        }
        add(Playing, O, C, [](Style& s) { s.Lift = true; });
        add(Playing, O, B, [](Style& s) {
            s.Shadow = kPlayingHoverShadow;
            s.Background = CS::Fixed("#FF22C55E");
            s.Border = CS::Fixed("#FF16A34A");
        });
        add(Playing, O, C, [](Style& s) { s.Foreground = CS::Fixed("#FFFFFFFF"); });
        add(Playing | Highlighted, O, B, [](Style& s) {
            s.Background = CS::Fixed("#FF22C55E");
            s.Border = CS::Fixed("#FF16A34A");
        });
        add(Playing | Highlighted, O, C, [](Style& s) { s.Foreground = CS::Fixed("#FFFFFFFF"); });
        // Placed after the playing hover rules for the same reason as above: a press under the
        // pointer matches both.
        for (unsigned req : {unsigned(Playing), Playing | Highlighted}) {
            add(req, P, B, [](Style& s) {
                s.Background = CS::Fixed("#FF14532D");
                s.Border = CS::Fixed("#FF166534");
            });
            add(req, P, C, [](Style& s) { s.Foreground = CS::Fixed("#FFFFFFFF"); });
        }
        // The loop at the end sets the exclusion on the last four entries of the vector. The cued
        // calls must therefore stay last, and a change in their number needs the same change
        // there.
        auto cued = [&add](Pointer when, Element el, auto&& fill) {
            add(Loaded | Cued, when, el, fill);
        };
        // Lies in the cell layer: on a hovered cued cell HoverBorderColorHex from the part layer
        // covers this colour, while the width of 2 remains.
        cued(A, C, [](Style& s) {
            s.Border = CS::Fixed("#FFEAB308");
            s.Thickness = 2;
        });
        cued(A, B, [](Style& s) { s.Shadow = kCuedShadow; });
        cued(O, C, [](Style& s) { s.Lift = true; });
        cued(O, B, [](Style& s) { s.Shadow = kCuedHoverShadow; });
        // The cued styles hold only while the cell is not playing.
        for (std::size_t i = v.size() - 4; i < v.size(); ++i) v[i].Excluded = Playing;
        return v;
    }();
    return styles;
}

// The state may carry more bits than the rule requires. A loaded, cued cell has 2 + 32 = 34 and
// matches the cued rules; when it plays, 16 is added, which hits Excluded and drops them.
bool Matches(const Style& s, unsigned classes, bool hovered, bool pressed)
{
    if ((classes & s.Required) != s.Required || (classes & s.Excluded) != 0) return false;
    // Over and Pressed are tested separately, so a rule for each can match in the same pass.
    return s.When == Pointer::Any || (s.When == Pointer::Over && hovered) || (s.When == Pointer::Pressed && pressed);
}

} // namespace

SoundCellLook ResolveSoundCellLook(bool hasFile, bool hasPlayed, bool isHighlighted, bool isPlaying, bool isCued,
                                   bool hovered, bool pressed)
{
    const unsigned classes = (hasFile ? Loaded : Empty) | (hasPlayed ? Played : 0u) | (isHighlighted ? Highlighted : 0u)
                             | (isPlaying ? Playing : 0u) | (isCued ? Cued : 0u);
    // Background and border are collected once per layer, because a part value must win even over
    // a cell rule that comes later in the table.
    ColorSource cellBackground, cellBorder, partBackground, partBorder, foreground;
    double thickness = 1;
    QString shadow;
    bool lift = false;
    for (const Style& s : SoundCellStyles()) {
        if (!Matches(s, classes, hovered, pressed)) continue;
        const bool part = s.Target == Element::Part;
        // The conditional chooses which variable is assigned, not which value.
        if (s.Background) (part ? partBackground : cellBackground) = *s.Background;
        if (s.Border) (part ? partBorder : cellBorder) = *s.Border;
        if (s.Thickness) thickness = *s.Thickness;
        if (s.Shadow) shadow = *s.Shadow;
        if (s.Foreground) foreground = *s.Foreground;
        if (s.Lift) lift = *s.Lift;
    }
    SoundCellLook look;
    // A loaded cell at rest has no part background and shows ColorHex; hovered, the part layer
    // holds HoverColorHex and that is used.
    look.Surface = partBackground.IsSet() ? partBackground : cellBackground;
    look.Edge = partBorder.IsSet() ? partBorder : cellBorder;
    look.EdgeWidth = thickness;
    look.Shadow = shadow;
    look.Text = foreground;
    look.Lifted = lift;
    look.CuedIcon = isCued && !isPlaying;
    look.FlatBadges = hasFile || isPlaying;
    look.BadgeBackground = CS::Fixed(look.FlatBadges ? "#20000000" : "#25000000");
    return look;
}

// The checks run from weakest to strongest: file, playing, then pointer. Hovering and pressing
// look the same here.
SuperCellLook ResolveSuperCellLook(bool hasFile, bool isPlaying, bool hovered, bool pressed)
{
    const bool over = hovered || pressed;
    SuperCellLook look{CS::Theme("ThemeSuperCellBackgroundBrush"), CS::Theme("ThemeBorderBrush"),
                       CS::Theme("ThemeForegroundBrush")};
    if (hasFile) {
        look.Surface = CS::Member("ColorHex");
        look.Text = CS::Member("TextColorHex");
    }
    if (isPlaying) {
        look.Surface = CS::Fixed("#FF16A34A");
        look.Text = CS::Fixed("#FFFFFFFF");
    }
    // Without a file and without playback the theme's text colour stays, to go with the theme's
    // hover surface.
    if (over && (hasFile || isPlaying)) look.Text = CS::Fixed("#FFFFFFFF");
    if (over) {
        look.Surface = CS::Theme("ThemeControlHoverBrush");
        if (hasFile) {
            look.Surface = CS::Fixed("#FFEF4444");
            look.Edge = CS::Fixed("#FFCC3333");
        }
        // Tested after hasFile, so a cell that has a file and is playing gets the playing colours
        // under the pointer.
        if (isPlaying) {
            look.Surface = CS::Fixed("#FF22C55E");
            look.Edge = CS::Fixed("#FF16A34A");
        }
    }
    return look;
}

// Accepts "#RRGGBB" and "#AARRGGBB", spaces around them allowed. The short form is made opaque:
// "#16A34A" gives 0xFF16A34A.
Argb ParseColorText(const QString& text)
{
    const QString t = text.trimmed();
    if (!t.startsWith(QLatin1Char('#')) || (t.size() != 7 && t.size() != 9)) return std::nullopt;
    for (qsizetype i = 1; i < t.size(); ++i)
        if (!isxdigit(static_cast<unsigned char>(t.at(i).toLatin1())) || t.at(i).unicode() > 0x7F) return std::nullopt;
    // Cannot fail here: the loop has admitted only hex digits, and eight of them fit 32 bits.
    const std::uint32_t value = t.mid(1).toUInt(nullptr, 16);
    return t.size() == 7 ? (0xFF000000u | value) : value;
}

// The fallback covers a missing lookup, a name the lookup does not resolve and a fixed text that
// does not parse. A source of kind None gives no colour at all, even when there is a fallback.
Argb ResolveCellColor(const ColorSource& source, const ColorLookup& member, const ColorLookup& theme, Argb fallback)
{
    Argb colour;
    switch (source.SourceKind) {
    case ColorSource::Kind::None: return std::nullopt;
    case ColorSource::Kind::Member: colour = member ? member(source.Name) : std::nullopt; break;
    case ColorSource::Kind::Theme: colour = theme ? theme(source.Name) : std::nullopt; break;
    case ColorSource::Kind::Fixed: colour = ParseColorText(source.Name); break;
    }
    return colour ? colour : fallback;
}

} // namespace kv
