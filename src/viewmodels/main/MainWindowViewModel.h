#pragma once
// Data context of the main window: one instance per opened show. Owns the parts of the show
// (the navigator over groups, pages and cue groups; the document; the playlist runner) and forwards
// to them; holds the super buttons, the operator's switches, faders and display state, and the stopwatch.
#include "core/localisation/LocalizationService.h"
#include "core/projectfile/HotkeyMap.h"
#include "viewmodels/grid/SoundButtonViewModel.h"
#include "viewmodels/mvvm/ObjectListModel.h"
#include "viewmodels/mvvm/PropertyMacros.h"
#include "viewmodels/mvvm/RelayCommand.h"
#include "viewmodels/mvvm/ViewModelBase.h"
#include "viewmodels/seams/Runtime.h"
#include "viewmodels/seams/SettingsStore.h"
#include "viewmodels/seams/ShowLink.h"
#include "viewmodels/seams/UiServices.h"
#include "viewmodels/session/CuePlayer.h"
#include "viewmodels/session/OutputLook.h"
#include "viewmodels/session/PlaybackStatus.h"
#include "viewmodels/session/PlaylistRunner.h"
#include "viewmodels/session/ShowDocument.h"
#include "viewmodels/session/ShowFileSaver.h"
#include "viewmodels/session/ShowModel.h"
#include "viewmodels/session/ShowNavigator.h"
#include "viewmodels/session/Stopwatch.h"

#include <QPointer>
#include <QSet>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

namespace kv {

class IAudioEngineFacade;

class MainWindowViewModel : public ViewModelBase {
    Q_OBJECT

    // Modes and switches
    KV_SIMPLE_PROPERTY(bool, IsCueMode, isCueModeChanged, false);
    KV_SIMPLE_PROPERTY(bool, IsLoopMode, isLoopModeChanged, false);
    KV_SIMPLE_PROPERTY(bool, IsTalkMode, isTalkModeChanged, false);
    KV_SIMPLE_PROPERTY(bool, IsDuckMode, isDuckModeChanged, false);
    KV_FORWARDED_PROPERTY(bool, IsPlaylistMode, isPlaylistModeChanged, playlist_)
    KV_FORWARDED_PROPERTY(bool, IsPlaylistStopAtEnd, isPlaylistStopAtEndChanged, playlist_)
    KV_FORWARDED_PROPERTY(bool, IsPlaylistShuffle, isPlaylistShuffleChanged, playlist_)
    KV_SIMPLE_PROPERTY(bool, IsRapidFire, isRapidFireChanged, false);
    KV_SIMPLE_PROPERTY(bool, IsPaused, isPausedChanged, false);
    KV_PROPERTY(bool, IsSortMode, isSortModeChanged, false);
    KV_PROPERTY(bool, IsDoubleClickToPlay, isDoubleClickToPlayChanged, false);
    KV_PROPERTY(bool, IsMultiPlay, isMultiPlayChanged, false);
    KV_PROPERTY(bool, IsAutofade, isAutofadeChanged, false);
    KV_PROPERTY(bool, IsCrossfade, isCrossfadeChanged, false);
    KV_PROPERTY(bool, IsFadeIn, isFadeInChanged, false);
    KV_PROPERTY(bool, IsFadeOut, isFadeOutChanged, false);
    KV_FORWARDED_PROPERTY(bool, IsAutofadeActive, isAutofadeActiveChanged, player_)
    KV_FORWARDED_PROPERTY(bool, IsCrossfadeActive, isCrossfadeActiveChanged, player_)
    KV_FORWARDED_PROPERTY(bool, IsFadeInActive, isFadeInActiveChanged, player_)
    KV_FORWARDED_PROPERTY(bool, IsFadeOutActive, isFadeOutActiveChanged, player_)
    KV_SIMPLE_PROPERTY(bool, HasClipboard, hasClipboardChanged, false);

