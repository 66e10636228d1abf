/*
 * Runs the show's main window: creates the QML window over a shared view model, opens the tool
 * windows, passes button clicks and file drops on to the view model, and decides whether the
 * window may close. A show with unsaved changes refuses to close and raises a question; the answer
 * saves or drops the changes, clears the dirty flag and closes again. Layout writes are wrapped in
 * KeepDirtyState so that resizing alone never leads to that question.
 */
#include "app/MainWindow.h"

#include "app/AboutWindow.h"
#include "app/App.h"
#include "app/AudioEditorWindow.h"
#include "app/AudioSettingsWindow.h"
#include "app/EqualizerWindow.h"
#include "app/HotkeyAppearanceWindow.h"
#include "app/HotkeysWindow.h"
#include "app/LayoutChange.h"
#include "app/LibraryManagerWindow.h"
#include "app/MainWindowKeys.h"
#include "app/PickerAnswer.h"
#include "app/QmlMainWindowShell.h"
#include "app/SearchWindow.h"
#include "app/SoundGridController.h"
#include "app/SyncSettingsWindow.h"
#include "app/UpdateChecker.h"
#include "app/UpdateDialog.h"
#include "app/WindowChrome.h"
#include "core/localisation/LocalizationService.h"
#include "core/settings/ISettingsService.h"
#include "core/settings/SettingsService.h"
#include "viewmodels/grid/CellDrops.h"
#include "viewmodels/main/MainWindowCommands.h"
#include "viewmodels/main/MainWindowViewModel.h"
#include "viewmodels/seams/AudioEngineFacade.h"
#include "viewmodels/seams/SettingsStore.h"
#include "viewmodels/themes/ThemeService.h"
#include "viewmodels/tools/audioeditor/AudioEditorLoader.h"
#include "viewmodels/tools/audioeditor/AudioEditorViewModel.h"
#include "viewmodels/tools/audiosettings/AudioSettingsViewModel.h"
#include "viewmodels/tools/hotkeyappearance/HotkeyAppearanceViewModel.h"
#include "viewmodels/tools/hotkeys/HotkeysViewModel.h"
#include "viewmodels/tools/search/SearchWindowViewModel.h"

#include <QFileInfo>
#include <QIcon>
#include <QPointer>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QScreen>
#include <QUrl>
#include <stdexcept>
#include <utility>

