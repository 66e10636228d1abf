/*
 * Copies three texts from a sound button, lets setters change the copies, and writes them back
 * through the button's own setters in Save. The conflict text is not stored: each read asks the
 * installed callback about the hotkey as edited at that moment.
 */
#include "viewmodels/tools/hotkeyappearance/HotkeyAppearanceViewModel.h"

#include "viewmodels/grid/SoundButtonViewModel.h"

namespace kv {

HotkeyAppearanceViewModel::HotkeyAppearanceViewModel(SoundButtonViewModel& button, QObject* parent)
    : ViewModelBase(parent), button_(&button)
{
    // Assigned directly rather than through the setters, so the starting values raise no change
    // signals.
    m_Title = button.Title();
    m_Hotkey = button.Hotkey();
    m_ColorHex = button.BaseColorHex();
}

void HotkeyAppearanceViewModel::SetTitle(const QString& value) { SetProperty(m_Title, value, {"Title"}); }

void HotkeyAppearanceViewModel::SetHotkey(const QString& value)
{
    SetProperty(m_Hotkey, value, {"Hotkey", "HotkeyConflictText"});
}

void HotkeyAppearanceViewModel::SetConflictOf(ConflictOf conflictOf)
{
    conflictOf_ = std::move(conflictOf);
    // The same key can get another answer from a new callback, so bindings must read the text
    // again.
    RaisePropertyChanged({"HotkeyConflictText"});
}

QString HotkeyAppearanceViewModel::HotkeyConflictText() const { return conflictOf_ ? conflictOf_(m_Hotkey) : QString(); }

void HotkeyAppearanceViewModel::SetColorHex(const QString& value)
{
    SetProperty(m_ColorHex, value, {"ColorHex", "IsColorHexValid"});
}

bool HotkeyAppearanceViewModel::IsColorHexValid() const
{
    return !SoundButtonViewModel::NormalizeColorHex(m_ColorHex).isEmpty();
}

void HotkeyAppearanceViewModel::Save()
{
    // The QPointer is null once the button has been destroyed.
    if (!button_) return;
    button_->SetTitle(m_Title);
    button_->SetHotkey(m_Hotkey);
    const QString color = SoundButtonViewModel::NormalizeColorHex(m_ColorHex);
    if (!color.isEmpty()) button_->SetColorHex(color);
    button_->RefreshDisplay();
}

} // namespace kv
