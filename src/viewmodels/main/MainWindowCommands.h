#pragma once
// The main window's handlers for everything that needs a picker, a prompt, a notice or another window:
// the File menu, the theme items, the sound button, page and group menus, the tool-window openers and
// the page drag of sort mode. They work on the view model and reach the window only through the shell,
// so tests drive them without a window.
#include "viewmodels/main/IMainWindowShell.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <QVariant>
#include <QVariantList>

#include <functional>

namespace kv {

class GroupItem;
class ISettingsStore;
class MainWindowViewModel;
class SoundButtonViewModel;

class MainWindowCommands : public QObject {
    Q_OBJECT
    // The group menu's icon items, in menu order: { Icon, HeaderKey } per item.
    Q_PROPERTY(QVariantList GroupIconItems READ GroupIconItems CONSTANT)

public:
    MainWindowCommands(MainWindowViewModel& viewModel, IMainWindowShell& shell, ISettingsStore& settings,
                       QObject* parent = nullptr);

    static QVariantList GroupIconItems();

    // --- File menu ---
    // New and Open replace the show; a changed show is asked about first.
    Q_INVOKABLE void OnNewSetClick();
    Q_INVOKABLE void OnOpenSetClick();
    Q_INVOKABLE void OnSaveSetClick();
    Q_INVOKABLE void OnSaveSetAsClick();
    Q_INVOKABLE void OnExitClick();
    // The save picker; done(true) only when a file was chosen and written.
    void PromptSaveProjectAs(std::function<void(bool saved)> done);

    // --- Themes ---
    // Applies the theme by name and stores that name as the setting "Theme".
    Q_INVOKABLE void SelectTheme(const QString& themeName);

    // --- Sound button menu (the target is the button) ---
    Q_INVOKABLE void OnTimedStartClick(QObject* button);
    Q_INVOKABLE void OnAudioEditorClick(QObject* button);
    Q_INVOKABLE void OnHotkeyAppearanceClick(QObject* button);
    Q_INVOKABLE void OnCutClick(QObject* button);
    Q_INVOKABLE void OnCopyClick(QObject* button);
    Q_INVOKABLE void OnPasteClick(QObject* button);
    Q_INVOKABLE void OnRenameSoundClick(QObject* button);
    Q_INVOKABLE void OnSearchMediaClick(QObject* button);
    Q_INVOKABLE void OnAddSoundClick(QObject* button);
    Q_INVOKABLE void OnQuickPlaylistClick(QObject* button);

    // --- Page menu (the target is the page name); deleting a page that holds sounds asks first ---
    Q_INVOKABLE void OnRenamePageClick(const QVariant& page);
    Q_INVOKABLE void OnDeletePageClick(const QVariant& page);
    Q_INVOKABLE void OnClearPageSoundsClick(const QVariant& page);
    Q_INVOKABLE void OnSortPageSoundsClick(const QVariant& page);

    // --- Group menu (the target is the group) ---
    Q_INVOKABLE void OnSelectIconClick(QObject* group);
    // The icon name is the item's parameter when it is a text, else "".
    Q_INVOKABLE void OnSetIconClick(QObject* group, const QVariant& iconName);
    Q_INVOKABLE void OnResetIconClick(QObject* group);

    // --- Tool windows ---
    Q_INVOKABLE void OnAudioSettingsClick();
    Q_INVOKABLE void OnHotkeysSettingsClick();
    Q_INVOKABLE void OnSyncSettingsClick();
    Q_INVOKABLE void OnWaveformLibraryClick();
    Q_INVOKABLE void OnAboutClick();
    Q_INVOKABLE void OnEqualizerClick();
    // By the name of a DialogWindow value ("AudioSettings", "About", ...): whether its entry is enabled.
    Q_INVOKABLE bool CanOpen(const QString& windowName) const;

    // --- Page drag in sort mode ---
    // A press on a page in sort mode makes it the dragged page; true when a drag is to start.
    Q_INVOKABLE bool OnPagePointerPressed(const QVariant& page);
    // A drag over a page is taken (Move) only when it is a page drag onto another page.
    Q_INVOKABLE bool CanDropPage(const QVariant& target, const QStringList& dragKeys) const;
    // A drop on another page moves the dragged page there; the drag ends either way.
    Q_INVOKABLE void OnPageDrop(const QVariant& target);
    // Every end of a drag, wherever it ends.
    Q_INVOKABLE void OnPageDragEnded();

    // A number box's typed text within the bounds, or NaN (the box then shows its value again).
    Q_INVOKABLE double ParseNumberBox(const QString& text, double minimum, double maximum) const;

    // The save notice for a returned save: success or failure, with the file name alone.
    static ToastRequest SaveNotice(bool saved, const QString& path, bool chinese);
    static ToastRequest OpenFailedNotice(const QString& path, bool chinese);

private:
    // Runs next at once on a clean show; on a changed one after Save (a successful one) or Don't Save.
    void ProceedWhenSaved(std::function<void()> next);
    // Saves to the show's path, else through the save picker; done(true) only after a successful save.
    void Save(std::function<void(bool saved)> done);
    bool SaveWithNotice(const QString& path);
    void Open(DialogWindow window, QObject* target = nullptr);
    bool Chinese() const;
    QString Text(const char* key) const;
    static FilePickerRequest AudioPicker(const QString& title, bool multiple);

    MainWindowViewModel& vm_;
    IMainWindowShell& shell_;
    ISettingsStore& settings_;
};

} // namespace kv
