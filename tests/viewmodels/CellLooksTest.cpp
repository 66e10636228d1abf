// The looks of sound cells and super cells in every state, and how their colour sources resolve.
#include "viewmodels/grid/CellLooks.h"

#include <gtest/gtest.h>

using kv::ColorSource;
using kv::SoundCellLook;

namespace {

// Checks the rules that turn a cell's state into colours, edge, shadow, text and badges, and the
// step that turns a colour source into an actual colour. Tables pair a state with the look
// expected for it, and Check or a loop in the test compares them field by field. Expected colours
// are mostly sources, not values: M names a member of the cell, T a theme key, F a fixed ARGB
// text, and None stands for no colour. Only the last test resolves such sources, through lookups
// of its own.
ColorSource M(const char* name) { return ColorSource::Member(name); }
ColorSource T(const char* key) { return ColorSource::Theme(key); }
ColorSource F(const char* argb) { return ColorSource::Fixed(argb); }
const ColorSource None{};

// Shadows are compared as exact text, so a change of spacing or letter case in the resolver's
// strings fails the rows that use them.
const char* const kRest = "0 1 3 0 #15000000, 0 1 2 0 #0C000000";
const char* const kHover = "0 3 6 0 #20000000, 0 1 3 0 #12000000";
const char* const kPlaying = "0 0 8 0 #3516A34A";
const char* const kPlayingHover = "0 0 10 1 #5022C55E";
const char* const kCued = "0 0 8 0 #35EAB308";
const char* const kCuedHover = "0 0 10 1 #50EAB308";

// The fields stand in the order of ResolveSoundCellLook's parameters, and the tables fill them by
// position. Since they are all bools, reordering them would still compile but quietly change what
// each row means.
struct State {
    bool HasFile = true, HasPlayed = false, IsHighlighted = false, IsPlaying = false, IsCued = false;
    bool Hovered = false, Pressed = false;
};

// One state and the whole look expected for it. In is the input; the fields after it are compared
// with the result.
struct Row {
    const char* Name;
    State In;
    ColorSource Surface, Edge;
    double Width;
    const char* Shadow;
    ColorSource Text;
    bool Lift;
};

// Puts the kind in front of the name, so a theme key and a member of the same name don't compare
// equal, and a failure prints readable text.
std::string Describe(const ColorSource& s) { return std::to_string(int(s.SourceKind)) + ":" + s.Name.toStdString(); }

// Uses EXPECT throughout, so one run reports each field that differs, and the trace names the row.
// Widths may be compared exactly because they are small whole numbers.
void Check(const Row& row)
{
    SCOPED_TRACE(row.Name);
    const State& s = row.In;
    const SoundCellLook look = kv::ResolveSoundCellLook(s.HasFile, s.HasPlayed, s.IsHighlighted, s.IsPlaying, s.IsCued,
                                                        s.Hovered, s.Pressed);
    EXPECT_EQ(Describe(look.Surface), Describe(row.Surface));
    EXPECT_EQ(Describe(look.Edge), Describe(row.Edge));
    EXPECT_EQ(look.EdgeWidth, row.Width);
    EXPECT_EQ(look.Shadow.toStdString(), row.Shadow);
    EXPECT_EQ(Describe(look.Text), Describe(row.Text));
    EXPECT_EQ(look.Lifted, row.Lift);
}

// With no file the other flags are false too; only the pointer varies.
State Empty(bool hovered = false, bool pressed = false) { return {false, false, false, false, false, hovered, pressed}; }
// IsPlaying is fixed to false here, so rows for playing cells spell out all seven flags.
State Loaded(bool played, bool highlighted, bool cued, bool hovered, bool pressed)
{
    return {true, played, highlighted, false, cued, hovered, pressed};
}

} // namespace