    // Volumes (percent) and fade times (seconds)
    KV_PROPERTY(double, BroadcastVolume, broadcastVolumeChanged, 38.0);
    KV_PROPERTY(double, MonitorVolume, monitorVolumeChanged, 50.0);
    KV_PROPERTY(double, MainButtonsVolume, mainButtonsVolumeChanged, 100.0);
    KV_PROPERTY(double, SuperKeysVolume, superKeysVolumeChanged, 100.0);
    KV_PROPERTY(double, GlobalDuckingDepth, globalDuckingDepthChanged, 70.0);
    KV_PROPERTY(double, GlobalFadeInTime, globalFadeInTimeChanged, 1.5);
    KV_PROPERTY(double, GlobalFadeOutTime, globalFadeOutTimeChanged, 2.0);
    KV_PROPERTY(double, GlobalAutofadeTime, globalAutofadeTimeChanged, 1.0);
    KV_PROPERTY(double, GlobalCrossfadeTime, globalCrossfadeTimeChanged, 1.0);

    // Output routing and devices
    Q_PROPERTY(kv::ObjectListModel* PlaybackModes READ PlaybackModesModel CONSTANT)
    KV_PROPERTY(kv::PlaybackModeItem*, SelectedPlaybackMode, selectedPlaybackModeChanged, nullptr);
    KV_DERIVED_PROPERTY(bool, IsMonitorMode, isMonitorModeChanged)
    Q_PROPERTY(kv::StringListModel* BroadcastDevices READ BroadcastDevices CONSTANT)
    Q_PROPERTY(kv::StringListModel* MonitorDevices READ MonitorDevices CONSTANT)
    KV_PROPERTY(QString, SelectedBroadcastDevice, selectedBroadcastDeviceChanged, );
    KV_PROPERTY(QString, SelectedMonitorDevice, selectedMonitorDeviceChanged, );

    // Show, selection and file
    Q_PROPERTY(kv::ObjectListModel* Groups READ GroupsModel CONSTANT)
    KV_FORWARDED_PROPERTY(kv::GroupItem*, SelectedGroup, selectedGroupChanged, navigator_)
    KV_FORWARDED_PROPERTY(kv::StringListModel*, Pages, pagesChanged, navigator_)
    KV_FORWARDED_PROPERTY(QString, SelectedPage, selectedPageChanged, navigator_)
    Q_PROPERTY(kv::ObjectListModel* SoundButtons READ SoundButtonsModel CONSTANT)
    Q_PROPERTY(kv::ObjectListModel* CueGroups READ CueGroupsModel CONSTANT)
    Q_PROPERTY(kv::ObjectListModel* SuperButtons READ SuperButtonsModel CONSTANT)
    KV_FORWARDED_PROPERTY(kv::SoundButtonViewModel*, CuedButton, cuedButtonChanged, player_)
    KV_SIMPLE_PROPERTY(kv::SoundButtonViewModel*, ActiveDraggedButton, activeDraggedButtonChanged, nullptr);
    KV_SIMPLE_PROPERTY(QString, ActiveDraggedPage, activeDraggedPageChanged, );
    KV_FORWARDED_PROPERTY(int, PageSoundsCount, pageSoundsCountChanged, navigator_)
    KV_FORWARDED_PROPERTY(QString, PageDurationText, pageDurationTextChanged, navigator_)
    KV_FORWARDED_PROPERTY(QString, CurrentFilePath, currentFilePathChanged, document_)
    KV_FORWARDED_PROPERTY(bool, IsDirty, isDirtyChanged, document_)
    KV_DERIVED_PROPERTY(QString, WindowTitle, windowTitleChanged)