namespace kv {

namespace {
// A text of this window in the interface language of the moment.
QString Bilingual(const char* key)
{
    return QString::fromStdString(LocalizationService::Instance().Item(key));
}
} // namespace

// Loads a window from the program's resources, so MainWindow.qml is read from
// qrc:/Korvalinde/MainWindow.qml. The caller owns the result, which is never null: a failure
// throws std::runtime_error with the component's error text. The properties are set during
// creation, before the object is complete, so its first bindings can use them.
std::unique_ptr<QQuickWindow> CreateAppWindow(QQmlEngine& engine, const QString& file, const QVariantMap& properties)
{
    const QUrl url(QStringLiteral("qrc:/Korvalinde/") + file);
    QQmlComponent component(&engine, url);
    // Qt 6.4 crashes creating a component that failed to load instead of reporting it.
    if (!component.isReady())
        throw std::runtime_error(("Cannot load window " + url.toString() + ": " + component.errorString()).toStdString());
    // Holds the root object until it is known to be a window; a root of another type is deleted
    // when the throw below unwinds. Only after that check does ownership pass to the returned
    // pointer.
    std::unique_ptr<QObject> object(component.createWithInitialProperties(properties));
    auto* window = qobject_cast<QQuickWindow*>(object.get());
    if (!window) throw std::runtime_error(("Cannot create window " + url.toString() + ": " + component.errorString()).toStdString());
    object.release();
    return std::unique_ptr<QQuickWindow>(window);
}

// commands_ is built from viewModel_ and shell_, so both must be initialised before it; the
// declaration order in the class decides that, not the order written here.
MainWindow::MainWindow(App& app, std::shared_ptr<MainWindowViewModel> viewModel, ITimerFactory* keyTimers)
    : QObject(&app), app_(app), viewModel_(std::move(viewModel)), shell_(new QmlMainWindowShell(app, this)),
      commands_(new MainWindowCommands(*viewModel_, *shell_, *app.Services().Settings, this)),
      soundGrid_(new SoundGridController(this))
{
    soundGrid_->SetViewModel(viewModel_.get());
    // The QML receives this object as its controller while the constructor is still running.
    // window_, keys_ and the connections below are set up only afterwards, so a handler called
    // during creation cannot count on them.
    window_ = CreateAppWindow(app.Engine(), QStringLiteral("MainWindow.qml"),
                              {{QStringLiteral("viewModel"), QVariant::fromValue<QObject*>(viewModel_.get())},
                               {QStringLiteral("controller"), QVariant::fromValue<QObject*>(this)}});
    // The caller's timer factory is used when one is given, otherwise the runtime's.
    keys_ = new MainWindowKeys(*window_, *viewModel_, *app.Services().Settings,
                               keyTimers ? *keyTimers : *app.Services().Runtime.Timers);
    shell_->SetWindow(window_.get());
    keys_->Keyboard().OpenLibrary = [this] { commands_->OnWaveformLibraryClick(); };
    connect(shell_, &QmlMainWindowShell::toastRequested, this, &MainWindow::toastRequested);
    // A question asked by the shell leaves its number here, so that OnUnsavedChangesAnswer can
    // send the answer back to it. Zero stands for this window's own question on closing, so the
    // shell's numbers must not be zero.
    connect(shell_, &QmlMainWindowShell::unsavedQuestionRequested, this, [this](int question) {
        pendingQuestion_ = question;
        emit unsavedChangesDialogRequested();
    });
    connect(window_.get(), &QWindow::windowStateChanged, this, [this](Qt::WindowState state) {
        // The view model gets 0 for normal, 1 for minimised, 2 for maximised and 3 for full
        // screen.
        const int number = state == Qt::WindowMinimized ? 1 : state == Qt::WindowMaximized ? 2 : state == Qt::WindowFullScreen ? 3 : 0;
        KeepDirtyState([&] { viewModel_->OnWindowStateChanged(number); });
    });
    connect(window_.get(), &QWindow::visibleChanged, this, [this](bool visible) {
        // opened_ limits OnOpened to the first time the window is shown.
        if (visible && !opened_) {
            opened_ = true;
            OnOpened();
        }
        // Hiding the window after it has opened ends this object. The deletion is deferred because
        // the signal comes from window_, which the destructor destroys.
        if (!visible && opened_) deleteLater();
    });
    window_->setIcon(QIcon(QStringLiteral(":/Assets/korvalinde_logo.png")));
    if (QScreen* screen = window_->screen()) {
        // Centred on the area left free by panels. With an area of 1920 by 1040 at the origin, the
        // centre is (959, 519); a window of 1280 by 720 is then placed at (319, 159).
        const QRect area = screen->availableGeometry();
        window_->setPosition(area.center() - QPoint(window_->width() / 2, window_->height() / 2));
    }
    connect(viewModel_.get(), &MainWindowViewModel::searchRequested, this, &MainWindow::OnSearchRequested);
    // One static hook serves the whole process, so it holds a QPointer rather than this, and the
    // destructor clears it.
    MainWindowViewModel::ShowWarningMessage = [window = QPointer<MainWindow>(this)](const QString& message) {
        if (window) emit window->warningRequested(Bilingual("dialog_warning_title"), message);
    };
}

// The window goes before the view model it binds to.
MainWindow::~MainWindow()
{
    window_.reset();
    // Deleted by hand because QObject deletes remaining children only after this class's members,
    // including the viewModel_ reference, have been released.
    delete soundGrid_;
    MainWindowViewModel::ShowWarningMessage = nullptr;
}

void MainWindow::OnOpened()
{
    // The outer wrapper is needed although OnWindowSizeChanged has its own: the VU write happens
    // before that call and would not be covered by it.
    KeepDirtyState([this] {
        if (viewModel_->IsRetroSkin()) viewModel_->SetIsVuVisible(window_->windowStates().testFlag(Qt::WindowMaximized));
        OnWindowSizeChanged(window_->width());
    });
    // A settings database found broken at start-up was replaced by an empty one: the operator
    // must know that the settings are back to their defaults. Said once the window is up.
    if (const auto aside = SettingsService::TakeRecoveryNotice()) {
        // The localised text must contain a place marker such as %1, which arg() replaces with the
        // reported value.
        const QString message = Bilingual("settings_recovered_message")
                                    .arg(QString::fromStdString(*aside));
        // Queued, so the signal goes out from the event loop after this handler has returned. With
        // this as the context object, the call is dropped if the window is destroyed first.
        QMetaObject::invokeMethod(
            this, [this, message] { emit warningRequested(Bilingual("dialog_warning_title"), message); }, Qt::QueuedConnection);
    }
    if (const auto failure = app_.TakeSettingsWriteFailure()) ShowSettingsWriteFailure(*failure);
    StartUpdateCheck();
}

void MainWindow::KeepDirtyState(const std::function<void()>& layoutChange)
{
    // The member hides the free function of the same name; without kv:: the two-argument call
    // would not compile.
    kv::KeepDirtyState(*viewModel_, layoutChange);
}

void MainWindow::StartUpdateCheck()
{
    ServiceContainer* services = App::ServiceProvider();
    UpdateCheckOptions options;
    options.UpdateAddress = QString::fromStdString(SettingsService::GetSetting("UpdateUrl", ""));
    // Without a service container the checker is given a null opener.
    auto opener = services ? services->GetService<IShellOpener>() : nullptr;
    // Owned by this window: closing it drops the request, and no dialog follows.
    auto* checker = new UpdateChecker(
        options, std::move(opener),
        [this](const QString&, const QString& releaseNotes, std::function<void(bool)> answer) {
            UpdateDialog::ShowUpdateDialogAsync(app_.Engine(), window_.get(), releaseNotes, std::move(answer), this);
        },
        this);
    // The checker may still be running its own code when it emits finished, so it is deleted later
    // rather than directly.
    connect(checker, &UpdateChecker::finished, checker, &QObject::deleteLater);
    // A false return means the checker is deleted here at once, without waiting for finished.
    if (!checker->CheckForUpdatesAsync()) delete checker;
}

// Return, keypad Enter and Escape end the editing by giving up the focus and are reported as
// handled. Other keys return false and change nothing.
bool MainWindow::OnTextBoxKeyDown(int key)
{
    if (key != Qt::Key_Return && key != Qt::Key_Enter && key != Qt::Key_Escape) return false;
    if (keys_) keys_->ClearFocus();
    return true;
}

void MainWindow::OnNowPlayingTitlePointerPressed()
{
    // The jump comes first, because the button it returns is the one to scroll to; a null result
    // means there is nothing to scroll to.
    SoundButtonViewModel* playing = viewModel_->JumpToPlayingTrack();
    if (playing && soundGrid_) soundGrid_->ScrollToButton(playing);
}

void MainWindow::OnAboutClick() { AboutWindow::Open(app_.Engine(), window_.get()); }

EqualizerWindow* MainWindow::OnEqualizerClick()
{
    auto* window = new EqualizerWindow(app_.Engine(), viewModel_->Services(), {window_.get()});
    window->Show();
    return window;
}

void MainWindow::OnAudioSettingsClick()
{
    auto viewModel = std::make_unique<AudioSettingsViewModel>(
        viewModel_->Services(), [main = QPointer<MainWindowViewModel>(viewModel_.get())](const QString& broadcast,
                                                                                        const QString& monitor) {
            // The settings window may report devices after the main view model has gone; the
            // report is then dropped.
            if (main) main->ShowOpenedDevices(broadcast, monitor);
        });
    (new AudioSettingsWindow(app_.Engine(), std::move(viewModel), {window_.get()}))->Show();
}

void MainWindow::OnSyncSettingsClick()
{
    auto link = App::ServiceProvider()->GetRequiredService<ISyncService>();
    (new SyncSettingsWindow(app_.Engine(), std::move(link), {window_.get()}))->Show();
}

// Opens the editor for one button. The loader delivers the editor's view model through a callback,
// so the window is passed to `opened` rather than returned. `opened` is not called when the button
// is null, the loader delivers nothing or the owner has gone.
void MainWindow::OnAudioEditorClick(SoundButtonViewModel* button, QWindow* owner,
                                    std::function<void(AudioEditorWindow*)> opened)
{
    if (!button) return;
    // Made on first use and then reused; as a child of this object it is deleted along with it.
    if (!editorLoader_) editorLoader_ = new AudioEditorLoader(viewModel_->Services(), this);
    // A null owner stands for the main window. The QPointer notices when the owner is destroyed
    // before the editor is ready.
    QPointer<QWindow> ownerWindow(owner ? owner : window_.get());
    editorLoader_->Open(button, [this, ownerWindow, opened = std::move(opened)](std::unique_ptr<AudioEditorViewModel> editor) {
        // The window that asked has gone meanwhile: nothing to sit over.
        if (!ownerWindow || !editor) return;
        // Window modal: it blocks its owner and the owner's ancestors, not every window of the
        // program.
        auto* window = new AudioEditorWindow(app_.Engine(), std::move(editor), {ownerWindow.data(), Qt::WindowModal});
        window->Show();
        if (opened) opened(window);
    });
}

LibraryManagerWindow* MainWindow::OnWaveformLibraryClick()
{
    return LibraryManagerWindow::Open(app_.Engine(), viewModel_->Services(),
                                      {&viewModel_->Navigator(), &viewModel_->Document()}, window_.get());
}

void MainWindow::OnSearchRequested() { OpenSearchWindow(nullptr); }

// Opens a search window. The target is the button the search was started from, or null when the
// search was requested without one.
SearchWindow* MainWindow::OpenSearchWindow(SoundButtonViewModel* target)
{
    // Static, so one settings instance is shared by every search window opened here and lives
    // until the program ends.
    static SettingsServiceInstance librarySettings;
    // Plain pointers to parts of the view model, which therefore has to outlive their use.
    const SearchShow show{&viewModel_->Navigator(), &viewModel_->Player(), &viewModel_->Status(), &viewModel_->Document()};
    auto viewModel = std::make_unique<SearchWindowViewModel>(viewModel_->Services(), show, librarySettings);
    viewModel->SetTargetButton(target);
    auto* window = new SearchWindow(
        app_.Engine(), std::move(viewModel),
        [self = QPointer<MainWindow>(this)](SoundButtonViewModel* button, QWindow* owner, std::function<void()> closed) {
            // Does nothing once the main window has gone, so the search window may keep this
            // callback.
            if (self) self->OpenAudioEditorOver(button, owner, std::move(closed));
        },
        {window_.get()});
    window->Show();
    return window;
}

// An object that is not a button opens nothing and gives null, rather than starting a search
// without a target.
SearchWindow* MainWindow::OnSearchMediaClick(QObject* button)
{
    auto* cell = qobject_cast<SoundButtonViewModel*>(button);
    return cell ? OpenSearchWindow(cell) : nullptr;
}

// Ties `closed` to the editor window's own closed signal. If no editor opens, it is never called.
void MainWindow::OpenAudioEditorOver(SoundButtonViewModel* button, QWindow* owner, std::function<void()> closed)
{
    OnAudioEditorClick(button, owner, [closed = std::move(closed)](AudioEditorWindow* window) {
        if (closed) QObject::connect(window, &ToolWindow::closed, window, closed);
    });
}

// Turns the width into the two compactness flags. Both are written in one wrapped step, so
// resizing a saved show leaves it saved.
void MainWindow::OnWindowSizeChanged(double width)
{
    const DashboardCompactness c = DashboardCompactnessAt(width);
    KeepDirtyState([&] {
        viewModel_->SetIsCompactDashboard(c.Compact);
        viewModel_->SetIsUltraCompactDashboard(c.UltraCompact);
    });
}

namespace {
// Compares Qt Quick Controls class names as text. inherits() also accepts derived types, so a menu
// customised in QML still matches.
bool IsMenuPart(const QObject* object)
{
    for (const char* type : {"QQuickMenu", "QQuickMenuItem", "QQuickMenuBar", "QQuickMenuBarItem"})
        if (object->inherits(type)) return true;
    return false;
}
} // namespace

void MainWindow::OnTitleBarPointerPressed(QQuickItem* under, bool leftButtonDown, int clickCount)
{
    bool insideMenu = false;
    // Climbs from the item under the pointer through its parents, so a label inside a menu entry
    // still counts as part of the menu. With nothing under the pointer the loop is skipped and the
    // press counts as outside.
    for (QObject* o = under; o && !insideMenu; o = o->parent()) insideMenu = IsMenuPart(o);
    switch (DecideTitleBarPress(insideMenu, leftButtonDown, clickCount)) {
    case TitleBarPress::LeaveToMenu: return;
    case TitleBarPress::ToggleMaximized: ToggleMaximized(); return;
    // From here the window system carries out the drag itself.
    case TitleBarPress::Move: window_->startSystemMove(); return;
    }
}

void MainWindow::ToggleMaximized()
{
    // Tested as a flag, because several window states can be set at once.
    if (window_->windowStates().testFlag(Qt::WindowMaximized)) window_->showNormal();
    else window_->showMaximized();
}

QVariantList MainWindow::ThemeMenuEntries() const
{
    QVariantList entries;
    for (const ThemeInfo& theme : ThemeTable::Themes()) {
        // "Silver Hi-Fi" is listed under menu_silver_hifi.
        QString key = theme.DisplayName.toLower();
        // Step by step: "silver hi-fi" becomes "silver hifi", then "silver_hifi", and the prefix
        // is added below. A new theme needs a localisation key formed the same way.
        key.remove(QLatin1Char('-'));
        key.replace(QLatin1Char(' '), QLatin1Char('_'));
        entries.append(QVariantMap{{QStringLiteral("name"), theme.DisplayName}, {QStringLiteral("key"), QStringLiteral("menu_") + key}});
    }
    return entries;
}

void MainWindow::ShowToast(const QString& title, const QString& message, const QString& kind, int durationMs)
{
    emit toastRequested(title, message, kind, durationMs);
}

void MainWindow::ShowSettingsWriteFailure(const QString& message)
{
    ShowToast(Bilingual("settings_not_saved_title"),
              Bilingual("settings_not_saved_message")
                  .arg(message),
              QStringLiteral("Error"), 0);
}

QObject* MainWindow::CommandsObject() const { return commands_; }
QObject* MainWindow::ShellObject() const { return shell_; }

// Plays on a single click only when double-click-to-play is off. OnButtonDoubleTapped tests the
// opposite, so one double click never starts a sound through both handlers.
void MainWindow::OnButtonClick(QObject* button)
{
    auto* cell = qobject_cast<SoundButtonViewModel*>(button);
    if (cell && !viewModel_->IsDoubleClickToPlay()) viewModel_->PlayButton(cell);
}

void MainWindow::OnButtonDoubleTapped(QObject* button)
{
    auto* cell = qobject_cast<SoundButtonViewModel*>(button);
    if (cell && viewModel_->IsDoubleClickToPlay()) viewModel_->PlayButton(cell);
}

// True only when the decision is Copy. It depends on sort mode, on whether a button is being
// dragged, on the files, and on whether this button is locked or playing.
bool MainWindow::OnButtonDragOver(QObject* button, const QList<QUrl>& urls) const
{
    auto* cell = qobject_cast<SoundButtonViewModel*>(button);
    return cell
           && DecideCellDragOver(viewModel_->IsSortMode(), viewModel_->ActiveDraggedButton() != nullptr, urls,
                                 cell->IsLocked() || cell->IsPlaying())
                  == DropEffect::Copy;
}

bool MainWindow::OnButtonDrop(QObject* button, const QList<QUrl>& urls)
{
    auto* cell = qobject_cast<SoundButtonViewModel*>(button);
    // The same test as while dragging, run again because the button's state may have changed
    // since. It also guarantees that cell is not null, and the unchecked dereference below relies
    // on Copy being granted only when the files include an audio file.
    if (!OnButtonDragOver(button, urls)) return false;
    viewModel_->LoadSoundIntoViewModel(cell, *DroppedAudioFile(urls));
    return true;
}

void MainWindow::SelectTheme(const QString& themeName) { commands_->SelectTheme(themeName); }

HotkeysWindow* MainWindow::OnHotkeysSettingsClick()
{
    auto* window = new HotkeysWindow(app_.Engine(), *app_.Services().Localization, *app_.Services().Settings, {window_.get()});
    if (HotkeysViewModel* hotkeys = window->Model()) hotkeys->SetCellKeys(viewModel_->CellHotkeys());
    // The cells' badges follow what was saved.
    connect(window, &ToolWindow::closed, viewModel_.get(), &MainWindowViewModel::RefreshGlobalHotkeys);
    window->Show();
    return window;
}

HotkeyAppearanceWindow* MainWindow::OnHotkeyAppearanceClick(QObject* button)
{
    auto* cell = qobject_cast<SoundButtonViewModel*>(button);
    if (!cell) return nullptr;
    auto* window = new HotkeyAppearanceWindow(app_.Engine(), *cell, {window_.get()});
    // The editor asks about a hotkey already in use through this callback, which answers with an
    // empty text once the main view model has gone.
    if (HotkeyAppearanceViewModel* editor = window->Model())
        editor->SetConflictOf([vm = QPointer<MainWindowViewModel>(viewModel_.get())](const QString& key) {
            return vm ? vm->HotkeyConflictText(key) : QString();
        });
    window->Show();
    return window;
}

// Returns whether closing may go ahead. With unsaved changes it only raises the question and
// refuses; the answer arrives later in OnUnsavedChangesAnswer, which can close the window again.
bool MainWindow::OnClosing()
{
    if (viewModel_->IsDirty()) {
        emit unsavedChangesDialogRequested();
        return false;
    }
    // Reached only when nothing is unsaved, so the view model is never shut down while the
    // question is still open.
    viewModel_->Shutdown();
    // The welcome window takes over before this one goes, so the program ends only with the welcome window.
    app_.ShowWelcomeWindow();
    return true;
}

void MainWindow::OnUnsavedChangesAnswer(const QString& answer)
{
    // Takes the number and resets it in one step. The reset comes before the shell is called,
    // because the shell's handler may ask a new question at once.
    if (const int question = std::exchange(pendingQuestion_, 0)) {
        emit unsavedChangesDialogDone();
        shell_->OnUnsavedAnswered(question, answer);
        return;
    }
    // An answer other than Save or DontSave, such as Cancel, matches neither branch and leaves the
    // window open with the show still unsaved.
    if (answer == QLatin1String("Save")) {
        const QString path = viewModel_->CurrentFilePath();
        // A show without a path needs one first; the choice comes back through OnSaveAsChosen.
        if (path.isEmpty()) emit saveAsRequested();
        else SaveAndClose(path);
    } else if (answer == QLatin1String("DontSave")) {
        // Cleared before closing, because OnClosing refuses while the show is dirty.
        viewModel_->SetIsDirty(false);
        window_->close();
    }
}

void MainWindow::OnSaveAsChosen(const QVariant& file)
{
    const QString path = LocalPathOfPickerAnswer(file);
    // A cancelled picker keeps the window open with the show unsaved.
    if (!path.isEmpty()) SaveAndClose(path);
}

void MainWindow::SaveAndClose(const QString& path)
{
    // A save that failed keeps the window open and says so: closing now would lose the changes.
    if (!viewModel_->SaveSet(path)) {
        const QVariantMap texts = SaveFailedTexts(path);
        emit saveFailed(texts.value(QStringLiteral("Title")).toString(), texts.value(QStringLiteral("Message")).toString());
        return;
    }
    viewModel_->SetIsDirty(false);
    window_->close();
}

// Uses the same notice as the save commands, with false for a save that failed. The last argument
// is true only when the current language is zh-CN.
QVariantMap MainWindow::SaveFailedTexts(const QString& path)
{
    const ToastRequest notice =
        MainWindowCommands::SaveNotice(false, path, LocalizationService::Instance().CurrentLanguage() == "zh-CN");
    return {{QStringLiteral("Title"), notice.Title}, {QStringLiteral("Message"), notice.Message}};
}

// Save and DontSave are also the fixed words that OnUnsavedChangesAnswer compares, so an answer
// must be given as one of these names, not as the localised button text.
QVariantMap MainWindow::UnsavedChangesTexts() const
{
    const auto text = Bilingual;
    return {
        {QStringLiteral("Title"), text("unsaved_changes_title")},
        {QStringLiteral("Message"), text("unsaved_changes_message")},
        {QStringLiteral("Save"), text("unsaved_changes_save")},
        {QStringLiteral("DontSave"), text("unsaved_changes_dont_save")},
        {QStringLiteral("Cancel"), text("unsaved_changes_cancel")},
    };
}

} // namespace kv
