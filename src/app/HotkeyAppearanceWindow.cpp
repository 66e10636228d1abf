/*
 * Edits one button's look through a view model created along with the window. The constructor
 * loads the QML, finds the item named HotkeyBox and installs this window as its event filter. Key
 * presses on the box then pass through eventFilter to OnHotkeyKeyDown, which clears the hotkey or
 * sets it to a key name, while swatch clicks set the colour. Save calls the view model's Save and
 * closes; Cancel only closes.
 */
#include "app/HotkeyAppearanceWindow.h"

#include "viewmodels/grid/SoundButtonViewModel.h"
#include "viewmodels/main/KeyNames.h"
#include "viewmodels/tools/hotkeyappearance/HotkeyAppearanceViewModel.h"

#include <QKeyEvent>

namespace kv {

namespace {

struct Swatch {
    const char* tag;
    const char* nameKey;
    const char* foreground;
};

// The texts must stay within Latin-1, because Swatches() decodes them that way. The foregrounds
// put alpha first: #FF18181B is an opaque near-black.
constexpr Swatch kSwatches[] = {
    {"#4F709C", "color_default", "#FFFFFFFF"}, {"#CC3333", "color_red", "#FFFFFFFF"},
    {"#16A34A", "color_green", "#FFFFFFFF"},   {"#D97706", "color_orange", "#FFFFFFFF"},
    {"#FBBF24", "color_yellow", "#FF18181B"},  {"#7C3AED", "color_purple", "#FFFFFFFF"},
    {"#4B5563", "color_gray", "#FFFFFFFF"},
};

} // namespace

HotkeyAppearanceWindow::HotkeyAppearanceWindow(QQmlEngine& engine, SoundButtonViewModel& button,
                                               const ToolWindowOptions& options)
    : ToolWindow(engine, QStringLiteral("dialogs/HotkeyAppearanceWindow.qml"),
                 std::make_unique<HotkeyAppearanceViewModel>(button), options)
{
    Load();
    // Without a window or a HotkeyBox no filter is installed, and key presses are not captured.
    if (Window()) hotkeyBox_ = Window()->findChild<QQuickItem*>(QStringLiteral("HotkeyBox"));
    if (hotkeyBox_) hotkeyBox_->installEventFilter(this);
}

HotkeyAppearanceViewModel* HotkeyAppearanceWindow::Model() const
{
    // Unchecked cast: it relies on the constructor having passed this very type to ToolWindow.
    return static_cast<HotkeyAppearanceViewModel*>(ViewModel());
}

QVariantList HotkeyAppearanceWindow::Swatches()
{
    QVariantList list;
    for (const Swatch& s : kSwatches)
        list.append(QVariantMap{{QStringLiteral("Tag"), QString::fromLatin1(s.tag)},
                                {QStringLiteral("NameKey"), QString::fromLatin1(s.nameKey)},
                                {QStringLiteral("Foreground"), QString::fromLatin1(s.foreground)}});
    return list;
}

void HotkeyAppearanceWindow::OnHotkeyKeyDown(const KeyPress& key)
{
    HotkeyAppearanceViewModel* vm = Model();
    if (!vm) return;
    // These keys clear the hotkey, so none of them can be assigned here, with or without
    // modifiers.
    if (key.Key == Qt::Key_Backspace || key.Key == Qt::Key_Escape || key.Key == Qt::Key_Delete) {
        vm->SetHotkey(QString());
        return;
    }
    // The bare key: a button fires on its key alone. A modifier pressed alone is a key too.
    const QString name = KeyNames::FromQtKey(key.Key, key.Modifiers, key.NativeVirtualKey);
    // A key without a name leaves the former hotkey in place.
    if (!name.isEmpty()) vm->SetHotkey(name);
}

void HotkeyAppearanceWindow::OnColorClick(const QVariant& tag)
{
    // Only a string is accepted; a null or a number coming from QML changes nothing.
    if (HotkeyAppearanceViewModel* vm = Model(); vm && tag.metaType() == QMetaType::fromType<QString>())
        vm->SetColorHex(tag.toString());
}

void HotkeyAppearanceWindow::OnSaveClick()
{
    if (HotkeyAppearanceViewModel* vm = Model()) vm->Save();
    Close();
}

void HotkeyAppearanceWindow::OnCancelClick() { Close(); }

bool HotkeyAppearanceWindow::eventFilter(QObject* watched, QEvent* event)
{
    if (watched != hotkeyBox_) return false;
    switch (event->type()) {
    case QEvent::ShortcutOverride:
        // Claimed so that no window shortcut (Ctrl+V, Ctrl+A...) takes the key from the box.
        event->accept();
        return true;
    case QEvent::KeyPress: {
        auto* e = static_cast<QKeyEvent*>(event);
        OnHotkeyKeyDown({e->key(), e->modifiers(), e->nativeVirtualKey(), e->isAutoRepeat()});
        event->accept();
        return true;
    }
    // Swallowed like the press, so that neither the release nor composed text reaches the box.
    case QEvent::KeyRelease:
    case QEvent::InputMethod:
        event->accept();
        return true;
    default:
        return false;
    }
}

} // namespace kv