    // Grid, fonts and layout
    KV_PROPERTY(int, GridRows, gridRowsChanged, 6);
    KV_PROPERTY(int, GridColumns, gridColumnsChanged, 8);
    KV_PROPERTY(double, CellHeight, cellHeightChanged, 76.0);
    KV_PROPERTY(bool, AutoCellHeight, autoCellHeightChanged, true);
    KV_PROPERTY(double, CellFontSize, cellFontSizeChanged, 11.0);
    KV_PROPERTY(double, PageFontSize, pageFontSizeChanged, 13.0);
    KV_PROPERTY(bool, IsShowTimer, isShowTimerChanged, false);
    KV_FORWARDED_PROPERTY(bool, IsVuVisible, isVuVisibleChanged, look_)
    KV_SIMPLE_PROPERTY(bool, IsFxPanelExpanded, isFxPanelExpandedChanged, false);
    KV_FORWARDED_PROPERTY(bool, IsRetroSkin, isRetroSkinChanged, look_)
    KV_FORWARDED_PROPERTY(bool, IsCompactDashboard, isCompactDashboardChanged, look_)
    KV_FORWARDED_PROPERTY(bool, IsUltraCompactDashboard, isUltraCompactDashboardChanged, look_)
    KV_FORWARDED_PROPERTY(double, TopDashboardHeight, topDashboardHeightChanged, look_)
    KV_FORWARDED_PROPERTY(bool, IsMasterBacklightOn, isMasterBacklightOnChanged, look_)
    KV_SIMPLE_PROPERTY(int, SpectrumStyle, spectrumStyleChanged, 0);
    KV_FORWARDED_READONLY_PROPERTY(bool, IsCenterClockVisible, isCenterClockVisibleChanged, look_)
    KV_FORWARDED_READONLY_PROPERTY(bool, ShowDiagnosticMeters, showDiagnosticMetersChanged, look_)
    KV_FORWARDED_READONLY_PROPERTY(bool, ShowSideVuMeters, showSideVuMetersChanged, look_)
    KV_FORWARDED_READONLY_PROPERTY(Qt::Alignment, LeftVuAlignment, leftVuAlignmentChanged, look_)
    KV_FORWARDED_READONLY_PROPERTY(Qt::Alignment, RightVuAlignment, rightVuAlignmentChanged, look_)
    // The look itself, for what follows its announcements: the analog meters take a theme's backlight.
    Q_PROPERTY(kv::OutputLook* Look READ LookObject CONSTANT)

