/*
 * Records key combinations for the rows of a shortcut list. A click on a row stores it in
 * currentlyRecordingItem_ and shows the recording text as its key. The event filter on the window
 * then sends key presses to OnKeyDown, which ends the recording with a combination or with
 * Unbound, or goes on waiting. At most one row waits at a time. Save writes the mappings and
 * closes; Cancel closes without writing.
 */
#include "app/HotkeysWindow.h"

#include "core/localisation/LocalizationService.h"
#include "viewmodels/main/KeyNames.h"
#include "viewmodels/tools/hotkeys/HotkeysViewModel.h"

#include <QKeyEvent>

namespace kv {

HotkeysWindow::HotkeysWindow(QQmlEngine& engine, LocalizationService& localization, ISettingsStore& settings,
                             const ToolWindowOptions& options)
    : ToolWindow(engine, QStringLiteral("dialogs/HotkeysWindow.qml"),
                 std::make_unique<HotkeysViewModel>(localization, settings), options),
      loc_(localization)
{
    Load();
    // Qt delivers key events to the window, which passes them to the focused item, so a filter
    // here sees them first.
    if (Window()) Window()->installEventFilter(this);
}

HotkeysViewModel* HotkeysWindow::Model() const { return static_cast<HotkeysViewModel*>(ViewModel()); }

// Doubles as the mark of a waiting row: a row's Key is compared with this text to tell whether it
// still waits.
QString HotkeysWindow::RecordingText() const { return QString::fromStdString(loc_.Item("hotkey_recording")); }

void HotkeysWindow::OnBindKeyClick(QObject* row)
{
    auto* item = qobject_cast<HotkeyMappingItem*>(row);
    if (!item) return;
    // A row left waiting is unbound; its former combination is not brought back.
    if (currentlyRecordingItem_ && currentlyRecordingItem_ != item && currentlyRecordingItem_->Key() == RecordingText())
        currentlyRecordingItem_->SetKey(QString::fromLatin1(HotkeysViewModel::Unbound));
    // A second click on the waiting row skips the unbinding above and simply goes on waiting.
    currentlyRecordingItem_ = item;
    item->SetKey(RecordingText());
}

void HotkeysWindow::OnClearKeyClick(QObject* row)
{
    auto* item = qobject_cast<HotkeyMappingItem*>(row);
    if (!item) return;
    item->SetKey(QString::fromLatin1(HotkeysViewModel::Unbound));
    // Without this the next key press would bind the row that was just cleared.
    if (item == currentlyRecordingItem_) currentlyRecordingItem_ = nullptr;
}

bool HotkeysWindow::OnKeyDown(const KeyPress& key)
{
    // The QPointer reads null once the row object is destroyed, which also ends the recording.
    HotkeyMappingItem* item = currentlyRecordingItem_;
    if (!item) return false;
    if (key.Key == Qt::Key_Escape) {
        item->SetKey(QString::fromLatin1(HotkeysViewModel::Unbound));
        currentlyRecordingItem_ = nullptr;
        return true;
    }
    // Modifiers held alone: the main key is still to come.
    if (KeyNames::IsModifierKey(key.Key)) return true;
    const QString text = KeyNames::CombinationText(key.Key, key.Modifiers, key.NativeVirtualKey);
    // A key that yields no text is taken, but the row goes on waiting.
    if (text.isEmpty()) return true;
    item->SetKey(text);
    currentlyRecordingItem_ = nullptr;
    return true;
}

void HotkeysWindow::OnSaveClick()
{
    // A row still waiting is saved unbound: the waiting text matches no key and would read as
    // still waiting the next time.
    if (currentlyRecordingItem_ && currentlyRecordingItem_->Key() == RecordingText())
        currentlyRecordingItem_->SetKey(QString::fromLatin1(HotkeysViewModel::Unbound));
    currentlyRecordingItem_ = nullptr;
    if (HotkeysViewModel* vm = Model()) vm->SaveMappings();
    Close();
}

void HotkeysWindow::OnCancelClick() { Close(); }

bool HotkeysWindow::eventFilter(QObject* watched, QEvent* event)
{
    if (watched != Window() || !currentlyRecordingItem_) return false;
    if (event->type() == QEvent::KeyPress) {
        auto* e = static_cast<QKeyEvent*>(event);
        OnKeyDown({e->key(), e->modifiers(), e->nativeVirtualKey(), e->isAutoRepeat()});
        event->accept();
        return true;
    }
    if (event->type() == QEvent::KeyRelease) {
        event->accept();
        return true;
    }
    return false;
}

} // namespace kv
