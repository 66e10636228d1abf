#pragma once
// The editor of one sound button's title, hotkey and colour. The hotkey box takes every key press
// before its own editing and turns it into the key's name; nothing reaches the button before Save.
// UI thread only.
#include "app/ToolWindow.h"
#include "viewmodels/main/MainWindowKeyboard.h"

#include <QPointer>
#include <QQuickItem>
#include <QVariantList>

namespace kv {

class HotkeyAppearanceViewModel;
class SoundButtonViewModel;

class HotkeyAppearanceWindow : public ToolWindow {
    Q_OBJECT
    // The colour swatches in order: {Tag: colour text, NameKey: localisation key, Foreground}.
    Q_PROPERTY(QVariantList Swatches READ Swatches CONSTANT)

public:
    HotkeyAppearanceWindow(QQmlEngine& engine, SoundButtonViewModel& button, const ToolWindowOptions& options);

    HotkeyAppearanceViewModel* Model() const;
    static QVariantList Swatches();

    // A key pressed in the hotkey box; the box never handles it itself.
    void OnHotkeyKeyDown(const KeyPress& key);
    Q_INVOKABLE void OnColorClick(const QVariant& tag);
    Q_INVOKABLE void OnSaveClick();
    Q_INVOKABLE void OnCancelClick();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QPointer<QQuickItem> hotkeyBox_;
};

} // namespace kv