    // Times, meters and waveform
    KV_FORWARDED_PROPERTY(QString, NowPlayingText, nowPlayingTextChanged, status_)
    KV_FORWARDED_PROPERTY(QString, TotalTimeText, totalTimeTextChanged, status_)
    KV_FORWARDED_PROPERTY(QString, ElapsedTimeText, elapsedTimeTextChanged, status_)
    KV_FORWARDED_PROPERTY(QString, RemainingTimeText, remainingTimeTextChanged, status_)
    KV_FORWARDED_PROPERTY(bool, IsTimeRunningOut, isTimeRunningOutChanged, status_)
    KV_FORWARDED_PROPERTY(QString, TimelineLabel0, timelineLabel0Changed, status_)
    KV_FORWARDED_PROPERTY(QString, TimelineLabel1, timelineLabel1Changed, status_)
    KV_FORWARDED_PROPERTY(QString, TimelineLabel2, timelineLabel2Changed, status_)
    KV_FORWARDED_PROPERTY(QString, TimelineLabel3, timelineLabel3Changed, status_)
    KV_FORWARDED_PROPERTY(QString, TimelineLabel4, timelineLabel4Changed, status_)
    KV_FORWARDED_PROPERTY(double, GlobalPlayProgress, globalPlayProgressChanged, status_)
    KV_DERIVED_PROPERTY(QString, PlayheadColumnWidths, playheadColumnWidthsChanged)
    KV_FORWARDED_PROPERTY(QString, WaveformPathData, waveformPathDataChanged, status_)
    KV_PROPERTY(bool, PreferSuperKeyWaveform, preferSuperKeyWaveformChanged, false);
    KV_FORWARDED_PROPERTY(bool, IsBothPlaying, isBothPlayingChanged, status_)
    KV_FORWARDED_PROPERTY(bool, IsAudioPlaying, isAudioPlayingChanged, status_)
    KV_FORWARDED_PROPERTY(bool, IsAnyAudioPlaying, isAnyAudioPlayingChanged, status_)
    KV_FORWARDED_PROPERTY(int, ActiveAudioHandle, activeAudioHandleChanged, status_)
    KV_FORWARDED_PROPERTY(float, LeftLevel, leftLevelChanged, status_)
    KV_FORWARDED_PROPERTY(float, RightLevel, rightLevelChanged, status_)
    KV_FORWARDED_PROPERTY(float, LeftPeak, leftPeakChanged, status_)
    KV_FORWARDED_PROPERTY(float, RightPeak, rightPeakChanged, status_)
    KV_FORWARDED_PROPERTY(float, LeftOutputLevel, leftOutputLevelChanged, status_)
    KV_FORWARDED_PROPERTY(float, RightOutputLevel, rightOutputLevelChanged, status_)
    KV_FORWARDED_PROPERTY(float, LeftOutputPeak, leftOutputPeakChanged, status_)
    KV_FORWARDED_PROPERTY(float, RightOutputPeak, rightOutputPeakChanged, status_)
    KV_FORWARDED_PROPERTY(QString, LeftDbText, leftDbTextChanged, status_)
    KV_FORWARDED_PROPERTY(QString, RightDbText, rightDbTextChanged, status_)
    KV_FORWARDED_PROPERTY(QString, LeftOutputDbText, leftOutputDbTextChanged, status_)
    KV_FORWARDED_PROPERTY(QString, RightOutputDbText, rightOutputDbTextChanged, status_)
    KV_FORWARDED_PROPERTY(QString, LeftDbColor, leftDbColorChanged, status_)
    KV_FORWARDED_PROPERTY(QString, RightDbColor, rightDbColorChanged, status_)
    KV_FORWARDED_PROPERTY(QString, LeftOutputDbColor, leftOutputDbColorChanged, status_)
    KV_FORWARDED_PROPERTY(QString, RightOutputDbColor, rightOutputDbColorChanged, status_)
    KV_FORWARDED_PROPERTY(double, MainOutVolume, mainOutVolumeChanged, status_)
    KV_FORWARDED_PROPERTY(double, MainInVolume, mainInVolumeChanged, status_)
    KV_FORWARDED_PROPERTY(double, MasterVolume, masterVolumeChanged, status_)
    KV_FORWARDED_PROPERTY(double, SuperOutVolume, superOutVolumeChanged, status_)
    KV_FORWARDED_PROPERTY(double, SuperInVolume, superInVolumeChanged, status_)

    // Stopwatch
    KV_SIMPLE_PROPERTY(QString, TimerDisplayText, timerDisplayTextChanged, QStringLiteral("00:00:00"));
    KV_SIMPLE_PROPERTY(QString, TimerButtonText, timerButtonTextChanged, QStringLiteral("Start"));
    KV_SIMPLE_PROPERTY(bool, IsTimerModeActive, isTimerModeActiveChanged, true);
    KV_SIMPLE_PROPERTY(QString, ModeToggleButtonText, modeToggleButtonTextChanged, QStringLiteral("Clock"));

    // Commands, in creation order
    KV_COMMAND(AddPageCommand);
    KV_COMMAND(PlayButtonCommand);
    KV_COMMAND(StopAllCommand);
    KV_COMMAND(ToggleMonitorModeCommand);
    KV_COMMAND(FadeInCommand);
    KV_COMMAND(FadeOutCommand);
    KV_COMMAND(CueSoundCommand);
    KV_COMMAND(CueCommand);
    KV_COMMAND(LoopCommand);
    KV_COMMAND(RapidFireCommand);
    KV_COMMAND(TalkCommand);
    KV_COMMAND(NextCommand);
    KV_COMMAND(ShuffleCommand);
    KV_COMMAND(PlaylistCommand);
    KV_COMMAND(DuckCommand);
    KV_COMMAND(SearchCommand);
    KV_COMMAND(ResetPageCommand);
    KV_COMMAND(PauseCommand);
    KV_COMMAND(RestartCommand);
    KV_COMMAND(PrevCommand);
    KV_COMMAND(SwitchLanguageCommand);
    KV_COMMAND(ZoomInCommand);
    KV_COMMAND(ZoomOutCommand);
    KV_COMMAND(ToggleTimerCommand);
    KV_COMMAND(ResetTimerCommand);
    KV_COMMAND(ToggleTimerModeCommand);
    KV_COMMAND(AddRowCommand);
    KV_COMMAND(RemoveRowCommand);
    KV_COMMAND(AddColumnCommand);
    KV_COMMAND(RemoveColumnCommand);
    KV_COMMAND(ToggleWaveformSourceCommand);
    Q_PROPERTY(kv::RelayCommand* SelectGroupCommand READ SelectGroupCommand CONSTANT)

public:
    MainWindowViewModel(const UiServices& services, IShowLink& link, QObject* parent = nullptr);
    ~MainWindowViewModel() override;