// Playing outranks the rest: such a cell looks the same whether or not it is also cued, played or
// highlighted. Below that, highlighting replaces the surface and edge under the pointer, and
// cueing sets the width, the shadow and the edge at rest. Example: cued and highlighted has edge
// #FFEAB308 at rest, but under the pointer takes the highlight's #FFD97706 and keeps the cued
// width of 2.
TEST(SoundCellLook, ResultingLookOfEveryState)
{
    // Played shows in two places: the edge at rest, and the text under the pointer, which stays
    // TextColorHex instead of turning to HoverTextColorHex or PressedTextColorHex. Highlighting
    // holds the text in the same way.
    const Row rows[] = {
        {"empty", Empty(), T("ThemeEmptyCellBackground"), T("ThemeEmptyCellBorder"), 1, "", None, false},
        {"empty, pointer over", Empty(true), T("ThemeEmptyCellHoverBackground"), T("ThemeEmptyCellHoverBorder"), 1, "",
         None, false},
        {"empty, pressed", Empty(true, true), T("ThemeEmptyCellPressedBackground"), T("ThemeEmptyCellHoverBorder"), 1,
         "", None, false},
        {"loaded", Loaded(false, false, false, false, false), M("ColorHex"), T("ThemeBorderBrush"), 1, kRest,
         M("TextColorHex"), false},
        {"loaded, pointer over", Loaded(false, false, false, true, false), M("HoverColorHex"), M("HoverBorderColorHex"),
         1, kHover, M("HoverTextColorHex"), true},
        {"loaded, pressed", Loaded(false, false, false, true, true), M("PressedColorHex"), M("PressedBorderColorHex"), 1,
         kHover, M("PressedTextColorHex"), true},
        {"played", Loaded(true, false, false, false, false), M("ColorHex"), T("ThemePlayedCellBorder"), 1, kRest,
         M("TextColorHex"), false},
        {"played, pointer over", Loaded(true, false, false, true, false), M("HoverColorHex"), M("HoverBorderColorHex"), 1,
         kHover, M("TextColorHex"), true},
        {"played, pressed", Loaded(true, false, false, true, true), M("PressedColorHex"), M("PressedBorderColorHex"), 1,
         kHover, M("TextColorHex"), true},
        {"highlighted", Loaded(false, true, false, false, false), M("ColorHex"), F("#FFD97706"), 1, kRest,
         M("TextColorHex"), false},
        {"highlighted and played", Loaded(true, true, false, false, false), M("ColorHex"), F("#FFD97706"), 1, kRest,
         M("TextColorHex"), false},
        {"highlighted, pointer over", Loaded(false, true, false, true, false), F("#FFFCD34D"), F("#FFD97706"), 1, kHover,
         M("TextColorHex"), true},
        {"highlighted, pressed", Loaded(true, true, false, true, true), F("#FFF59E0B"), F("#FFB45309"), 1, kHover,
         M("TextColorHex"), true},
        {"cued", Loaded(false, false, true, false, false), M("ColorHex"), F("#FFEAB308"), 2, kCued, M("TextColorHex"),
         false},
        {"cued and played", Loaded(true, false, true, false, false), M("ColorHex"), F("#FFEAB308"), 2, kCued,
         M("TextColorHex"), false},
        {"cued and highlighted", Loaded(false, true, true, false, false), M("ColorHex"), F("#FFEAB308"), 2, kCued,
         M("TextColorHex"), false},
        {"cued, pointer over: the uncued hover edge, not yellow", Loaded(false, false, true, true, false),
         M("HoverColorHex"), M("HoverBorderColorHex"), 2, kCuedHover, M("HoverTextColorHex"), true},
        {"cued and highlighted, pointer over", Loaded(false, true, true, true, false), F("#FFFCD34D"), F("#FFD97706"), 2,
         kCuedHover, M("TextColorHex"), true},
        {"cued, pressed", Loaded(false, false, true, true, true), M("PressedColorHex"), M("PressedBorderColorHex"), 2,
         kCuedHover, M("PressedTextColorHex"), true},
        {"playing", {true, false, false, true, false, false, false}, F("#FF16A34A"), F("#FF15803D"), 1, kPlaying,
         F("#FFFFFFFF"), false},
        {"playing, cued, played and highlighted", {true, true, true, true, true, false, false}, F("#FF16A34A"),
         F("#FF15803D"), 1, kPlaying, F("#FFFFFFFF"), false},
        {"playing, pointer over", {true, false, false, true, false, true, false}, F("#FF22C55E"), F("#FF16A34A"), 1,
         kPlayingHover, F("#FFFFFFFF"), true},
        {"playing and cued, pointer over", {true, false, true, true, true, true, false}, F("#FF22C55E"), F("#FF16A34A"),
         1, kPlayingHover, F("#FFFFFFFF"), true},
        {"playing, pressed", {true, false, true, true, false, true, true}, F("#FF14532D"), F("#FF166534"), 1,
         kPlayingHover, F("#FFFFFFFF"), true},
    };
    for (const Row& row : rows) Check(row);
}

