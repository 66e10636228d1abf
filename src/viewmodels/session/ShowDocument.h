#pragma once
// The open show as a document: its project file (load, save, new), whether it has unsaved changes,
// the autosave, the backup copies of assigned audio files beside the project, and files brought into
// buttons from outside. The show's groups and pages are the navigator's; what stops the cues and
// takes a button out of the show comes in as hooks.
#include "core/localisation/LocalizationService.h"
#include "core/projectfile/Dtos.h"
#include "viewmodels/grid/SoundButtonViewModel.h"
#include "viewmodels/mvvm/ObjectListModel.h"
#include "viewmodels/mvvm/ObservableObject.h"
#include "viewmodels/mvvm/PropertyMacros.h"
#include "viewmodels/seams/AudioEngineFacade.h"
#include "viewmodels/seams/Runtime.h"
#include "viewmodels/seams/SettingsStore.h"
#include "viewmodels/seams/ShowLink.h"
#include "viewmodels/session/ShowFileSaver.h"
#include "viewmodels/session/ShowNavigator.h"

#include <QSet>
#include <QString>

#include <functional>
#include <memory>
#include <optional>

namespace kv {

class ThemeResources;

class ShowDocument : public ObservableObject {
    Q_OBJECT
    KV_PROPERTY(QString, CurrentFilePath, currentFilePathChanged, );
    KV_PROPERTY(bool, IsDirty, isDirtyChanged, false);
    KV_DERIVED_PROPERTY(QString, WindowTitle, windowTitleChanged)

public:
    struct Hooks {
        // Every cue stops and the player shows nothing: another show is about to take this one's place.
        std::function<void()> StopShow;
        // No cue is cued any more.
        std::function<void()> ForgetCue;
        // A button leaves the show for good.
        std::function<void(SoundButtonViewModel*)> RetireButton;
        // A short text on the status line for that many seconds.
        std::function<void(const QString& text, double seconds)> StatusText;
    };

    // Its buttons play on the engine and take their colours from the theme (none: the fallbacks).
    ShowDocument(LocalizationService& localization, ISettingsStore& settings, IShowLink& link,
                 const ViewModelRuntime& runtime, IAudioEngineFacade& engine, const ThemeResources* theme,
                 ShowNavigator& navigator, ObjectList<SoundButtonViewModel>& superButtons, Hooks hooks,
                 QObject* parent = nullptr);
    ~ShowDocument() override;

    // A new button for the position, followed by the change tracking.
    SoundButtonViewModel* CreateButton(int index);
    // A button's changes mark the show as changed (play state excepted).
    void FollowButton(SoundButtonViewModel* button);
    // Something that belongs to the show changed: it is unsaved.
    void MarkChanged();

    // False (with a console line) when the file could not be written; path and mark then stay.
    bool SaveSet(const QString& path);
    // Why the last save failed ("Failed to save set: ..."); empty after a successful one.
    QString LastSaveError() const { return lastSaveError_; }
    // False (with a console line) when the file could not be read as a show; the open show stays.
    // A mirror is the host's project, loaded because the host said so.
    bool LoadSet(const QString& path, bool mirror = false);
    void NewSet();
    // The open project is written off the UI thread, and only when its text changed (or its file is no
    // longer as last written).
    void AutoSaveActiveSet();
    // Returns when no background save is under way.
    void FinishSaving();
    // The show closes: a save under way completes, and late results of background work are dropped.
    void Close();
    void BackupAudioFileAsync(SoundButtonViewModel* button);
    // The set file beside which backup copies are looked for: the open one, else the last one.
    QString BackupSetPath() const;
    // The open project becomes the setting "LastSetFilePath", unless it mirrors the host's.
    void RememberAsLastSet();
    // The open show mirrors the host's project; this machine must not write it (no autosave, no audio
    // backups) until the operator saves it under a path, opens another show or makes a new one.
    bool IsMirrorShow() const { return isMirrorShow_; }
    // Assigns the file to the button at once and measures its length off the UI thread.
    void LoadSoundIntoViewModel(SoundButtonViewModel* button, const QString& path);

    // Highest button index a page of a project file may use; others are ignored when loading.
    static constexpr int MaxLoadedButtonIndex = 10000;

private:
    // A button on the show's engine and theme, owned by `parent`; not yet followed.
    SoundButtonViewModel* NewButton(int index, QObject* parent) const;
    void OnButtonPropertyChanged(const QString& propertyName);
    void OnCurrentFilePathChanged(const QString& path);
    // The show's records, taken on the UI thread for a save under that path.
    SetDto TakeShowSnapshot(const QString& path);
    void OnBackgroundSaveDone(const QString& path, quint64 changes, const ShowFileSaver::Result& result);

    LocalizationService& loc_;
    ISettingsStore& settings_;
    IShowLink& link_;
    ViewModelRuntime runtime_;
    IAudioEngineFacade& engine_;
    const ThemeResources* theme_;
    ShowNavigator& navigator_;
    ObjectList<SoundButtonViewModel>& superButtons_;
    Hooks hooks_;

    QString lastSaveError_;
    bool isMirrorShow_ = false;
    bool loadingMirror_ = false;
    bool closed_ = false;
    // The setting "LastSetFilePath" as last read or written here.
    mutable std::optional<QString> lastSetFilePath_;
    // Counts the changes that mark the show, so a background save knows whether it saved the latest.
    quint64 showChanges_ = 0;
    std::unique_ptr<ShowFileSaver> saver_;
    // Backup copies being made, by their path relative to the project folder.
    QSet<QString> backupsInFlight_;
};

} // namespace kv