    // Set by the main window: shows a text in a modal warning dialog.
    static inline std::function<void(const QString&)> ShowWarningMessage;

    LocalizationService& Loc() const { return loc_; }
    // The services the show runs on; the tool windows opened from it use them too.
    const UiServices& Services() const { return services_; }
    IAudioEngineFacade& Engine() const { return *services_.Engine; }

    ObjectList<GroupItem>& Groups() const { return *groups_; }
    ObjectList<SoundButtonViewModel>& SoundButtons() const { return *soundButtons_; }
    ObjectList<CueGroupViewModel>& CueGroups() const { return *cueGroups_; }
    ObjectList<SoundButtonViewModel>& SuperButtons() const { return *superButtons_; }
    ObjectList<PlaybackModeItem>& PlaybackModes() const { return *playbackModes_; }
    ObjectListModel* GroupsModel() const { return groups_; }
    ObjectListModel* SoundButtonsModel() const { return soundButtons_; }
    ObjectListModel* CueGroupsModel() const { return cueGroups_; }
    ObjectListModel* SuperButtonsModel() const { return superButtons_; }
    ObjectListModel* PlaybackModesModel() const { return playbackModes_; }
    StringListModel* BroadcastDevices() const { return broadcastDevices_; }
    StringListModel* MonitorDevices() const { return monitorDevices_; }
    RelayCommand* SelectGroupCommand();

    // Names of the properties whose change does not mark the show as changed.
    static bool IsDirtyExempt(const QString& propertyName);

    // --- show model ---
    void InitializeGroups();
    void AddPage();
    void SelectGroup(const QString& letter);
    // Hands the files of the page now shown to the engine for measuring in the background.
    void PrepareShownFiles(const ButtonList& buttons);
    // The set file beside which backup copies are looked for: the open one, else the last one.
    QString BackupSetPath() const;
    // Groups, pages and the page on show.
    ShowNavigator& Navigator() const { return *navigator_; }

    // --- stopwatch and clock ---
    void ToggleTimer();
    void ResetTimer();
    void ToggleTimerMode();
    void UpdateStopwatchDisplay();
    static QString FormatTimeSpan(Ticks duration);

    // --- page and button editing ---
    Q_INVOKABLE void CutSound(kv::SoundButtonViewModel* button);
    Q_INVOKABLE void CopySound(kv::SoundButtonViewModel* button);
    Q_INVOKABLE void PasteSound(kv::SoundButtonViewModel* target);
    // Fills the free buttons of the shown page from the start button on, one file each.
    Q_INVOKABLE void LoadQuickPlaylist(kv::SoundButtonViewModel* start, const QStringList& files);
    Q_INVOKABLE void SwapSoundButtons(kv::SoundButtonViewModel* dragged, kv::SoundButtonViewModel* target);
    // Assigns the file to the button at once and measures its length off the UI thread; the length
    // arrives later, unless the button has another file by then or the show has ended. A file whose
    // length cannot be measured gets none (a console line says why). Another file drops the title, so the
    // button shows the new file's name; a playing button keeps its file and the status line says so.
    Q_INVOKABLE void LoadSoundIntoViewModel(kv::SoundButtonViewModel* button, const QString& path);
    Q_INVOKABLE void ReorderPage(const QString& page, const QString& target);
    Q_INVOKABLE void RenamePage(const QString& oldName, const QString& newName);
    Q_INVOKABLE void DeletePage(const QString& name);
    Q_INVOKABLE void ClearPageSounds(const QString& page);
    Q_INVOKABLE void SortSoundsAlphabetically(const QString& page);

