/*
 * Makes existing C++ classes known to the QML type system through small carrier structs that have
 * no data and no behaviour of their own. In each struct, QML_FOREIGN names the class that QML
 * really sees, with its properties, signals and invokable methods, and QML_NAMED_ELEMENT gives the
 * name QML uses for it. The build's meta-object step reads these macros and generates the
 * registration, so no code has to call anything here. A new type needs its header included, a
 * struct with its own name, and an element name not yet taken in the module.
 */
#pragma once
// The C++ types that windows receive from their controllers, named in the module Korvalinde so that
// QML declares what it takes (`required property MainWindowViewModel viewModel`) and the tooling can
// check every binding against it. None is created from QML. A window controller is named
// "<window>Controller", since "<window>" is already the name of its QML file.
#include "app/AboutWindow.h"
#include "app/AudioEditorWindow.h"
#include "app/AudioSettingsWindow.h"
#include "app/EqualizerWindow.h"
#include "app/HotkeyAppearanceWindow.h"
#include "app/HotkeysWindow.h"
#include "app/LibraryManagerWindow.h"
#include "app/MainWindow.h"
#include "app/PromptWindow.h"
#include "app/QmlMainWindowShell.h"
#include "app/SearchWindow.h"
#include "app/SelectIconWindow.h"
#include "app/SyncSettingsWindow.h"
#include "app/UpdateDialog.h"
#include "app/WelcomeWindow.h"
#include "viewmodels/grid/SortDrag.h"
#include "viewmodels/grid/SoundButtonViewModel.h"
#include "viewmodels/main/MainWindowCommands.h"
#include "viewmodels/main/MainWindowViewModel.h"
#include "viewmodels/session/ShowModel.h"
#include "viewmodels/tools/audioeditor/AudioEditorViewModel.h"
#include "viewmodels/tools/audiosettings/AudioSettingsViewModel.h"
#include "viewmodels/tools/equalizer/EqualizerViewModel.h"
#include "viewmodels/tools/hotkeyappearance/HotkeyAppearanceViewModel.h"
#include "viewmodels/tools/hotkeys/HotkeysViewModel.h"
#include "viewmodels/tools/librarymanager/LibraryManagerViewModel.h"
#include "viewmodels/tools/librarymanager/VerificationResultItem.h"
#include "viewmodels/tools/search/SearchWindowViewModel.h"
#include "viewmodels/tools/selecticon/SelectIconViewModel.h"
#include "viewmodels/tools/syncsettings/SyncSettingsViewModel.h"
#include "viewmodels/tools/welcome/WelcomeViewModel.h"

#include <QtQml/qqmlregistration.h>