// Pressed and hovered act on different parts of the look. Pressed picks the colours, while shadow
// and lift follow the pointer: a playing cell pressed without it has surface #FF14532D but keeps
// the resting shadow kPlaying and isn't lifted.
TEST(SoundCellLook, PressedWithoutThePointerTakesPressedColoursWithoutLift)
{
    const Row rows[] = {
        {"loaded", Loaded(false, false, false, false, true), M("PressedColorHex"), M("PressedBorderColorHex"), 1, kRest,
         M("PressedTextColorHex"), false},
        {"empty", Empty(false, true), T("ThemeEmptyCellPressedBackground"), T("ThemeEmptyCellHoverBorder"), 1, "", None,
         false},
        {"cued", Loaded(false, false, true, false, true), M("PressedColorHex"), M("PressedBorderColorHex"), 2, kCued,
         M("PressedTextColorHex"), false},
        {"playing", {true, false, false, true, false, false, true}, F("#FF14532D"), F("#FF166534"), 1, kPlaying,
         F("#FFFFFFFF"), false},
    };
    for (const Row& row : rows) Check(row);
}

// The cued icon needs a cue on a cell that isn't playing. Badges are flat as soon as the cell has
// a file or plays, so a playing cell without a file counts as filled here; only the plain empty
// cell gets the slightly denser #25000000.
TEST(SoundCellLook, CuedIconAndBadges)
{
    struct Case {
        const char* Name;
        State In;
        bool CuedIcon, Flat;
        const char* Badge;
    } cases[] = {
        {"empty", Empty(), false, false, "#25000000"},
        {"loaded", Loaded(false, false, false, false, false), false, true, "#20000000"},
        {"cued", Loaded(false, false, true, false, false), true, true, "#20000000"},
        {"cued and playing", {true, false, false, true, true, false, false}, false, true, "#20000000"},
        {"playing without a file", {false, false, false, true, false, false, false}, false, true, "#20000000"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        const State& s = c.In;
        const SoundCellLook look =
            kv::ResolveSoundCellLook(s.HasFile, s.HasPlayed, s.IsHighlighted, s.IsPlaying, s.IsCued, s.Hovered, s.Pressed);
        EXPECT_EQ(look.CuedIcon, c.CuedIcon);
        EXPECT_EQ(look.FlatBadges, c.Flat);
        // The expected text is wrapped by F so that the source's kind is checked as well: a badge
        // background must be a fixed colour.
        EXPECT_EQ(Describe(look.BadgeBackground), Describe(F(c.Badge)));
    }
}

// Super cells take only four flags, with no cue, highlight or played state. Pressed counts as
// hovered even without the pointer, as the last row shows. Playing at rest keeps the theme's edge,
// unlike a sound cell, and only the pointer brings the green one.
TEST(SuperCellLook, ResultingLookOfEveryState)
{
    struct Case {
        const char* Name;
        bool HasFile, IsPlaying, Hovered, Pressed;
        ColorSource Surface, Edge, Text;
    } cases[] = {
        {"empty", false, false, false, false, T("ThemeSuperCellBackgroundBrush"), T("ThemeBorderBrush"),
         T("ThemeForegroundBrush")},
        {"empty, pointer over", false, false, true, false, T("ThemeControlHoverBrush"), T("ThemeBorderBrush"),
         T("ThemeForegroundBrush")},
        {"loaded", true, false, false, false, M("ColorHex"), T("ThemeBorderBrush"), M("TextColorHex")},
        {"loaded, pointer over: red whatever its colour", true, false, true, false, F("#FFEF4444"), F("#FFCC3333"),
         F("#FFFFFFFF")},
        {"playing keeps the theme edge", true, true, false, false, F("#FF16A34A"), T("ThemeBorderBrush"), F("#FFFFFFFF")},
        {"playing, pointer over", true, true, true, false, F("#FF22C55E"), F("#FF16A34A"), F("#FFFFFFFF")},
        {"loaded, pressed looks as hovered", true, false, true, true, F("#FFEF4444"), F("#FFCC3333"), F("#FFFFFFFF")},
        {"empty, pressed looks as hovered", false, false, false, true, T("ThemeControlHoverBrush"), T("ThemeBorderBrush"),
         T("ThemeForegroundBrush")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        const kv::SuperCellLook look = kv::ResolveSuperCellLook(c.HasFile, c.IsPlaying, c.Hovered, c.Pressed);
        EXPECT_EQ(Describe(look.Surface), Describe(c.Surface));
        EXPECT_EQ(Describe(look.Edge), Describe(c.Edge));
        EXPECT_EQ(Describe(look.Text), Describe(c.Text));
    }
}

// Follows a source to its colour. A member or theme source goes through its lookup, a fixed one is
// parsed directly, and the fallback steps in when that yields nothing.
TEST(CellColor, SourcesResolveAndUnreadableColoursFallBack)
{
    // Gives one readable colour and two kinds of unreadable one: "#GG0000" has the right length
    // but no hex digits, and "red" is a colour name, which the parser doesn't accept.
    const kv::ColorLookup member = [](const QString& name) -> kv::Argb {
        if (name == QLatin1String("ColorHex")) return kv::ParseColorText(QStringLiteral("#3B82F6"));
        if (name == QLatin1String("HoverColorHex")) return kv::ParseColorText(QStringLiteral("#GG0000"));
        return kv::ParseColorText(QStringLiteral("red"));
    };
    // Knows a single key, so any other stands for a brush the theme lacks.
    const kv::ColorLookup theme = [](const QString& key) -> kv::Argb {
        if (key == QLatin1String("ThemeBorderBrush")) return 0xFF27272Au;
        return std::nullopt;
    };
    const kv::Argb fallback = 0xFFE2E8F0u;
    // Six digits carry no alpha and come out opaque: "#3B82F6" gives 0xFF3B82F6. Eight digits keep
    // theirs, as "#80FFFFFF" does below.
    EXPECT_EQ(kv::ResolveCellColor(M("ColorHex"), member, theme, fallback), 0xFF3B82F6u);
    EXPECT_EQ(kv::ResolveCellColor(M("HoverColorHex"), member, theme, fallback), fallback);
    EXPECT_EQ(kv::ResolveCellColor(M("TextColorHex"), member, theme, fallback), fallback);
    EXPECT_EQ(kv::ResolveCellColor(T("ThemeBorderBrush"), member, theme, fallback), 0xFF27272Au);
    EXPECT_EQ(kv::ResolveCellColor(T("ThemeMissing"), member, theme, fallback), fallback);
    EXPECT_EQ(kv::ResolveCellColor(F("#80FFFFFF"), member, theme, fallback), 0x80FFFFFFu);
    // No source is not the same as an unreadable one: the result stays empty although a fallback
    // is given, so a caller can tell "no colour" from "bad colour".
    EXPECT_EQ(kv::ResolveCellColor(None, member, theme, fallback), std::nullopt);

    // Blanks around the text are dropped and lower-case digits are accepted.
    EXPECT_EQ(kv::ParseColorText(QStringLiteral(" #abcdef ")), 0xFFABCDEFu);
    // Several of these have the right length and fail on one character: a blank inside, a sign
    // that a lenient number parser would take, and a letter outside ASCII. The others lack the "#"
    // or have a wrong count of digits, such as 5 or 7.
    for (const char* bad : {"", "#", "#12345", "#1234567", "#12 456", "#+12345", "ABCDEF", "#ÄBCDEF"})
        EXPECT_EQ(kv::ParseColorText(QString::fromUtf8(bad)), std::nullopt) << bad;
}