    // --- transport ---
    // Seeks the running cue to a share (0 to 1) of its cue window.
    Q_INVOKABLE void SeekToRatio(double ratio);

    // --- playlist, navigation, timed start and hotkeys ---
    // Selects the page of the first playing cue and returns it (or a playing super button).
    Q_INVOKABLE kv::SoundButtonViewModel* JumpToPlayingTrack();
    Q_INVOKABLE void ScheduleTimedStart(kv::SoundButtonViewModel* button, double seconds);
    // Fires the first button of the shown page whose hotkey names the key.
    Q_INVOKABLE void TriggerHotkey(const QString& keyName);
    // Why a cell's key cannot fire it: the global action that takes the key first, as a text for
    // the operator; empty when the key fires the cell. Follows the global map as last read
    // (GlobalHotkeysRevision tells bindings when it was read again).
    Q_INVOKABLE QString HotkeyConflictText(const QString& keyName);
    // Reads the global map again (after the hotkeys window closed).
    Q_INVOKABLE void RefreshGlobalHotkeys();
    // Titles and keys of every cell of the show that has a key, pages in order, then the super cells.
    QList<QPair<QString, QString>> CellHotkeys() const;
    // The first entry of the device lists: no device chosen.
    static QString ChooseDeviceText();
    KV_SIMPLE_PROPERTY(int, GlobalHotkeysRevision, globalHotkeysRevisionChanged, 0);

public:

    // --- status line ---
    void UpdateDefaultNowPlayingText() { status_->UpdateDefaultNowPlayingText(); }

    // --- host/standby show messages ---
    // The open show is a mirror of the host's project, loaded by a show message.
    bool IsMirrorShow() const { return document_->IsMirrorShow(); }

    // --- set-up ---
    // Opens the settings store and the output devices, builds the show, starts the status tick and
    // applies the saved settings; then opens the project (a null path: the last one).
    void Initialize(const QString& projectPath = QString());
    void InitializeAudioDevices();
    int GetDeviceIndexByName(const QString& name) const;
    void UpdateAudioDevicesFromDropdowns();
    // Shows the devices the engine has just opened elsewhere, without opening them once more.
    // A null monitor name leaves the monitor choice as it is.
    void ShowOpenedDevices(const QString& broadcastName, const QString& monitorName);
    void SetThemeResources(const QString& themeName);
    void SwitchLanguage(const QString& languageCode);
    // Window state: normal 0, minimised 1, maximised 2, full screen 3.
    void OnWindowStateChanged(int windowState);
    // Ends the show when its window closes: timers stop, the link is no longer followed, every
    // stream is stopped and freed, and late results of background work are dropped. Idempotent.
    void Shutdown();
    bool IsShutDown() const { return shutDown_; }

    // --- application settings ---
    void LoadApplicationSettings(const QString& projectPath);
    void SaveApplicationSettings();
    bool AreSettingsLoaded() const { return settingsLoaded_; }
    // Grid sizes read from the settings are kept within 1..MaxGridDimension.
    static constexpr int MaxGridDimension = 100;

