#include "app/CellStyle.h"

#include "viewmodels/SoundButtonViewModel.h"
#include "viewmodels/grid/CellLooks.h"

#include <atomic>

namespace kv {

namespace {
std::atomic<bool> transitionsEnabled{true};

Argb ArgbOf(const QVariant& value)
{
    if (value.metaType() == QMetaType::fromType<QColor>()) {
        const QColor c = value.value<QColor>();
        return c.isValid() ? Argb(c.rgba()) : std::nullopt;
    }
    if (value.metaType() == QMetaType::fromType<QString>()) return ParseColorText(value.toString());
    return std::nullopt;
}

QColor ToColor(Argb argb) { return argb ? QColor::fromRgba(*argb) : QColor(); }
} // namespace

CellStyle::CellStyle(QObject* parent) : QObject(parent) { Update(); }

void CellStyle::SetTransitionsEnabled(bool enabled) { transitionsEnabled = enabled; }

QObject* CellStyle::Button() const { return button_.data(); }

void CellStyle::SetButton(QObject* button)
{
    auto* typed = qobject_cast<SoundButtonViewModel*>(button);
    if (typed == button_) return;
    disconnect(buttonConnection_);
    button_ = typed;
    if (typed) buttonConnection_ = connect(typed, &ObservableObject::propertyChanged, this, &CellStyle::Update);
    emit inputsChanged();
    Update();
}

void CellStyle::SetTheme(QObject* theme)
{
    auto* typed = qobject_cast<QQmlPropertyMap*>(theme);
    if (typed == theme_) return;
    disconnect(themeConnection_);
    theme_ = typed;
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

double CellStyle::Scale() const { return lifted_ ? kLiftScale : 1.0; }
int CellStyle::Z() const { return lifted_ ? kLiftZ : 0; }
double CellStyle::BadgeTextOpacity() const { return kBadgeTextOpacity; }
int CellStyle::TransitionMs() const { return transitionsEnabled ? kTransitionMs : 0; }

void CellStyle::Update()
{
    const SoundButtonViewModel* b = button_;
    const ColorLookup member = [b](const QString& name) {
        return b ? ParseColorText(b->property(name.toLatin1().constData()).toString()) : std::nullopt;
    };
    const ColorLookup theme = [t = theme_.data()](const QString& key) { return t ? ArgbOf(t->value(key)) : std::nullopt; };
    const bool hasFile = b && b->HasFile();
    const bool playing = b && b->IsPlaying();
    const Argb fallback = ParseColorText(superCell_ ? SoundButtonViewModel::GetDefaultSuperCellColor()
                                                      : SoundButtonViewModel::GetDefaultCellColor());
    const Argb foreground = theme(QStringLiteral("ThemeForegroundBrush"));

    if (superCell_) {
        const SuperCellLook look = ResolveSuperCellLook(hasFile, playing, hovered_, pressed_);
        surface_ = ToColor(ResolveCellColor(look.Surface, member, theme, fallback));
        edge_ = ToColor(ResolveCellColor(look.Edge, member, theme, fallback));
        text_ = ToColor(ResolveCellColor(look.Text, member, theme, foreground));
        edgeWidth_ = 1;
        shadow_.clear();
        lifted_ = false;
        cuedIcon_ = false;
        flatBadges_ = false;
        badgeBackground_ = QColor();
    } else {
        const SoundCellLook look = ResolveSoundCellLook(hasFile, b && b->HasPlayed(), b && b->IsHighlighted(), playing,
                                                        b && b->IsCued(), hovered_, pressed_);
        surface_ = ToColor(ResolveCellColor(look.Surface, member, theme, fallback));
        edge_ = ToColor(ResolveCellColor(look.Edge, member, theme, fallback));
        // The block leaves an empty cell's text alone: the window's text colour.
        text_ = ToColor(look.Text.IsSet() ? ResolveCellColor(look.Text, member, theme, foreground) : foreground);
        edgeWidth_ = look.EdgeWidth;
        shadow_ = look.Shadow;
        lifted_ = look.Lifted;
        cuedIcon_ = look.CuedIcon;
        flatBadges_ = look.FlatBadges;
        badgeBackground_ = ToColor(ResolveCellColor(look.BadgeBackground, member, theme, std::nullopt));
    }
    if (!text_.isValid()) text_ = QColor(Qt::white);
    emit lookChanged();
}

} // namespace kv
