/*
 * Puts the main window's view model together and turns changes of its properties into their
 * effects. The constructor builds the navigator, the document and the playlist around shared
 * button lists, follows the link, creates the commands and last of all connects its own change
 * signal. Commands end in member functions or setters, and a setter's hook then saves settings,
 * updates volumes, resizes the grid or moves streams. From the end of construction on, a changed
 * property also marks the document as changed unless its name is on the exempt list. A button
 * leaves through one path, which stops it and clears the references to it before it is deleted.
 */
#include "viewmodels/main/MainWindowViewModel.h"

#include "core/util/NumberText.h"
#include "viewmodels/converters/TimeText.h"
#include "viewmodels/grid/PlayheadWeights.h"
#include "viewmodels/seams/AudioEngineFacade.h"
#include "viewmodels/themes/ThemeService.h"

#include <QSet>

#include <filesystem>

namespace kv {

// The initialisers depend on each other: the group and button lists are taken from the navigator,
// the document needs the navigator and the super buttons, and the playlist needs the navigator.
// C++ initialises members in the order the class declares them, not in the order written here, so
// moving a declaration can make one of these read a pointer that is not set yet.
MainWindowViewModel::MainWindowViewModel(const UiServices& services, IShowLink& link, QObject* parent)
    : ViewModelBase(parent),
      services_(services),
      loc_(*services.Localization),
      settings_(*services.Settings),
      link_(link),
      runtime_(services.Runtime),
      navigator_(new ShowNavigator(loc_, *services_.Culture, NavigatorHooks(), this)),
      groups_(&navigator_->Groups()),
      soundButtons_(&navigator_->SoundButtons()),
      cueGroups_(&navigator_->CueGroups()),
      superButtons_(new ObjectList<SoundButtonViewModel>(this)),
      document_(new ShowDocument(loc_, settings_, link, runtime_, *services_.Engine,
                                 services_.Themes ? &services_.Themes->Resources() : nullptr, *navigator_,
                                 *superButtons_, DocumentHooks(), this)),
      playlist_(new PlaylistRunner(loc_, *navigator_, *runtime_.Random, PlaylistHooks(), this)),
      playbackModes_(new ObjectList<PlaybackModeItem>(this)),
      broadcastDevices_(new StringListModel(this)),
      monitorDevices_(new StringListModel(this)),
      stopwatch_(*runtime_.Clock)
{
    CreateSessionParts();

    // The link is started before it is followed. Received lines come on a link thread and are
    // applied on the UI thread in arrival order; a view model that is gone or shut down gets none.
    link_.Initialize(this);
    link_.Start();
    // The line is converted to a QString before it is posted because the posted call runs later,
    // when the reference may no longer be valid. The guard pointer is tested inside the posted
    // call, since the view model can go away between the post and the run.
    linkSubscription_ = link_.SubscribeMessageReceived([self = QPointer<MainWindowViewModel>(this)](const std::string& line) {
        PostToApplicationThread([self, message = QString::fromStdString(line)] {
            if (self && !self->IsShutDown()) self->OnSyncMessageReceived(message);
        });
    });

    CreateCommands();

    // The four super buttons carry the indices 100 to 103 and live in their own list, apart from
    // the navigator's page buttons.
    for (int i = 0; i < 4; ++i) superButtons_->append(CreateButton(100 + i));

    playbackModes_->append(new PlaybackModeItem(PlaybackMode::SpeakersOnly, Text("mode_speakers_only"), this));
    playbackModes_->append(new PlaybackModeItem(PlaybackMode::HeadphonesOnly, Text("mode_headphones_only"), this));
    playbackModes_->append(new PlaybackModeItem(PlaybackMode::Both, Text("mode_both"), this));
    // Choosing the first mode goes through the setter, so its hook runs here too and saves the
    // application settings. It has to stay above the connect below, or a freshly built view model
    // would already count as a changed show.
    SetSelectedPlaybackMode(playbackModes_->first());

    // Nothing before this point marks the show as changed.
    connect(this, &ObservableObject::propertyChanged, this, &MainWindowViewModel::OnOwnPropertyChanged);
}

MainWindowViewModel::~MainWindowViewModel()
{
    // Shutdown comes first, while the child objects still exist: the document, navigator and
    // playlist have this object as parent and are deleted by the QObject base destructor, after
    // this body has ended. That is also why the document can still be asked to finish its save.
    Shutdown();
    // A save under way completes: the file ends as a whole show.
    document_->FinishSaving();
}

void MainWindowViewModel::CreateCommands()
{
    // Wraps a member function without parameters as a command. The member pointer is captured by
    // value because the command outlives this function.
    auto plain = [this](void (MainWindowViewModel::*op)()) {
        return RelayCommand::Create(this, [this, op] { (this->*op)(); });
    };
    // The same for handlers that work on a button: the command's parameter arrives as the
    // SoundButtonViewModel to act on.
    auto withButton = [this](void (MainWindowViewModel::*op)(SoundButtonViewModel*)) {
        return RelayCommand::CreateWithObject<SoundButtonViewModel>(this,
                                                                    [this, op](SoundButtonViewModel* b) { (this->*op)(b); });
    };

    m_AddPageCommand = plain(&MainWindowViewModel::AddPage);
    m_PlayButtonCommand = withButton(&MainWindowViewModel::PlayButton);
    m_StopAllCommand = plain(&MainWindowViewModel::StopAll);
    m_ToggleMonitorModeCommand = plain(&MainWindowViewModel::ToggleMonitorMode);
    m_FadeInCommand = plain(&MainWindowViewModel::TriggerFadeIn);
    m_FadeOutCommand = plain(&MainWindowViewModel::TriggerFadeOut);
    m_CueSoundCommand = withButton(&MainWindowViewModel::CueSound);
    m_CueCommand = plain(&MainWindowViewModel::ToggleCueMode);
    m_LoopCommand = plain(&MainWindowViewModel::ToggleLoopMode);
    m_RapidFireCommand = plain(&MainWindowViewModel::ToggleRapidFire);
    m_TalkCommand = plain(&MainWindowViewModel::ToggleTalkMode);
    m_NextCommand = plain(&MainWindowViewModel::PlayNext);
    m_ShuffleCommand = plain(&MainWindowViewModel::PlayShuffle);
    m_PlaylistCommand = plain(&MainWindowViewModel::TogglePlaylistMode);
    m_DuckCommand = plain(&MainWindowViewModel::ToggleDuckMode);
    m_SearchCommand = plain(&MainWindowViewModel::TriggerSearch);
    m_ResetPageCommand = plain(&MainWindowViewModel::ResetPage);
    m_PauseCommand = plain(&MainWindowViewModel::TogglePause);
    m_RestartCommand = plain(&MainWindowViewModel::PlayRestart);
    m_PrevCommand = plain(&MainWindowViewModel::PlayPrev);
    m_SwitchLanguageCommand =
        RelayCommand::CreateWithText(this, [this](const QString& code) { SwitchLanguage(code); });
    // The limit is tested before the step, so 23 becomes 24 and 24 stays, while a fractional 23.5
    // would still step to 24.5. The setter also saves the application settings, so each successful
    // zoom step is stored.
    m_ZoomInCommand = RelayCommand::Create(this, [this] {
        if (m_PageFontSize < 24) SetPageFontSize(m_PageFontSize + 1);
    });
    // Mirrors zooming in at the lower end: 9 becomes 8 and 8 stays.
    m_ZoomOutCommand = RelayCommand::Create(this, [this] {
        if (m_PageFontSize > 8) SetPageFontSize(m_PageFontSize - 1);
    });
    m_ToggleTimerCommand = plain(&MainWindowViewModel::ToggleTimer);
    m_ResetTimerCommand = plain(&MainWindowViewModel::ResetTimer);
    m_ToggleTimerModeCommand = plain(&MainWindowViewModel::ToggleTimerMode);
    InitializeStopwatch();
    m_AddRowCommand = RelayCommand::Create(this, [this] { SetGridRows(m_GridRows + 1); });
    // With one row left the command does nothing, so it cannot bring the grid to zero rows. Adding
    // rows has no upper limit here.
    m_RemoveRowCommand = RelayCommand::Create(this, [this] {
        if (m_GridRows > 1) SetGridRows(m_GridRows - 1);
    });
    m_AddColumnCommand = RelayCommand::Create(this, [this] { SetGridColumns(m_GridColumns + 1); });
    m_RemoveColumnCommand = RelayCommand::Create(this, [this] {
        if (m_GridColumns > 1) SetGridColumns(m_GridColumns - 1);
    });
    m_ToggleWaveformSourceCommand = plain(&MainWindowViewModel::ToggleWaveformSource);
}

// Created on the first request, unlike the commands above, and kept, so later calls return the
// same object. The command's text parameter is the group letter.
RelayCommand* MainWindowViewModel::SelectGroupCommand()
{
    if (!selectGroupCommand_)
        selectGroupCommand_ =
            RelayCommand::CreateWithText(this, [this](const QString& letter) { SelectGroup(letter); });
    return selectGroupCommand_;
}

// --- dirty tracking ---

bool MainWindowViewModel::IsDirtyExempt(const QString& propertyName)
{
    // Built once, on the first call. Names are compared exactly, including case, so each entry
    // must match the name its setter or notifier sends. The list holds values that follow the
    // running audio, such as levels and times, and those that report the document's own state,
    // such as the window title.
    static const QSet<QString> exempt{
        QStringLiteral("IsDirty"),          QStringLiteral("WindowTitle"),       QStringLiteral("NowPlayingText"),
        QStringLiteral("ElapsedTimeText"),  QStringLiteral("TotalTimeText"),     QStringLiteral("RemainingTimeText"),
        QStringLiteral("LeftLevel"),        QStringLiteral("RightLevel"),        QStringLiteral("LeftDbText"),
        QStringLiteral("RightDbText"),      QStringLiteral("LeftDbColor"),       QStringLiteral("RightDbColor"),
        QStringLiteral("LeftOutputLevel"),  QStringLiteral("RightOutputLevel"),  QStringLiteral("LeftOutputDbText"),
        QStringLiteral("RightOutputDbText"), QStringLiteral("LeftOutputDbColor"), QStringLiteral("RightOutputDbColor"),
        QStringLiteral("LeftPeak"),         QStringLiteral("RightPeak"),         QStringLiteral("LeftOutputPeak"),
        QStringLiteral("RightOutputPeak"),  QStringLiteral("IsAudioPlaying"),    QStringLiteral("IsAnyAudioPlaying"),
        QStringLiteral("ActiveAudioHandle"), QStringLiteral("GlobalPlayProgress"), QStringLiteral("PlayheadColumnWidths"),
        QStringLiteral("TimelineLabel0"),   QStringLiteral("TimelineLabel1"),    QStringLiteral("TimelineLabel2"),
        QStringLiteral("TimelineLabel3"),   QStringLiteral("TimelineLabel4"),
        // The stopwatch's text runs by itself from the first tick on; it is no change of the show.
        QStringLiteral("TimerDisplayText")};
    return exempt.contains(propertyName);
}

// Whatever is not exempt counts as a change of the show: "GridRows" marks it, "LeftPeak" does not.
// A new property that merely displays something running must therefore be added to the exempt
// list, or the show turns changed by itself during playback.
void MainWindowViewModel::OnOwnPropertyChanged(const QString& propertyName)
{
    if (IsDirtyExempt(propertyName)) return;
    document_->MarkChanged();
}

SoundButtonViewModel* MainWindowViewModel::CreateButton(int index) { return document_->CreateButton(index); }

// Takes a button out of use for good; null is ignored. The order matters: streams are stopped
// first, then the cue, drag, clipboard, playlist and navigator let go of the button, and deletion
// comes last so that none of them is left with a dangling pointer.
void MainWindowViewModel::RetireButton(SoundButtonViewModel* button)
{
    if (!button) return;
    // A stream the button still holds would otherwise play on or leak with nothing to stop it.
    StopAndFreeStreams(button);
    // Done while the button's connections still stand, so this view model and the document can
    // still hear that it stopped.
    if (button->IsPlaying()) {
        button->SetIsPlaying(false);
        button->SetPlayProgress(0);
    }

    if (CuedButton() == button) SetCuedButton(nullptr);
    if (m_ActiveDraggedButton == button) SetActiveDraggedButton(nullptr);
    if (clipboardButton_ == button) {
        // The clipboard outlives the show it was taken from: a sound copied before its page was
        // deleted or another show opened can still be pasted, from a copy that belongs to no show.
        auto detached = std::make_unique<SoundButtonViewModel>(button->Model());
        // The clipboard pointer moves to the new copy before the assignment below, which frees any
        // earlier detached copy. The copy has no parent, so the unique_ptr is its sole owner.
        clipboardButton_ = detached.get();
        detachedClipboardButton_ = std::move(detached);
    }
    playlist_->ForgetButton(button);
    navigator_->ForgetButton(button);
    // Cuts the button's signals to this object and to the document, since the button lives on
    // until its deferred deletion and could otherwise still report changes to them.
    disconnect(button, nullptr, this, nullptr);
    disconnect(button, nullptr, document_, nullptr);
    // Deletion waits for the event loop, so a call that came from the button's own signal or
    // handler can still return through it.
    button->deleteLater();
}

// --- setters with hooks or dependents ---

void MainWindowViewModel::SetIsSortMode(const bool& value)
{
    SetProperty(m_IsSortMode, value, {"IsSortMode"}, [this](const bool& v) { OnIsSortModeChanged(v); });
}

void MainWindowViewModel::SetIsDoubleClickToPlay(const bool& value)
{
    SetProperty(m_IsDoubleClickToPlay, value, {"IsDoubleClickToPlay"},
                [this](const bool& v) { OnIsDoubleClickToPlayChanged(v); });
}

// Defines a setter whose hook saves the application settings. The property name is made from the
// macro argument, so IsFadeIn gives SetIsFadeIn, which writes m_IsFadeIn and announces "IsFadeIn";
// field, setter and announced name cannot drift apart.
#define KV_SAVING_SETTER(Type, Name)                                                                        \
    void MainWindowViewModel::Set##Name(const Type& value)                                                  \
    {                                                                                                       \
        SetProperty(m_##Name, value, {#Name}, [this](const Type&) { SaveApplicationSettings(); });          \
    }

// As above for volumes, but playing sounds get the new level first and saving depends on the
// second argument. With false, dragging a volume does not write the settings at each step.
#define KV_VOLUME_SETTER(Name, Saves)                                                                       \
    void MainWindowViewModel::Set##Name(const double& value)                                                \
    {                                                                                                       \
        SetProperty(m_##Name, value, {#Name}, [this](const double&) {                                       \
            UpdateAllPlayingVolumes();                                                                      \
            if (Saves) SaveApplicationSettings();                                                           \
        });                                                                                                 \
    }

KV_SAVING_SETTER(bool, IsMultiPlay)
KV_SAVING_SETTER(bool, IsAutofade)
KV_SAVING_SETTER(bool, IsCrossfade)
KV_SAVING_SETTER(bool, IsFadeIn)
KV_SAVING_SETTER(bool, IsFadeOut)
KV_SAVING_SETTER(double, GlobalFadeInTime)
KV_SAVING_SETTER(double, GlobalFadeOutTime)
KV_SAVING_SETTER(double, GlobalAutofadeTime)
KV_SAVING_SETTER(double, GlobalCrossfadeTime)
KV_SAVING_SETTER(double, CellHeight)
KV_SAVING_SETTER(bool, AutoCellHeight)
KV_SAVING_SETTER(double, CellFontSize)
KV_SAVING_SETTER(double, PageFontSize)
KV_SAVING_SETTER(bool, IsShowTimer)

// Broadcast and monitor volumes reach the settings only with the next full save.
KV_VOLUME_SETTER(BroadcastVolume, false)
KV_VOLUME_SETTER(MonitorVolume, false)
KV_VOLUME_SETTER(MainButtonsVolume, true)
KV_VOLUME_SETTER(SuperKeysVolume, true)
KV_VOLUME_SETTER(GlobalDuckingDepth, true)

#undef KV_SAVING_SETTER
#undef KV_VOLUME_SETTER

void MainWindowViewModel::SetSelectedPlaybackMode(PlaybackModeItem* const& value)
{
    // IsMonitorMode is computed from the selected item, so it is announced together with it;
    // otherwise bindings to it would keep the old value.
    SetProperty(m_SelectedPlaybackMode, value, {"SelectedPlaybackMode", "IsMonitorMode"},
                [this](PlaybackModeItem* const& item) { OnSelectedPlaybackModeChanged(item); });
}

void MainWindowViewModel::SetSelectedBroadcastDevice(const QString& value)
{
    // While the device lists are being initialised the selection changes without touching the
    // audio devices. The change is still announced.
    SetProperty(m_SelectedBroadcastDevice, value, {"SelectedBroadcastDevice"}, [this](const QString&) {
        if (!isInitializingDevices_) UpdateAudioDevicesFromDropdowns();
    });
}

void MainWindowViewModel::SetSelectedMonitorDevice(const QString& value)
{
    SetProperty(m_SelectedMonitorDevice, value, {"SelectedMonitorDevice"}, [this](const QString&) {
        if (!isInitializingDevices_) UpdateAudioDevicesFromDropdowns();
    });
}

void MainWindowViewModel::SetGridRows(const int& value)
{
    // The buttons are brought in line with the new size before the settings are saved. The setter
    // checks no range, so callers must pass a usable row count.
    SetProperty(m_GridRows, value, {"GridRows"}, [this](const int&) {
        navigator_->AdjustButtonsCount();
        SaveApplicationSettings();
    });
}

void MainWindowViewModel::SetGridColumns(const int& value)
{
    SetProperty(m_GridColumns, value, {"GridColumns"}, [this](const int&) {
        navigator_->AdjustButtonsCount();
        SaveApplicationSettings();
    });
}

void MainWindowViewModel::SetPreferSuperKeyWaveform(const bool& value)
{
    SetProperty(m_PreferSuperKeyWaveform, value, {"PreferSuperKeyWaveform"},
                [this](const bool& v) { OnPreferSuperKeyWaveformChanged(v); });
}

// --- derived properties ---

bool MainWindowViewModel::IsMonitorMode() const
{
    // False when no mode is selected, and also for Both: only headphones alone count as monitor
    // mode.
    return m_SelectedPlaybackMode && m_SelectedPlaybackMode->Mode() == PlaybackMode::HeadphonesOnly;
}

QString MainWindowViewModel::WindowTitle() const { return document_->WindowTitle(); }

QString MainWindowViewModel::PlayheadColumnWidths() const
{
    const PlayheadWeights w = PlayheadColumnWeights(GlobalPlayProgress());
    // Two star widths with three decimals, for the played part and the rest: weights of 0.25 and
    // 0.75 give "0.250*, 0.750*".
    return QString::fromStdString(FormatComposite("{0:0.000}*, {1:0.000}*", {w.Played, w.Rest}));
}

// --- hooks ---

void MainWindowViewModel::OnIsSortModeChanged(bool value)
{
    SetTransientStatusText(Text(value ? "status_sort_mode_on" : "status_sort_mode_off"), 2);
}

void MainWindowViewModel::OnIsDoubleClickToPlayChanged(bool value)
{
    // Writes this single setting directly, as the text "True" or "False", instead of going through
    // the full save.
    settings_.SaveSetting("IsDoubleClickToPlay", value ? "True" : "False");
}

void MainWindowViewModel::OnSelectedPlaybackModeChanged(PlaybackModeItem* item)
{
    SaveApplicationSettings();
    // A cleared selection is still saved above, but running streams keep their device because
    // there is no mode to move them to.
    if (!item) return;
    // Only the shown page and the super buttons move; cues of other pages stay where they are.
    for (SoundButtonViewModel* b : soundButtons_->toList())
        if (b->IsPlaying() && b->AudioHandle() != 0) UpdatePlayingStreamDevice(b, item->Mode());
    for (SoundButtonViewModel* b : superButtons_->toList())
        if (b->IsPlaying() && b->AudioHandle() != 0) UpdatePlayingStreamDevice(b, item->Mode());
}

// Switches the waveform to a running sound of the preferred kind. Super buttons are searched when
// the value is true; otherwise the shown page comes first and then the pages of all groups. When
// nothing suitable runs, no other waveform is loaded.
void MainWindowViewModel::OnPreferSuperKeyWaveformChanged(bool value)
{
    UpdatePlaybackStatus();
    // Running needs both the playing flag and a stream handle other than 0, the same test the
    // playback mode change uses.
    auto isRunning = [](const SoundButtonViewModel* b) { return b->IsPlaying() && b->AudioHandle() != 0; };
    SoundButtonViewModel* chosen = nullptr;
    if (value) {
        for (SoundButtonViewModel* b : superButtons_->toList())
            if (!chosen && isRunning(b)) chosen = b;
    } else {
        // The first match in list order wins: once a button is chosen, later ones are passed over,
        // so a sound on the shown page takes precedence over one on another page.
        for (SoundButtonViewModel* b : soundButtons_->toList())
            if (!chosen && isRunning(b)) chosen = b;
        for (GroupItem* group : groups_->toList()) {
            for (const auto& [page, buttons] : group->PageButtons.Entries()) {
                for (SoundButtonViewModel* b : *buttons) {
                    // This leaves just the innermost loop. The outer loops go on, but each further
                    // page stops at its first button, so the choice stays as it is.
                    if (chosen) break;
                    if (isRunning(b)) chosen = b;
                }
            }
        }
    }
    if (chosen) LoadWaveformForFile(chosen->FilePath(), chosen);
}

} // namespace kv