    // --- firing and stopping cues ---
    void PlayButton(SoundButtonViewModel* button);
    void CueSound(SoundButtonViewModel* button) { status_->Cue(button); }
    void PlayCuedOrStop();
    void StopAll();
    void UpdateAllPlayingVolumes();
    void UpdatePlayingStreamDevice(SoundButtonViewModel* button, PlaybackMode mode);
    void LoadWaveformForFile(const QString& filePath, SoundButtonViewModel* button)
    {
        status_->LoadWaveformForFile(filePath, button);
    }
    bool IsSuperButton(const SoundButtonViewModel* button) const { return superButtons_->contains(button); }
    // Fires, stops and fades the cues of the show.
    CuePlayer& Player() const { return *player_; }
    // The status text, the cue on show and the meters, with the tick that keeps them.
    PlaybackStatus& Status() const { return *status_; }
    // The dashboard's look under the present theme and window.
    OutputLook& Look() const { return *look_; }
    OutputLook* LookObject() const { return look_.get(); }

    // --- status tick and meters ---
    void StartTimer() { status_->Start(); }
    void UpdatePlaybackStatus() { status_->Update(); }
    void ResetLevelMeters() { status_->ResetLevelMeters(); }

    // --- show file ---
    // False (with a console line) when the file could not be written; path and mark then stay.
    bool SaveSet(const QString& path);
    // Why the last save failed ("Failed to save set: ..."); empty after a successful one.
    QString LastSaveError() const { return document_->LastSaveError(); }
    // False (with a console line) when the file could not be read as a show; the open show stays.
    bool LoadSet(const QString& path);
    void NewSet();
    void ResetPlayerState();
    // Every 30th status tick: the open project is written off the UI thread, and only when its text
    // changed (or its file is no longer as last written).
    void AutoSaveActiveSet();
    // Returns when no background save is under way; closing a show and its destruction wait so.
    void FinishSaving();
    void BackupAudioFileAsync(SoundButtonViewModel* button);
    // Highest button index a page of a project file may use; others are ignored when loading.
    static constexpr int MaxLoadedButtonIndex = ShowDocument::MaxLoadedButtonIndex;
    // The project file, the change mark and the autosave.
    ShowDocument& Document() const { return *document_; }
    // The order in which the page's cues follow each other.
    PlaylistRunner& Playlist() const { return *playlist_; }

    // --- operations of the transport, playlist, status line and show messages ---
    void PrecueNextPlaylistButton(SoundButtonViewModel* current);
    void SetTransientStatusText(const QString& text, double seconds)
    {
        status_->SetTransientStatusText(text, seconds);
    }
    void ToggleMonitorMode();
    void TriggerFadeIn();
    void TriggerFadeOut();
    void ToggleCueMode();
    void ToggleLoopMode();
    void ToggleRapidFire();
    void ToggleTalkMode();
    void PlayNext();
    void PlayShuffle();
    void TogglePlaylistMode();
    void ToggleDuckMode();
    void TriggerSearch();
    void ResetPage();
    void TogglePause();
    void PlayRestart();
    void PlayPrev();
    void ToggleWaveformSource();
    // Applies one line received from the host, on the UI thread in arrival order; a malformed
    // line is ignored with a console line.
    void OnSyncMessageReceived(const QString& message);

signals:
    // Raised at the end of every language switch: every text binding has to read again.
    void languageChanged();

public:
    // The time, timers and workers the show runs on; the tool windows opened from it use them too.
    const ViewModelRuntime& Runtime() const { return runtime_; }

protected:
    // A new button for the position, subscribed to the show's change tracking.
    SoundButtonViewModel* CreateButton(int index);
    // A button leaves the show: its streams are stopped and freed, every reference the view
    // model holds to it is dropped, and the object is deleted once control returns to the event
    // loop. Code elsewhere must hold buttons through QPointer.
    void RetireButton(SoundButtonViewModel* button);

    ISettingsStore& Settings() const { return settings_; }
    IShowLink& Link() const { return link_; }
    QString Text(const char* key) const { return QString::fromStdString(loc_.Item(key)); }
    // Both stopwatch captions for the current language and state (also after a language switch).
    void UpdateStopwatchCaptions();

