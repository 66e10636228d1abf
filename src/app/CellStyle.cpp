/*
 * Computes how a grid cell looks from five inputs: button, theme, hover, press and cell kind. Each
 * input setter drops an unchanged value, stores a new one, emits inputsChanged and runs Update();
 * signals from the button and the theme lead there too. Update() first copies the button's state,
 * then asks a look resolver for colour sources, resolves them to colours and stores the results
 * through Assign, which signals real differences alone. Recomputing everything is therefore cheap
 * for the QML bindings.
 */
#include "app/CellStyle.h"

#include "app/ThemeObject.h"
#include "viewmodels/grid/CellLooks.h"
#include "viewmodels/grid/SoundButtonViewModel.h"

#include <atomic>

namespace kv {

namespace {
// Shared by all cells of the process.
std::atomic<bool> transitionsEnabled{true};

// Accepts a QColor or a colour text; a variant of another type, such as a gradient, counts as no
// colour.
Argb ArgbOf(const QVariant& value)
{
    if (value.metaType() == QMetaType::fromType<QColor>()) {
        const QColor c = value.value<QColor>();
        return c.isValid() ? Argb(c.rgba()) : std::nullopt;
    }
    if (value.metaType() == QMetaType::fromType<QString>()) return ParseColorText(value.toString());
    return std::nullopt;
}

// No colour becomes an invalid QColor, which Update() can tell from a transparent one.
QColor ToColor(Argb argb) { return argb ? QColor::fromRgba(*argb) : QColor(); }
} // namespace

CellStyle::CellStyle(QObject* parent) : QObject(parent) { Update(); }

// Emits nothing, and transitionMs is a CONSTANT property, so bindings that were already evaluated
// keep their old length. Call it before the cells are created.
void CellStyle::SetTransitionsEnabled(bool enabled) { transitionsEnabled = enabled; }

QObject* CellStyle::Button() const { return button_.data(); }

void CellStyle::SetButton(QObject* button)
{
    // An object of another type casts to null and so clears the button.
    auto* typed = qobject_cast<SoundButtonViewModel*>(button);
    if (typed == button_) return;
    // Without this the former button would go on triggering updates of a cell that no longer shows
    // it. On the first call the connection is empty and disconnect does nothing.
    disconnect(buttonConnection_);
    button_ = typed;
    if (typed) buttonConnection_ = connect(typed, &ObservableObject::propertyChanged, this, &CellStyle::ButtonChanged);
    emit inputsChanged();
    Update();
}

void CellStyle::SetTheme(QObject* theme)
{
    auto* typed = qobject_cast<QQmlPropertyMap*>(theme);
    if (typed == theme_) return;
    disconnect(themeConnection_);
    theme_ = typed;
    // valueChanged passes a key and a value, which the slot ignores: a change of one theme key
    // recomputes the whole look.
    if (typed) themeConnection_ = connect(typed, &QQmlPropertyMap::valueChanged, this, &CellStyle::Update);
    emit inputsChanged();
    Update();
}

void CellStyle::SetHovered(bool value)
{
    if (value == hovered_) return;
    hovered_ = value;
    emit inputsChanged();
    Update();
}

void CellStyle::SetPressed(bool value)
{
    if (value == pressed_) return;
    pressed_ = value;
    emit inputsChanged();
    Update();
}

void CellStyle::SetSuperCell(bool value)
{
    if (value == superCell_) return;
    superCell_ = value;
    emit inputsChanged();
    Update();
}

// Scale and Z are derived from lifted_ and share its liftedChanged signal, so a new value that
// depends on anything else would need its own.
double CellStyle::Scale() const { return lifted_ ? kLiftScale : 1.0; }
int CellStyle::Z() const { return lifted_ ? kLiftZ : 0; }
double CellStyle::BadgeTextOpacity() const { return kBadgeTextOpacity; }
int CellStyle::TransitionMs() const { return transitionsEnabled ? kTransitionMs : 0; }

void CellStyle::ButtonChanged(const QString& propertyName)
{
    // The progress moves on every tick of a playing cue; no cell shows it.
    if (propertyName == QLatin1String("PlayProgress")) return;
    Update();
}

namespace {
// Stores before it emits, so a handler that reads the getter sees the new value. Fields assigned
// later in the same pass still hold their old values at that moment, so a handler should not
// combine several of them.
template <class T, class Signal>
void Assign(CellStyle* style, T& field, const T& value, Signal changed)
{
    if (field == value) return;
    field = value;
    emit(style->*changed)();
}
} // namespace

void CellStyle::UpdateFace()
{
    const SoundButtonViewModel* b = button_;
    // Without a button each field falls back to false, 0 or an empty text.
    Assign(this, hasFile_, b && b->HasFile(), &CellStyle::hasFileChanged);
    Assign(this, displayIndex_, b ? b->DisplayIndex() : 0, &CellStyle::displayIndexChanged);
    Assign(this, title_, b ? b->DisplayTitle() : QString(), &CellStyle::titleChanged);
    Assign(this, durationText_, b ? b->DurationText() : QString(), &CellStyle::durationTextChanged);
    Assign(this, hotkey_, b ? b->Hotkey() : QString(), &CellStyle::hotkeyChanged);
    // Skipped for an empty hotkey: going from "F1" to "" clears hotkey_ but leaves hotkeyLabel_ at
    // "F1".
    if (!hotkey_.isEmpty()) Assign(this, hotkeyLabel_, hotkey_, &CellStyle::hotkeyLabelChanged);
    Assign(this, locked_, b && b->IsLocked(), &CellStyle::lockedChanged);
    Assign(this, playing_, b && b->IsPlaying(), &CellStyle::playingChanged);
    Assign(this, played_, b && b->HasPlayed(), &CellStyle::playedChanged);
    Assign(this, looping_, b && b->IsLoop(), &CellStyle::loopingChanged);
    Assign(this, inPlaylist_, b && b->IsSelectedForPlaylist(), &CellStyle::inPlaylistChanged);
}

void CellStyle::Update()
{
    UpdateFace();
    const SoundButtonViewModel* b = button_;
    // Looks up a colour by property name on the button, so the names used by the looks must match
    // its Qt properties. These lookups capture raw pointers and are meant for this call alone.
    const ColorLookup member = [b](const QString& name) {
        return b ? ParseColorText(b->property(name.toLatin1().constData()).toString()) : std::nullopt;
    };
    const ColorLookup theme = [t = theme_.data()](const QString& key) { return t ? ArgbOf(t->value(key)) : std::nullopt; };
    const bool hasFile = b && b->HasFile();
    const bool playing = b && b->IsPlaying();
    // The default colours come from the resources behind the theme the cell is given.
    const auto* themeObject = qobject_cast<const ThemeObject*>(theme_.data());
    // Stays null when the theme is a plain property map or missing; the default colour functions
    // are then called with null.
    const ThemeResources* resources = themeObject ? &themeObject->Resources() : nullptr;
    const Argb fallback = ParseColorText(superCell_ ? SoundButtonViewModel::DefaultSuperCellColorIn(resources)
                                                      : SoundButtonViewModel::DefaultCellColorIn(resources));
    const Argb foreground = theme(QStringLiteral("ThemeForegroundBrush"));

    QColor surface, edge, text, badgeBackground;
    // These starting values are what a super cell ends up with: its branch sets just surface, edge
    // and text, leaving width 1, no shadow, no lift and an invalid badge colour.
    double edgeWidth = 1;
    QString shadow;
    bool lifted = false, cuedIcon = false, flatBadges = false;
    if (superCell_) {
        const SuperCellLook look = ResolveSuperCellLook(hasFile, playing, hovered_, pressed_);
        surface = ToColor(ResolveCellColor(look.Surface, member, theme, fallback));
        edge = ToColor(ResolveCellColor(look.Edge, member, theme, fallback));
        text = ToColor(ResolveCellColor(look.Text, member, theme, foreground));
    } else {
        const SoundCellLook look = ResolveSoundCellLook(hasFile, b && b->HasPlayed(), b && b->IsHighlighted(), playing,
                                                        b && b->IsCued(), hovered_, pressed_);
        surface = ToColor(ResolveCellColor(look.Surface, member, theme, fallback));
        edge = ToColor(ResolveCellColor(look.Edge, member, theme, fallback));
        // The block leaves an empty cell's text alone: the window's text colour.
        text = ToColor(look.Text.IsSet() ? ResolveCellColor(look.Text, member, theme, foreground) : foreground);
        edgeWidth = look.EdgeWidth;
        shadow = look.Shadow;
        lifted = look.Lifted;
        cuedIcon = look.CuedIcon;
        flatBadges = look.FlatBadges;
        // Passes no fallback, so a badge colour that cannot be resolved stays invalid instead of
        // taking the cell's default.
        badgeBackground = ToColor(ResolveCellColor(look.BadgeBackground, member, theme, std::nullopt));
    }
    // Example: without a theme, foreground is empty; a look with no text colour then gives an
    // invalid QColor, and the text turns white.
    if (!text.isValid()) text = QColor(Qt::white);
    // Assigned at the end from locals, so a handler sees final values and none of the steps
    // between.
    Assign(this, surface_, surface, &CellStyle::surfaceChanged);
    Assign(this, edge_, edge, &CellStyle::edgeChanged);
    Assign(this, edgeWidth_, edgeWidth, &CellStyle::edgeWidthChanged);
    Assign(this, shadow_, shadow, &CellStyle::shadowChanged);
    Assign(this, text_, text, &CellStyle::textChanged);
    Assign(this, lifted_, lifted, &CellStyle::liftedChanged);
    Assign(this, cuedIcon_, cuedIcon, &CellStyle::cuedIconChanged);
    Assign(this, badgeBackground_, badgeBackground, &CellStyle::badgeBackgroundChanged);
    Assign(this, flatBadges_, flatBadges, &CellStyle::flatBadgesChanged);
}

} // namespace kv