namespace kv::qmltypes {

// View models and the items of their lists.
struct MainWindowViewModelQmlType {
    // Q_GADGET gives the struct the static meta object in which the QML macros leave their
    // entries; without it the meta-object step would skip the struct and the type would stay
    // unknown to QML. The text in QML_UNCREATABLE is the error shown when a QML file tries to
    // create the element. Using the type for a property, or reading its enums, still works. The
    // same holds for the structs below.
    Q_GADGET
    QML_FOREIGN(kv::MainWindowViewModel)
    QML_NAMED_ELEMENT(MainWindowViewModel)
    QML_UNCREATABLE("Handed to a window by its controller.")
};
struct MainWindowCommandsQmlType {
    Q_GADGET
    QML_FOREIGN(kv::MainWindowCommands)
    QML_NAMED_ELEMENT(MainWindowCommands)
    QML_UNCREATABLE("Handed to a window by its controller.")
};
// The class that QmlMainWindowShell::Open() expects as the target for the audio editor.
struct SoundButtonViewModelQmlType {
    Q_GADGET
    QML_FOREIGN(kv::SoundButtonViewModel)
    QML_NAMED_ELEMENT(SoundButtonViewModel)
    QML_UNCREATABLE("Handed to a window by its controller.")
};
// No header here carries this class's name, so it arrives through one of the other includes. Take
// care when removing an include that seems unused.
struct CueGroupViewModelQmlType {
    Q_GADGET
    QML_FOREIGN(kv::CueGroupViewModel)
    QML_NAMED_ELEMENT(CueGroupViewModel)
    QML_UNCREATABLE("Handed to a window by its controller.")
};
// The icon picker's target: QmlMainWindowShell::Open() casts the object it is given to this class.
struct GroupItemQmlType {
    Q_GADGET
    QML_FOREIGN(kv::GroupItem)
    QML_NAMED_ELEMENT(GroupItem)
    QML_UNCREATABLE("Handed to a window by its controller.")
};
struct AudioEditorViewModelQmlType {
    Q_GADGET
    QML_FOREIGN(kv::AudioEditorViewModel)
    QML_NAMED_ELEMENT(AudioEditorViewModel)
    QML_UNCREATABLE("Handed to a window by its controller.")
};
struct AudioSettingsViewModelQmlType {
    Q_GADGET
    QML_FOREIGN(kv::AudioSettingsViewModel)
    QML_NAMED_ELEMENT(AudioSettingsViewModel)
    QML_UNCREATABLE("Handed to a window by its controller.")
};
// A separate entry from the settings view model: registering a view model does not register the
// classes of the objects it hands out, so a delegate that declares this type needs it named here.
struct AudioDeviceItemQmlType {
    Q_GADGET
    QML_FOREIGN(kv::AudioDeviceItem)
    QML_NAMED_ELEMENT(AudioDeviceItem)
    QML_UNCREATABLE("Handed to a window by its controller.")
};
struct EqualizerViewModelQmlType {
    Q_GADGET
    QML_FOREIGN(kv::EqualizerViewModel)
    QML_NAMED_ELEMENT(EqualizerViewModel)
    QML_UNCREATABLE("Handed to a window by its controller.")
};
struct HotkeyAppearanceViewModelQmlType {
    Q_GADGET
    QML_FOREIGN(kv::HotkeyAppearanceViewModel)
    QML_NAMED_ELEMENT(HotkeyAppearanceViewModel)
    QML_UNCREATABLE("Handed to a window by its controller.")
};
struct HotkeysViewModelQmlType {
    Q_GADGET
    QML_FOREIGN(kv::HotkeysViewModel)
    QML_NAMED_ELEMENT(HotkeysViewModel)
    QML_UNCREATABLE("Handed to a window by its controller.")
};
// The element name is what QML files write in their property declarations. Renaming the C++ class
// only changes the QML_FOREIGN line, while changing the element name breaks the QML that uses it.
struct HotkeyMappingItemQmlType {
    Q_GADGET
    QML_FOREIGN(kv::HotkeyMappingItem)
    QML_NAMED_ELEMENT(HotkeyMappingItem)
    QML_UNCREATABLE("Handed to a window by its controller.")
};
struct LibraryManagerViewModelQmlType {
    Q_GADGET
    QML_FOREIGN(kv::LibraryManagerViewModel)
    QML_NAMED_ELEMENT(LibraryManagerViewModel)
    QML_UNCREATABLE("Handed to a window by its controller.")
};
struct MediaLibraryItemQmlType {
    Q_GADGET
    QML_FOREIGN(kv::MediaLibraryItem)
    QML_NAMED_ELEMENT(MediaLibraryItem)
    QML_UNCREATABLE("Handed to a window by its controller.")
};
struct VerificationResultItemQmlType {
    Q_GADGET
    QML_FOREIGN(kv::VerificationResultItem)
    QML_NAMED_ELEMENT(VerificationResultItem)
    QML_UNCREATABLE("Handed to a window by its controller.")
};
// Already ends in "Controller" in C++, so the element name is the class name and no suffix was
// added.
struct SortDragControllerQmlType {
    Q_GADGET
    QML_FOREIGN(kv::SortDragController)
    QML_NAMED_ELEMENT(SortDragController)
    QML_UNCREATABLE("Handed to a window by its controller.")
};
struct WelcomeViewModelQmlType {
    Q_GADGET
    QML_FOREIGN(kv::WelcomeViewModel)
    QML_NAMED_ELEMENT(WelcomeViewModel)
    QML_UNCREATABLE("Handed to a window by its controller.")
};
struct SearchWindowViewModelQmlType {
    Q_GADGET
    QML_FOREIGN(kv::SearchWindowViewModel)
    QML_NAMED_ELEMENT(SearchWindowViewModel)
    QML_UNCREATABLE("Handed to a window by its controller.")
};
// The row type of the search results. SearchWindow::OnRowDoubleTapped() receives a row as a plain
// QObject and casts it back to this class.
struct SearchResultItemQmlType {
    Q_GADGET
    QML_FOREIGN(kv::SearchResultItem)
    QML_NAMED_ELEMENT(SearchResultItem)
    QML_UNCREATABLE("Handed to a window by its controller.")
};
struct SelectIconViewModelQmlType {
    Q_GADGET
    QML_FOREIGN(kv::SelectIconViewModel)
    QML_NAMED_ELEMENT(SelectIconViewModel)
    QML_UNCREATABLE("Handed to a window by its controller.")
};
struct SyncSettingsViewModelQmlType {
    Q_GADGET
    QML_FOREIGN(kv::SyncSettingsViewModel)
    QML_NAMED_ELEMENT(SyncSettingsViewModel)
    QML_UNCREATABLE("Handed to a window by its controller.")
};
struct IconItemQmlType {
    Q_GADGET
    QML_FOREIGN(kv::IconItem)
    QML_NAMED_ELEMENT(IconItem)
    QML_UNCREATABLE("Handed to a window by its controller.")
};

// Window controllers.
struct MainWindowControllerQmlType {
    // From here on the element name differs from the class name, so a search for the QML name
    // leads to this struct rather than to the class.
    Q_GADGET
    QML_FOREIGN(kv::MainWindow)
    QML_NAMED_ELEMENT(MainWindowController)
    QML_UNCREATABLE("Handed to a window by its controller.")
};
// Not a window, so it keeps a name without "Controller". Registering it lets the tooling check the
// window's handlers for the request signals and its calls to OnPickerAnswered(),
// OnUnsavedAnswered() and OnConfirmAnswered().
struct MainWindowShellQmlType {
    Q_GADGET
    QML_FOREIGN(kv::QmlMainWindowShell)
    QML_NAMED_ELEMENT(MainWindowShell)
    QML_UNCREATABLE("Handed to a window by its controller.")
};
struct AboutWindowControllerQmlType {
    Q_GADGET
    QML_FOREIGN(kv::AboutWindow)
    QML_NAMED_ELEMENT(AboutWindowController)
    QML_UNCREATABLE("Handed to a window by its controller.")
};
struct AudioEditorWindowControllerQmlType {
    Q_GADGET
    QML_FOREIGN(kv::AudioEditorWindow)
    QML_NAMED_ELEMENT(AudioEditorWindowController)
    QML_UNCREATABLE("Handed to a window by its controller.")
};
struct AudioSettingsWindowControllerQmlType {
    Q_GADGET
    QML_FOREIGN(kv::AudioSettingsWindow)
    QML_NAMED_ELEMENT(AudioSettingsWindowController)
    QML_UNCREATABLE("Handed to a window by its controller.")
};
struct EqualizerWindowControllerQmlType {
    Q_GADGET
    QML_FOREIGN(kv::EqualizerWindow)
    QML_NAMED_ELEMENT(EqualizerWindowController)
    QML_UNCREATABLE("Handed to a window by its controller.")
};
struct HotkeyAppearanceWindowControllerQmlType {
    Q_GADGET
    QML_FOREIGN(kv::HotkeyAppearanceWindow)
    QML_NAMED_ELEMENT(HotkeyAppearanceWindowController)
    QML_UNCREATABLE("Handed to a window by its controller.")
};
struct HotkeysWindowControllerQmlType {
    Q_GADGET
    QML_FOREIGN(kv::HotkeysWindow)
    QML_NAMED_ELEMENT(HotkeysWindowController)
    QML_UNCREATABLE("Handed to a window by its controller.")
};
struct LibraryManagerWindowControllerQmlType {
    Q_GADGET
    QML_FOREIGN(kv::LibraryManagerWindow)
    QML_NAMED_ELEMENT(LibraryManagerWindowController)
    QML_UNCREATABLE("Handed to a window by its controller.")
};
// The prompt has no view model in this list: its QML reads the title, prompt line and default text
// from the controller itself, and calls OnOkClick() or OnCancelClick() on it.
struct PromptWindowControllerQmlType {
    Q_GADGET
    QML_FOREIGN(kv::PromptWindow)
    QML_NAMED_ELEMENT(PromptWindowController)
    QML_UNCREATABLE("Handed to a window by its controller.")
};
// Registered beside SearchWindowViewModel because the two have separate roles: the controller
// handles key presses, double taps and closing, and the view model runs the search and owns the
// row commands.
struct SearchWindowControllerQmlType {
    Q_GADGET
    QML_FOREIGN(kv::SearchWindow)
    QML_NAMED_ELEMENT(SearchWindowController)
    QML_UNCREATABLE("Handed to a window by its controller.")
};
struct SelectIconWindowControllerQmlType {
    Q_GADGET
    QML_FOREIGN(kv::SelectIconWindow)
    QML_NAMED_ELEMENT(SelectIconWindowController)
    QML_UNCREATABLE("Handed to a window by its controller.")
};
struct SyncSettingsWindowControllerQmlType {
    Q_GADGET
    QML_FOREIGN(kv::SyncSettingsWindow)
    QML_NAMED_ELEMENT(SyncSettingsWindowController)
    QML_UNCREATABLE("Handed to a window by its controller.")
};
// The suffix goes after the whole class name here too, although that name ends in "Dialog" and not
// "Window".
struct UpdateDialogControllerQmlType {
    Q_GADGET
    QML_FOREIGN(kv::UpdateDialog)
    QML_NAMED_ELEMENT(UpdateDialogController)
    QML_UNCREATABLE("Handed to a window by its controller.")
};
struct WelcomeWindowControllerQmlType {
    Q_GADGET
    QML_FOREIGN(kv::WelcomeWindow)
    QML_NAMED_ELEMENT(WelcomeWindowController)
    QML_UNCREATABLE("Handed to a window by its controller.")
};

} // namespace kv::qmltypes