    // Stops and frees both streams of the button and forgets the handles.
    void StopAndFreeStreams(SoundButtonViewModel* button) { player_->StopAndFreeStreams(button); }
    // Elapsed, total, remaining and the timeline back to "00:00".
    void ResetTimeTexts() { status_->ResetTimeTexts(); }
    // Runs fn on the UI thread after the current event; dropped when the view model is gone or shut down.
    void PostToUi(std::function<void(MainWindowViewModel&)> fn);

signals:
    // The main window opens the search window.
    void searchRequested();

private:
    void CreateCommands();
    // What the navigator asks of the rest of the show.
    ShowNavigator::Hooks NavigatorHooks();
    // What the document asks of the rest of the show.
    ShowDocument::Hooks DocumentHooks();
    // What the playlist runner asks of the rest of the show.
    PlaylistRunner::Hooks PlaylistHooks();
    // The parts of the show session and what they tell the window, the link and the playlist.
    void CreateSessionParts();

    // Shared steps of editing, transport and playlist operations.
    // Stops a playing button's streams (they stay allocated) and marks it idle.
    void StopButtonStreams(SoundButtonViewModel* button) { player_->StopButtonStreams(button); }
    // The button is on a page of the show or is a super button.
    bool IsInShow(const SoundButtonViewModel* button) const;
    // Selects the group and page a show message names, where they exist.
    // The group of that letter exists here and has a page of that name.
    bool HasPage(const QString& letter, const QString& page) const;
    void SelectSenderPage(const QString& letter, const QString& page);
    // The line the host sends when the button is fired: "PLAY" or "STOP" with the page the
    // button is on (a super button: the shown page).
    QString FireMessage(const SoundButtonViewModel* button) const;
    void InitializeStopwatch();
    void UpdateTimerButtonCaption();
    void UpdateModeToggleCaption();
    bool IsChineseInterface() const { return loc_.CurrentLanguage() == "zh-CN"; }

    // Change hooks, run by the setters after the store.
    void OnIsSortModeChanged(bool value);
    void OnIsDoubleClickToPlayChanged(bool value);
    void OnSelectedPlaybackModeChanged(PlaybackModeItem* item);
    void OnPreferSuperKeyWaveformChanged(bool value);

    // Change tracking of the show.
    void OnOwnPropertyChanged(const QString& propertyName);

    UiServices services_;
    LocalizationService& loc_;
    ISettingsStore& settings_;
    std::optional<HotkeyMap> globalHotkeys_; // read on first use
    IShowLink& link_;
    ViewModelRuntime runtime_;

    ShowNavigator* navigator_;
    // The navigator's lists, under the names the rest of the view model reads them by.
    ObjectList<GroupItem>* groups_;
    ObjectList<SoundButtonViewModel>* soundButtons_;
    ObjectList<CueGroupViewModel>* cueGroups_;
    ObjectList<SoundButtonViewModel>* superButtons_;
    ShowDocument* document_;
    PlaylistRunner* playlist_;
    ObjectList<PlaybackModeItem>* playbackModes_;
    StringListModel* broadcastDevices_;
    StringListModel* monitorDevices_;
    RelayCommand* selectGroupCommand_ = nullptr;

    // Button clipboard: the source button itself, read at the moment of the paste.
    QPointer<SoundButtonViewModel> clipboardButton_;
    bool isClipboardCut_ = false;
    // Stands in for a clipboard source that has left the show.
    std::unique_ptr<SoundButtonViewModel> detachedClipboardButton_;
    // One timer per pending timed start; fired ones are dropped at the next schedule.
    std::vector<std::unique_ptr<ITimer>> timedStartTimers_;

    bool isInitializingDevices_ = false;
    bool settingsLoaded_ = false;

    Stopwatch stopwatch_;
    std::unique_ptr<ITimer> dispatcherTimer_;

    // Status ticks since the last autosave.
    int autoSaveCounter_ = 0;

    // The parts of the show session.
    std::unique_ptr<CuePlayer> player_;
    std::unique_ptr<PlaybackStatus> status_;
    std::unique_ptr<OutputLook> look_;

    int linkSubscription_ = 0;
    bool shutDown_ = false;
};

} // namespace kv
