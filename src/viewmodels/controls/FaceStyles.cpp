/*
 * Works out the colours and opacity of a control face from ordered rule tables, one per family.
 * The tables are built once and shared by all later calls. Resolving walks a family's table from
 * top to bottom, gathers control and presenter values separately, and then merges them part by
 * part. The same tables yield the set of theme keys a family depends on. A colour stays a key
 * until it is turned into ARGB against the theme resources, so a resolved face does not hold the
 * theme's colour values.
 */
#include "viewmodels/controls/FaceStyles.h"

#include <QHash>
#include <array>
#include <vector>

namespace kv {

namespace {

// What a rule requires of the state; an unset condition matches either way.
struct When {
    std::optional<bool> Toggle = {}, Checked = {}, Hovered = {}, Pressed = {}, Duck = {}, Active = {}, Selected = {};
    const char* Accent = nullptr;

    // All conditions must hold together. The accent is compared exactly, so a state without an
    // accent never meets a rule that names one.
    bool Matches(const FaceState& s) const
    {
        auto ok = [](const std::optional<bool>& want, bool have) { return !want || *want == have; };
        return ok(Toggle, s.Toggle) && ok(Checked, s.Checked) && ok(Hovered, s.Hovered) && ok(Pressed, s.Pressed)
            && ok(Duck, s.Duck) && ok(Active, s.Active) && ok(Selected, s.Selected)
            && (!Accent || s.Accent == QLatin1String(Accent));
    }
};

// Names the two layers a rule can write to. Table order decides only within a layer; between
// layers the presenter wins, wherever its rule stands.
enum Level { Control, Presenter };

// An empty part leaves the value of earlier matching rules in place. Fields are filled by position
// in the tables, so their order here must stay in step with the entries.
struct Rule {
    When when;
    Level level;
    std::optional<FaceColor> surface, edge, text;
    std::optional<double> opacity;
};

FaceColor T(const char* key) { return FaceColor::Theme(key); }
FaceColor C(quint32 argb) { return FaceColor::Argb(argb); }
// A set value, unlike none: it replaces an earlier colour of its layer, and in a presenter rule it
// also hides the control's colour.
const FaceColor kTransparent = FaceColor::Argb(0x00FFFFFF);
constexpr std::nullopt_t none = std::nullopt;

// The toolkit's own faces under the pointer and pressed, for states no window rule covers.
std::vector<Rule> ToolkitPresenter()
{
    return {
        {{.Hovered = true}, Presenter, T("ThemeControlHoverBrush"), none, none, none},
        {{.Pressed = true}, Presenter, T("ThemeControlPressedBrush"), none, none, none},
    };
}

// Builds the table of one family. Later entries override earlier ones, so general rules come first
// and combined states last; reordering entries changes the looks. Conditions are not exclusive: a
// checked toggle under the pointer meets the plain, the hovered, the checked and the combined
// rule.
std::vector<Rule> Rules(FaceFamily family)
{
    switch (family) {
    case FaceFamily::ControlButton:
        // The red rules stand after the general ones so that they win. A red button under the
        // pointer gets surface 0xFFDC2626 from its own presenter rule, not the general hover
        // brush. Pressed as well, it gets 0xFF7F1D1D, as that rule comes last.
        return {
            {{}, Control, T("ThemeMenuBackgroundBrush"), T("ThemeBorderBrush"), T("ThemeForegroundBrush"), none},
            {{.Hovered = true}, Presenter, T("ThemeControlHoverBrush"), T("ThemeBorderBrush"), none, none},
            {{.Pressed = true}, Presenter, T("ThemeControlPressedBrush"), none, none, none},
            {{.Toggle = true, .Checked = true}, Presenter, T("ThemeDisplayAccentBrush"), T("ThemeDisplayAccentBrush"), T("ThemeBackgroundBrush"), none},
            {{.Toggle = true, .Checked = true, .Hovered = true}, Presenter, T("ThemeDisplayAccentBrush"), T("ThemeDisplayAccentBrush"), T("ThemeBackgroundBrush"), 0.9},
            {{.Toggle = true, .Checked = true, .Pressed = true}, Presenter, T("ThemeDisplayAccentBrush"), T("ThemeDisplayAccentBrush"), T("ThemeBackgroundBrush"), 0.8},
            {{.Toggle = true, .Checked = true, .Accent = "amber"}, Control, C(0xFFD97706), C(0xFFF59E0B), C(0xFFFFFFFF), none},
            {{.Toggle = false, .Accent = "red"}, Control, C(0xFF991B1B), C(0xFF7F1D1D), C(0xFFFFFFFF), none},
            {{.Toggle = false, .Hovered = true, .Accent = "red"}, Presenter, C(0xFFDC2626), C(0xFF991B1B), C(0xFFFFFFFF), none},
            {{.Toggle = false, .Pressed = true, .Accent = "red"}, Presenter, C(0xFF7F1D1D), C(0xFF450A0A), C(0xFFFFFFFF), none},
        };
    case FaceFamily::GroupToggle: {
        auto rules = ToolkitPresenter();
        // The base goes in front of the toolkit's rules and the checked rules go behind them, so a
        // checked toggle keeps its accent surface when hovered or pressed and changes only in
        // opacity.
        rules.insert(rules.begin(), Rule{{}, Control, T("ThemeMenuBackgroundBrush"), T("ThemeBorderBrush"), T("ThemeForegroundBrush"), none});
        rules.push_back({{.Checked = true}, Presenter, T("ThemeDisplayAccentBrush"), T("ThemeDisplayAccentBrush"), T("ThemeBackgroundBrush"), none});
        rules.push_back({{.Checked = true, .Hovered = true}, Presenter, T("ThemeDisplayAccentBrush"), T("ThemeDisplayAccentBrush"), T("ThemeBackgroundBrush"), 0.9});
        rules.push_back({{.Checked = true, .Pressed = true}, Presenter, T("ThemeDisplayAccentBrush"), T("ThemeDisplayAccentBrush"), T("ThemeBackgroundBrush"), 0.8});
        return rules;
    }
    case FaceFamily::PlainToggle: {
        // Its own surface is transparent; checked, the window's five checked-toggle colours apply.
        auto rules = ToolkitPresenter();
        rules.insert(rules.begin(), Rule{{}, Control, kTransparent, kTransparent, T("ThemeForegroundBrush"), none});
        rules.push_back({{.Checked = true}, Presenter, C(0xFFEA580C), C(0xFFEA580C), C(0xFFFFFFFF), none});
        // Only the surface changes here. Edge and text stay at 0xFFEA580C and 0xFFFFFFFF from the
        // checked rule above.
        rules.push_back({{.Checked = true, .Hovered = true}, Presenter, C(0xFFF59E0B), none, none, none});
        rules.push_back({{.Checked = true, .Pressed = true}, Presenter, C(0xFFB45309), none, none, none});
        return rules;
    }
    case FaceFamily::ParamToggle:
        // All these rules are on the control level, so order alone decides. The checked and duck
        // rules make the surface transparent again, so each needs a hovered rule after it to bring
        // the hover surface back. Checked, hovered and duck together end with the hover surface
        // and the duck text colour.
        return {
            {{}, Control, kTransparent, kTransparent, T("ThemeDisplayParamOffBrush"), none},
            {{.Checked = false}, Control, kTransparent, kTransparent, T("ThemeDisplayParamOffBrush"), none},
            {{.Hovered = true}, Control, T("ThemeControlHoverBrush"), T("ThemeBorderBrush"), T("ThemeForegroundBrush"), none},
            {{.Checked = true}, Control, kTransparent, kTransparent, T("ThemeDisplayParamOnBrush"), none},
            {{.Checked = true, .Hovered = true}, Control, T("ThemeControlHoverBrush"), T("ThemeBorderBrush"), T("ThemeDisplayParamOnBrush"), none},
            {{.Checked = true, .Duck = true}, Control, kTransparent, kTransparent, T("ThemeDisplayParamDuckBrush"), none},
            {{.Checked = true, .Hovered = true, .Duck = true}, Control, T("ThemeControlHoverBrush"), T("ThemeBorderBrush"), T("ThemeDisplayParamDuckBrush"), none},
        };
    case FaceFamily::ParamButton:
        // No rule asks for Pressed, so a press by itself does not change this face.
        return {
            {{}, Control, kTransparent, kTransparent, T("ThemeDisplayParamOffBrush"), none},
            {{.Hovered = true}, Control, T("ThemeControlHoverBrush"), T("ThemeBorderBrush"), T("ThemeDisplayParamOnBrush"), none},
        };
    case FaceFamily::TimerModeButton: {
        auto rules = ToolkitPresenter();
        rules.insert(rules.begin(), Rule{{}, Control, T("ThemeMenuBackgroundBrush"), T("ThemeBorderBrush"), T("ThemeFooterMutedBrush"), none});
        // The edge is left out, so the control's border brush still shows. The rule follows the
        // toolkit's pressed rule, so pressing an active button keeps the accent surface.
        rules.push_back({{.Active = true}, Presenter, T("ThemeDisplayAccentBrush"), none, T("ThemeBackgroundBrush"), none});
        rules.push_back({{.Hovered = true, .Active = true}, Presenter, T("ThemeDisplayAccentBrush"), none, T("ThemeBackgroundBrush"), 0.9});
        return rules;
    }
    case FaceFamily::FlatSwitch:
        // The unconditional presenter rule keeps surface and edge transparent in every state, so
        // only opacity shows the pointer: 0.8 hovered, 0.6 pressed, and 0.6 when both hold.
        return {
            {{}, Control, none, none, T("ThemeForegroundBrush"), none},
            {{}, Presenter, kTransparent, kTransparent, none, none},
            {{.Hovered = true}, Presenter, kTransparent, none, none, 0.8},
            {{.Pressed = true}, Presenter, kTransparent, none, none, 0.6},
        };
    case FaceFamily::ListEntry:
        // Selected stands after Hovered, so a selected entry looks the same under the pointer.
        return {
            {{}, Control, kTransparent, kTransparent, T("ThemeForegroundBrush"), none},
            {{.Hovered = true}, Presenter, T("ThemeControlHoverBrush"), none, none, none},
            {{.Selected = true}, Presenter, T("ThemeDisplayAccentBrush"), none, T("ThemeBackgroundBrush"), none},
        };
    case FaceFamily::MenuItem: {
        auto rules = ToolkitPresenter();
        rules.insert(rules.begin(), Rule{{}, Control, kTransparent, kTransparent, T("ThemeForegroundBrush"), none});
        return rules;
    }
    case FaceFamily::MenuFrame:
        return {{{}, Control, T("ThemeMenuBackgroundBrush"), T("ThemeBorderBrush"), T("ThemeForegroundBrush"), none}};
    case FaceFamily::VolumeThumb:
        // A press returns the surface to its resting brush and marks the thumb by its edge. It
        // comes after Hovered, since both usually hold during a drag.
        return {
            {{}, Control, T("ThemeFaderThumbBackgroundBrush"), T("ThemeFaderThumbBorderBrush"), none, none},
            {{.Hovered = true}, Control, T("ThemeFaderThumbHoverBackgroundBrush"), T("ThemeFaderThumbHoverBorderBrush"), none, none},
            {{.Pressed = true}, Control, T("ThemeFaderThumbBackgroundBrush"), T("ThemeFaderThumbIndicatorBrush"), none, none},
        };
    case FaceFamily::MasterThumb:
        // Fixed colours only, so FaceKeys gives an empty set for this family.
        return {
            {{}, Control, C(0xFFB91C1C), C(0xFF7F1D1D), none, none},
            {{.Hovered = true}, Control, C(0xFFDC2626), C(0xFF991B1B), none, none},
            {{.Pressed = true}, Control, C(0xFF991B1B), C(0xFF7F1D1D), none, none},
        };
    case FaceFamily::FaderTrack:
        return {{{}, Control, T("ThemeFaderTrackBorderBrush"), none, none, none}};
    }
    return {};
}

// Relies on FaderTrack being the last enumerator: its value 12 gives 13 families. A family added
// after it would fall outside the arrays below.
constexpr int kFamilyCount = int(FaceFamily::FaderTrack) + 1;

// The table is built on the first call and lives until the program ends, so the reference may be
// kept. The family is used as an index without a range check.
const std::vector<Rule>& CachedRules(FaceFamily family)
{
    static const auto all = [] {
        std::array<std::vector<Rule>, kFamilyCount> rules;
        for (int i = 0; i < kFamilyCount; ++i) rules[size_t(i)] = Rules(FaceFamily(i));
        return rules;
    }();
    return all[size_t(family)];
}

} // namespace

// The match is exact and case-sensitive; an unknown name gives no family rather than a default
// one.
std::optional<FaceFamily> FaceFamilyFromName(const QString& name)
{
    static const QHash<QString, FaceFamily> names = {
        {QStringLiteral("control-btn"), FaceFamily::ControlButton},
        {QStringLiteral("group-btn"), FaceFamily::GroupToggle},
        {QStringLiteral("plain-toggle"), FaceFamily::PlainToggle},
        {QStringLiteral("param-toggle"), FaceFamily::ParamToggle},
        {QStringLiteral("param-btn"), FaceFamily::ParamButton},
        {QStringLiteral("timer-mode-btn"), FaceFamily::TimerModeButton},
        {QStringLiteral("flat-switch"), FaceFamily::FlatSwitch},
        {QStringLiteral("list-entry"), FaceFamily::ListEntry},
        {QStringLiteral("menu-item"), FaceFamily::MenuItem},
        {QStringLiteral("menu"), FaceFamily::MenuFrame},
        {QStringLiteral("volume-thumb"), FaceFamily::VolumeThumb},
        {QStringLiteral("master-thumb"), FaceFamily::MasterThumb},
        {QStringLiteral("fader-track"), FaceFamily::FaderTrack},
    };
    const auto it = names.constFind(name);
    if (it == names.constEnd()) return std::nullopt;
    return *it;
}

FaceSpec ResolveFace(FaceFamily family, const FaceState& state, const ThemeResources* resources)
{
    // A fixed colour is usable at any time. A theme key fails only when resources are given and
    // lack it.
    auto usable = [resources](const std::optional<FaceColor>& c) {
        return c && (!c->IsTheme() || !resources || resources->Contains(c->Key));
    };
    FaceSpec control, presenter;
    std::optional<double> opacity;
    // For a hovered, unchecked group toggle, the presenter gets only the hover surface, while edge
    // and text come from the control. If the hover key is missing from the resources, the
    // presenter surface stays empty and the control's menu background shows.
    for (const Rule& rule : CachedRules(family)) {
        if (!rule.when.Matches(state)) continue;
        FaceSpec& target = rule.level == Presenter ? presenter : control;
        if (usable(rule.surface)) target.Surface = rule.surface;
        if (usable(rule.edge)) target.Edge = rule.edge;
        if (usable(rule.text)) target.Text = rule.text;
        // Opacity has no layers: the last matching rule that sets one wins, even if its colours
        // were skipped for missing keys.
        if (rule.opacity) opacity = rule.opacity;
    }
    FaceSpec result;
    // Each part falls back by itself, so a presenter rule that sets only the surface does not hide
    // the control's edge or text.
    result.Surface = presenter.Surface ? presenter.Surface : control.Surface;
    result.Edge = presenter.Edge ? presenter.Edge : control.Edge;
    result.Text = presenter.Text ? presenter.Text : control.Text;
    result.Opacity = opacity.value_or(1.0);
    return result;
}

// Gathers keys from all rules whatever the state, so the set also covers looks a control is not
// showing now. Fixed colours add nothing.
const QSet<QString>& FaceKeys(FaceFamily family)
{
    static const auto all = [] {
        std::array<QSet<QString>, kFamilyCount> keys;
        for (int i = 0; i < kFamilyCount; ++i)
            for (const Rule& rule : CachedRules(FaceFamily(i)))
                for (const auto& c : {rule.surface, rule.edge, rule.text})
                    if (c && c->IsTheme()) keys[size_t(i)].insert(c->Key);
        return keys;
    }();
    return all[size_t(family)];
}

quint32 FaceArgb(const std::optional<FaceColor>& color, const ThemeResources& resources)
{
    // The result 0 is fully transparent black. It also stands for a missing key, a gradient
    // without stops and a resource of another kind, so a caller cannot tell these cases apart.
    if (!color) return 0;
    if (!color->IsTheme()) return color->Fixed;
    const auto value = resources.Value(color->Key);
    if (!value) return 0;
    switch (value->Kind) {
    case ThemeKind::SolidColorBrush:
    case ThemeKind::Color: return value->Color;
    case ThemeKind::LinearGradientBrush: return value->Gradient.Stops.isEmpty() ? 0 : value->Gradient.Stops.first().Color;
    default: return 0;
    }
}

} // namespace kv
