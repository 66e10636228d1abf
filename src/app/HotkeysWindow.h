#pragma once
// The global shortcuts window. A click on a row's combination makes that row wait for a key; while
// one waits the window takes every key press and release before its controls, so that a focused
// button neither clicks on Space nor starts waiting again. Each opening reads the stored map
// afresh. UI thread only.
#include "app/ToolWindow.h"
#include "viewmodels/main/MainWindowKeyboard.h"
#include "viewmodels/tools/hotkeys/HotkeysViewModel.h"

#include <QPointer>

namespace kv {

class ISettingsStore;
class LocalizationService;

class HotkeysWindow : public ToolWindow {
    Q_OBJECT

public:
    HotkeysWindow(QQmlEngine& engine, LocalizationService& localization, ISettingsStore& settings,
                  const ToolWindowOptions& options);

    HotkeysViewModel* Model() const;
    HotkeyMappingItem* CurrentlyRecordingItem() const { return currentlyRecordingItem_; }

    Q_INVOKABLE void OnBindKeyClick(QObject* row);
    Q_INVOKABLE void OnClearKeyClick(QObject* row);
    Q_INVOKABLE void OnSaveClick();
    Q_INVOKABLE void OnCancelClick();
    // A key pressed in the window; true when it was taken for the waiting row.
    bool OnKeyDown(const KeyPress& key);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QString RecordingText() const;

    LocalizationService& loc_;
    QPointer<HotkeyMappingItem> currentlyRecordingItem_;
};

} // namespace kv
