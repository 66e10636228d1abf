/*
 * Carries out the main window's menu clicks and page drags: a handler checks its argument, then
 * calls the view model directly or asks the shell and goes on in a callback. Since the shell may
 * answer later, callbacks hold QPointers and do nothing to an object destroyed meanwhile. New and
 * Open pass through ProceedWhenSaved, which may lead to Save and on to PromptSaveProjectAs; the
 * bool passed back along that chain decides whether the waiting action runs. The dragged page's
 * name lives in the view model: set on press, read while hovering, cleared on drop or drag end.
 */
#include "viewmodels/main/MainWindowCommands.h"

#include "core/localisation/LocalizationService.h"
#include "viewmodels/grid/SoundButtonViewModel.h"
#include "viewmodels/main/MainWindowViewModel.h"
#include "viewmodels/main/NumberInput.h"
#include "viewmodels/seams/Culture.h"
#include "viewmodels/seams/SettingsStore.h"
#include "viewmodels/session/ShowModel.h"

#include <QFileInfo>
#include <QVariantMap>

#include <limits>
#include <string>

namespace kv {

namespace {

// Shared by the save notices and the failed-open notice.
constexpr int kSaveNoticeMs = 2500;

// A notice's text in the language it is shown in.
QString NoticeText(const char* key, bool chinese)
{
    // Looks the key up in a named language instead of the current one; whatever is not Chinese
    // gets the English text.
    return QString::fromStdString(LocalizationService::ItemIn(key, chinese ? "zh-CN" : "en"));
}

// Backslashes are turned first because QFileInfo splits on them only on Windows: "shows\a.kvs"
// gives "a.kvs" everywhere.
QString FileName(const QString& path) { return QFileInfo(QString(path).replace(u'\\', u'/')).fileName(); }

// The page name a page menu or page entry hands over; nothing when it is not a text.
QString PageName(const QVariant& page)
{
    // The type is tested because toString would also convert other values: the number 3 would pass
    // as a page called "3".
    return page.metaType() == QMetaType::fromType<QString>() ? page.toString() : QString();
}

// The order must match the DialogWindow enumerators, because CanOpen casts an index in this array
// to that enum. A new window needs its place in both.
const char* const kToolWindowNames[] = {"AudioSettings", "Hotkeys",     "SyncSettings",     "WaveformLibrary", "About",
                                        "Equalizer",     "AudioEditor", "HotkeyAppearance", "SearchMedia",     "SelectIcon"};

} // namespace

// Keeps references to the view model, the shell and the settings, so all three must outlive this
// object.
MainWindowCommands::MainWindowCommands(MainWindowViewModel& viewModel, IMainWindowShell& shell, ISettingsStore& settings,
                                       QObject* parent)
    : QObject(parent), vm_(viewModel), shell_(shell), settings_(settings)
{
}

// Each item pairs the icon name with a localisation key, not a translated text, so whoever shows
// the list has to look the header up.
QVariantList MainWindowCommands::GroupIconItems()
{
    static const char* const items[][2] = {
        {"baseball", "ctx_sport_baseball"}, {"basketball", "ctx_sport_basketball"}, {"dance", "ctx_sport_dance"},
        {"football", "ctx_sport_football"}, {"hockey", "ctx_sport_hockey"},         {"radio", "ctx_sport_radio"},
        {"rodeo", "ctx_sport_rodeo"},       {"soccer", "ctx_sport_soccer"},         {"softball", "ctx_sport_softball"},
        {"volleyball", "ctx_sport_volleyball"}, {"theater", "ctx_sport_theater"},   {"microphone", "ctx_sport_liveshow"},
        {"music", "ctx_sport_music"},
    };
    QVariantList list;
    for (const auto& item : items)
        list.append(QVariantMap{{QStringLiteral("Icon"), QString::fromLatin1(item[0])},
                                {QStringLiteral("HeaderKey"), QString::fromLatin1(item[1])}});
    return list;
}

// --- File menu ---

void MainWindowCommands::OnNewSetClick()
{
    // Capturing a bare this is enough: ProceedWhenSaved runs the action at once or after checking
    // its own guarded pointer, and a Save As answered after this object is gone reports false.
    ProceedWhenSaved([this] { vm_.NewSet(); });
}

void MainWindowCommands::OnOpenSetClick()
{
    // The picker opens only once the unsaved-changes question is settled, so cancelling that
    // question shows no picker.
    ProceedWhenSaved([this] {
        FilePickerRequest request;
        request.PickerMode = FilePickerRequest::Mode::OpenFile;
        request.Title = Text("picker_open_set_file");
        request.FilterName = Text("picker_kvs_set");
        request.Patterns = {QStringLiteral("*.kvs"), QStringLiteral("*.kvo")};
        QPointer<MainWindowCommands> self(this);
        shell_.PickFiles(request, [self](const QStringList& paths) {
            if (!self || paths.isEmpty()) return;
            // A show that cannot be read leaves the open one in place; the operator is told so.
            if (!self->vm_.LoadSet(paths.first())) self->shell_.ShowToast(OpenFailedNotice(paths.first(), self->Chinese()));
        });
    });
}

void MainWindowCommands::OnSaveSetClick()
{
    // Nothing waits for the result here; the toast from SaveWithNotice is what the user sees of
    // it.
    Save([](bool) {});
}

void MainWindowCommands::OnSaveSetAsClick()
{
    PromptSaveProjectAs([](bool) {});
}

// Asks nothing about unsaved changes itself; the shell's closing flow is in charge from here.
void MainWindowCommands::OnExitClick() { shell_.CloseWindow(); }

// Asks for a path, saves there and reports through done. A cancelled picker counts as not saved.
void MainWindowCommands::PromptSaveProjectAs(std::function<void(bool)> done)
{
    FilePickerRequest request;
    request.PickerMode = FilePickerRequest::Mode::SaveFile;
    request.Title = Text("picker_save_set_as");
    request.FilterName = Text("picker_kvs_set");
    request.Patterns = {QStringLiteral("*.kvs")};
    request.DefaultSuffix = QStringLiteral("kvs");
    QPointer<MainWindowCommands> self(this);
    shell_.PickFiles(request, [self, done = std::move(done)](const QStringList& paths) {
        // done is called even when this object no longer exists, so a waiting caller still gets
        // its false; only the saving needs self.
        if (!self || paths.isEmpty()) {
            done(false);
            return;
        }
        done(self->SaveWithNotice(paths.first()));
    });
}

// Saves to the current path, or asks for one when the show has none yet. With a path, done runs
// before this returns; otherwise it runs when the picker answers.
void MainWindowCommands::Save(std::function<void(bool)> done)
{
    const QString path = vm_.CurrentFilePath();
    if (path.isEmpty()) PromptSaveProjectAs(std::move(done));
    else done(SaveWithNotice(path));
}

// Shows a toast for success and failure alike, so callers need not report the outcome again.
bool MainWindowCommands::SaveWithNotice(const QString& path)
{
    const bool saved = vm_.SaveSet(path);
    shell_.ShowToast(SaveNotice(saved, path, Chinese()));
    return saved;
}

// Runs next at once when nothing is unsaved, otherwise only after "DontSave" or a "Save" that
// succeeded. With "Cancel" or any other answer, next is dropped.
void MainWindowCommands::ProceedWhenSaved(std::function<void()> next)
{
    if (!vm_.IsDirty()) {
        next();
        return;
    }
    QPointer<MainWindowCommands> self(this);
    shell_.AskUnsavedChanges([self, next = std::move(next)](const QString& answer) {
        if (!self) return;
        if (answer == QLatin1String("DontSave")) next();
        else if (answer == QLatin1String("Save"))
            self->Save([next](bool saved) {
                // A failed save or a cancelled Save As stops here, so the unsaved show is not
                // replaced.
                if (saved) next();
            });
    });
}

ToastRequest MainWindowCommands::SaveNotice(bool saved, const QString& path, bool chinese)
{
    ToastRequest toast;
    toast.ToastKind = saved ? ToastRequest::Kind::Success : ToastRequest::Kind::Error;
    toast.DurationMs = kSaveNoticeMs;
    if (saved) {
        // The file name is appended directly, so the localised message has to end with its own
        // separator.
        toast.Title = NoticeText("notice_save_success_title", chinese);
        toast.Message = NoticeText("notice_save_success_message", chinese) + FileName(path);
    } else {
        toast.Title = NoticeText("notice_save_failed_title", chinese);
        toast.Message = NoticeText("notice_save_failed_message", chinese) + FileName(path);
    }
    return toast;
}

ToastRequest MainWindowCommands::OpenFailedNotice(const QString& path, bool chinese)
{
    ToastRequest toast;
    toast.ToastKind = ToastRequest::Kind::Error;
    toast.DurationMs = kSaveNoticeMs;
    toast.Title = NoticeText("notice_open_failed_title", chinese);
    toast.Message = NoticeText("notice_open_failed_message", chinese) + FileName(path);
    return toast;
}

// --- Themes ---

void MainWindowCommands::SelectTheme(const QString& themeName)
{
    // Applies the theme first, then stores its name under "Theme".
    vm_.SetThemeResources(themeName);
    settings_.SaveSetting("Theme", themeName.toStdString());
}

// --- Sound button menu ---

void MainWindowCommands::OnTimedStartClick(QObject* button)
{
    // The cast gives null for a null pointer or an object of another type, and the click is then
    // ignored.
    QPointer<SoundButtonViewModel> target(qobject_cast<SoundButtonViewModel*>(button));
    if (!target) return;
    QPointer<MainWindowCommands> self(this);
    // The answer may come after the button or this object is gone, so both are checked again
    // before use.
    shell_.Prompt(Text("ctx_timed_start"), Text("prompt_enter_seconds"), QStringLiteral("5"),
                  [self, target](bool ok, const QString& result) {
                      if (!self || !target || !ok) return;
                      // Reads the seconds by the culture's locale; a text that does not parse
                      // schedules nothing.
                      if (const auto seconds = ParseTimedStartSeconds(result, self->vm_.Services().Culture->Locale()))
                          self->vm_.ScheduleTimedStart(target, *seconds);
                  });
}

void MainWindowCommands::OnAudioEditorClick(QObject* button)
{
    // Opens within the click itself, so a plain pointer is enough here, unlike in the handlers
    // that wait for a prompt or picker.
    if (auto* b = qobject_cast<SoundButtonViewModel*>(button)) Open(DialogWindow::AudioEditor, b);
}

void MainWindowCommands::OnHotkeyAppearanceClick(QObject* button)
{
    if (auto* b = qobject_cast<SoundButtonViewModel*>(button)) Open(DialogWindow::HotkeyAppearance, b);
}

void MainWindowCommands::OnCutClick(QObject* button)
{
    if (auto* b = qobject_cast<SoundButtonViewModel*>(button)) vm_.CutSound(b);
}

void MainWindowCommands::OnCopyClick(QObject* button)
{
    if (auto* b = qobject_cast<SoundButtonViewModel*>(button)) vm_.CopySound(b);
}

void MainWindowCommands::OnPasteClick(QObject* button)
{
    if (auto* b = qobject_cast<SoundButtonViewModel*>(button)) vm_.PasteSound(b);
}

void MainWindowCommands::OnRenameSoundClick(QObject* button)
{
    QPointer<SoundButtonViewModel> target(qobject_cast<SoundButtonViewModel*>(button));
    if (!target) return;
    // Offers the title, or else the file name without its last suffix: "fx\door.slam.wav" gives
    // "door.slam".
    const QString current = !target->Title().isEmpty()
        ? target->Title()
        : QFileInfo(QString(target->FilePath()).replace(u'\\', u'/')).completeBaseName();
    // Captures only the button, since the callback uses no member of this object.
    shell_.Prompt(Text("ctx_rename"), Text("page_prompt_enter_name"), current, [target](bool ok, const QString& result) {
        // An empty title is kept as empty: the button shows its file name again.
        if (target && ok) target->SetTitle(result);
    });
}

void MainWindowCommands::OnSearchMediaClick(QObject* button)
{
    if (auto* b = qobject_cast<SoundButtonViewModel*>(button)) Open(DialogWindow::SearchMedia, b);
}

// Leaves FilterName empty; both callers fill it in with the localised text before showing the
// picker.
FilePickerRequest MainWindowCommands::AudioPicker(const QString& title, bool multiple)
{
    FilePickerRequest request;
    request.PickerMode = multiple ? FilePickerRequest::Mode::OpenFiles : FilePickerRequest::Mode::OpenFile;
    request.Title = title;
    request.Patterns = {QStringLiteral("*.mp3"), QStringLiteral("*.wav"), QStringLiteral("*.wma"), QStringLiteral("*.flac"),
                        QStringLiteral("*.ogg"), QStringLiteral("*.aac"), QStringLiteral("*.m4a")};
    return request;
}

void MainWindowCommands::OnAddSoundClick(QObject* button)
{
    QPointer<SoundButtonViewModel> target(qobject_cast<SoundButtonViewModel*>(button));
    if (!target) return;
    FilePickerRequest request = AudioPicker(Text("picker_select_audio_file"), false);
    request.FilterName = Text("picker_audio_files");
    QPointer<MainWindowCommands> self(this);
    // The sound is loaded by the shell, not the view model, so it takes the same route as a
    // dropped file.
    shell_.PickFiles(request, [self, target](const QStringList& paths) {
        if (self && target && !paths.isEmpty()) self->shell_.LoadSoundIntoViewModel(target, paths.first());
    });
}

void MainWindowCommands::OnQuickPlaylistClick(QObject* button)
{
    QPointer<SoundButtonViewModel> target(qobject_cast<SoundButtonViewModel*>(button));
    if (!target) return;
    FilePickerRequest request = AudioPicker(Text("picker_select_multi_audio"), true);
    request.FilterName = Text("picker_audio_files");
    QPointer<MainWindowCommands> self(this);
    shell_.PickFiles(request, [self, target](const QStringList& paths) {
        // Passes on the whole selection in the picker's order, where OnAddSoundClick takes only
        // the first path.
        if (self && target && !paths.isEmpty()) self->vm_.LoadQuickPlaylist(target, paths);
    });
}

// --- Page menu ---

void MainWindowCommands::OnRenamePageClick(const QVariant& page)
{
    // The name is copied into the callback, so the rename applies to the page as it was called
    // when the prompt opened.
    const QString oldName = PageName(page);
    if (oldName.isEmpty()) return;
    QPointer<MainWindowCommands> self(this);
    shell_.Prompt(Text("page_ctx_rename"), Text("page_prompt_enter_name"), oldName,
                  [self, oldName](bool ok, const QString& result) {
                      // Trimming only serves the test: a name of blanks is refused, but " A " is
                      // passed on with its spaces.
                      if (self && ok && !result.trimmed().isEmpty()) self->vm_.RenamePage(oldName, result);
                  });
}

// Deletes at once or after a confirmation, depending on what would be lost. Without a page name or
// a selected group it does nothing.
void MainWindowCommands::OnDeletePageClick(const QVariant& page)
{
    const QString name = PageName(page);
    GroupItem* group = vm_.SelectedGroup();
    if (name.isEmpty() || !group) return;
    // A deleted page cannot be brought back: one that holds sounds is asked about first. An empty page,
    // and the last page of a group (which stays anyway), go without a question.
    const int sounds = vm_.Navigator().PageSoundCount(name);
    if (sounds == 0 || group->Pages()->size() <= 1) {
        vm_.DeletePage(name);
        return;
    }
    ConfirmRequest request;
    request.Title = Text("page_ctx_delete");
    // The count first: a page name may hold "{1}" itself.
    request.Message = Text("page_delete_confirm")
                          .replace(QStringLiteral("{1}"), QString::fromStdString(std::to_string(sounds)))
                          .replace(QStringLiteral("{0}"), name);
    request.AcceptText = Text("ctx_delete");
    request.CancelText = Text("btn_cancel");
    QPointer<MainWindowCommands> self(this);
    QPointer<GroupItem> asked(group);
    // Testing asked by itself matters: a destroyed group reads as null and would otherwise equal
    // an empty selection. If another group has been selected meanwhile, the answer is dropped,
    // since that group may have a page of the same name.
    shell_.Confirm(request, [self, asked, name](bool accepted) {
        // The answer is for the page of the group it was asked about.
        if (self && accepted && asked && self->vm_.SelectedGroup() == asked) self->vm_.DeletePage(name);
    });
}

void MainWindowCommands::OnClearPageSoundsClick(const QVariant& page)
{
    // An entry that carries no text gives an empty name and leaves the sounds alone.
    if (const QString name = PageName(page); !name.isEmpty()) vm_.ClearPageSounds(name);
}

void MainWindowCommands::OnSortPageSoundsClick(const QVariant& page)
{
    if (const QString name = PageName(page); !name.isEmpty()) vm_.SortSoundsAlphabetically(name);
}

// --- Group menu ---

void MainWindowCommands::OnSelectIconClick(QObject* group)
{
    if (auto* g = qobject_cast<GroupItem*>(group)) Open(DialogWindow::SelectIcon, g);
}

void MainWindowCommands::OnSetIconClick(QObject* group, const QVariant& iconName)
{
    auto* g = qobject_cast<GroupItem*>(group);
    if (!g) return;
    // A value that is not a text clears the icon name, with the same effect as OnResetIconClick.
    g->SetIconName(iconName.metaType() == QMetaType::fromType<QString>() ? iconName.toString() : QString());
}

void MainWindowCommands::OnResetIconClick(QObject* group)
{
    if (auto* g = qobject_cast<GroupItem*>(group)) g->SetIconName(QString());
}

// --- Tool windows ---

void MainWindowCommands::OnAudioSettingsClick() { Open(DialogWindow::AudioSettings); }
void MainWindowCommands::OnHotkeysSettingsClick() { Open(DialogWindow::Hotkeys); }
void MainWindowCommands::OnSyncSettingsClick() { Open(DialogWindow::SyncSettings); }
void MainWindowCommands::OnWaveformLibraryClick() { Open(DialogWindow::WaveformLibrary); }
void MainWindowCommands::OnAboutClick() { Open(DialogWindow::About); }
void MainWindowCommands::OnEqualizerClick() { Open(DialogWindow::Equalizer); }

// Compares case-sensitively and uses the position as the enum value: "About" is at index 4, which
// is DialogWindow::About. An unknown name cannot be opened.
bool MainWindowCommands::CanOpen(const QString& windowName) const
{
    for (std::size_t i = 0; i < std::size(kToolWindowNames); ++i)
        if (windowName == QLatin1String(kToolWindowNames[i])) return shell_.CanOpen(static_cast<DialogWindow>(i));
    return false;
}

// Asks the shell again before opening, so a click that arrives for an unavailable window has no
// effect.
void MainWindowCommands::Open(DialogWindow window, QObject* target)
{
    if (shell_.CanOpen(window)) shell_.Open(window, target);
}

// --- Page drag ---

bool MainWindowCommands::OnPagePointerPressed(const QVariant& page)
{
    // A drag starts only in sort mode and on a named page; the return value tells the caller
    // whether it did.
    const QString name = PageName(page);
    if (!vm_.IsSortMode() || name.isEmpty()) return false;
    vm_.SetActiveDraggedPage(name);
    return true;
}

// Only reads state, so it can be called repeatedly during a drag. A page is refused as a target
// for itself, as is a drag without the "PageName" key.
bool MainWindowCommands::CanDropPage(const QVariant& target, const QStringList& dragKeys) const
{
    const QString dragged = vm_.ActiveDraggedPage();
    const QString name = PageName(target);
    return vm_.IsSortMode() && !dragged.isEmpty() && dragKeys.contains(QStringLiteral("PageName")) && !name.isEmpty()
        && name != dragged;
}

void MainWindowCommands::OnPageDrop(const QVariant& target)
{
    // Read before the reset at the end. The drag keys are not known here, but the other conditions
    // of CanDropPage are tested again.
    const QString dragged = vm_.ActiveDraggedPage();
    const QString name = PageName(target);
    if (vm_.IsSortMode() && !dragged.isEmpty() && !name.isEmpty() && name != dragged) vm_.ReorderPage(dragged, name);
    // Cleared whether or not the drop moved anything; a name left behind would make CanDropPage
    // accept a later drag on its account.
    vm_.SetActiveDraggedPage(QString());
}

// Covers a drag that ends without a drop; after a drop the name is already empty.
void MainWindowCommands::OnPageDragEnded() { vm_.SetActiveDraggedPage(QString()); }

// --- Texts ---

double MainWindowCommands::ParseNumberBox(const QString& text, double minimum, double maximum) const
{
    // The kv:: prefix is needed because this method hides the free function of the same name. NaN
    // marks a text that gives no number; callers must test it with std::isnan, as NaN equals
    // nothing, not even itself.
    return kv::ParseNumberBox(text, minimum, maximum, vm_.Services().Culture->Locale()).value_or(std::numeric_limits<double>::quiet_NaN());
}

// --- helpers ---

bool MainWindowCommands::Chinese() const { return vm_.Loc().CurrentLanguage() == "zh-CN"; }

// Uses the current language, unlike NoticeText, which is told which one to use.
QString MainWindowCommands::Text(const char* key) const { return QString::fromStdString(vm_.Loc().Item(key)); }

} // namespace kv
