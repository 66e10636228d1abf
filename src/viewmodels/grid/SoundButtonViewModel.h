#pragma once
// Runtime face of one cue button: the record's fields as observable properties, the play state
// and stream handles while it plays, and the texts and colours its cell shows.
#include "core/models/SoundButton.h"
#include "viewmodels/mvvm/PropertyMacros.h"
#include "viewmodels/mvvm/RelayCommand.h"
#include "viewmodels/mvvm/ViewModelBase.h"

#include <QString>
#include <QStringList>

namespace kv {

class IAudioEngineFacade;
class ISettingsStore;
class ThemeResources;

class SoundButtonViewModel : public ViewModelBase {
    Q_OBJECT
    // Renumbering writes the record directly and announces nothing; the signal exists for bindings.
    Q_PROPERTY(int Index READ Index NOTIFY indexChanged)
    Q_PROPERTY(int DisplayIndex READ DisplayIndex NOTIFY indexChanged)
    Q_PROPERTY(QString FilePath READ FilePath WRITE SetFilePath NOTIFY filePathChanged)
    Q_PROPERTY(QString BackupFilePath READ BackupFilePath WRITE SetBackupFilePath NOTIFY backupFilePathChanged)
    Q_PROPERTY(QString Title READ Title WRITE SetTitle NOTIFY titleChanged)
    Q_PROPERTY(QString Hotkey READ Hotkey WRITE SetHotkey NOTIFY hotkeyChanged)
    Q_PROPERTY(bool IsLoop READ IsLoop WRITE SetIsLoop NOTIFY isLoopChanged)
    Q_PROPERTY(bool IsSelectedForPlaylist READ IsSelectedForPlaylist WRITE SetIsSelectedForPlaylist NOTIFY isSelectedForPlaylistChanged)
    Q_PROPERTY(bool IsLocked READ IsLocked WRITE SetIsLocked NOTIFY isLockedChanged)
    Q_PROPERTY(bool IsHighlighted READ IsHighlighted WRITE SetIsHighlighted NOTIFY isHighlightedChanged)
    Q_PROPERTY(bool HasPlayed READ HasPlayed WRITE SetHasPlayed NOTIFY hasPlayedChanged)
    Q_PROPERTY(bool IsPlaceMarker READ IsPlaceMarker WRITE SetIsPlaceMarker NOTIFY isPlaceMarkerChanged)
    Q_PROPERTY(QString ColorHex READ ColorHex WRITE SetColorHex NOTIFY colorHexChanged)

    Q_PROPERTY(kv::RelayCommand* TogglePlaceMarkerCommand READ TogglePlaceMarkerCommand CONSTANT)
    Q_PROPERTY(kv::RelayCommand* DeleteCommand READ DeleteCommand CONSTANT)
    Q_PROPERTY(kv::RelayCommand* ToggleHighlightCommand READ ToggleHighlightCommand CONSTANT)
    Q_PROPERTY(kv::RelayCommand* ToggleLockCommand READ ToggleLockCommand CONSTANT)
    Q_PROPERTY(kv::RelayCommand* TogglePlayedCommand READ TogglePlayedCommand CONSTANT)

    KV_SIMPLE_PROPERTY(bool, IsPlaying, isPlayingChanged, false);
    KV_SIMPLE_PROPERTY(double, PlayProgress, playProgressChanged, 0.0);
    KV_SIMPLE_PROPERTY(bool, IsCued, isCuedChanged, false);

    KV_DERIVED_PROPERTY(bool, HasFile, hasFileChanged)
    KV_DERIVED_PROPERTY(QString, DisplayTitle, displayTitleChanged)
    KV_DERIVED_PROPERTY(QString, DurationText, durationTextChanged)
    KV_DERIVED_PROPERTY(QString, BaseColorHex, baseColorHexChanged)
    KV_DERIVED_PROPERTY(QString, TextColorHex, textColorHexChanged)
    KV_DERIVED_PROPERTY(QString, HoverColorHex, hoverColorHexChanged)
    KV_DERIVED_PROPERTY(QString, PressedColorHex, pressedColorHexChanged)
    KV_DERIVED_PROPERTY(QString, HoverBorderColorHex, hoverBorderColorHexChanged)
    KV_DERIVED_PROPERTY(QString, PressedBorderColorHex, pressedBorderColorHexChanged)
    KV_DERIVED_PROPERTY(QString, HoverTextColorHex, hoverTextColorHexChanged)
    KV_DERIVED_PROPERTY(QString, PressedTextColorHex, pressedTextColorHexChanged)

public:
    // A new record with its defaults and the given index.
    explicit SoundButtonViewModel(int index, QObject* parent = nullptr);
    // Wraps the given record unchanged.
    explicit SoundButtonViewModel(SoundButton model, QObject* parent = nullptr);

    // The engine the button's live streams play on (loop flag, stop on delete); none until given.
    void SetEngine(IAudioEngineFacade& engine) { engine_ = &engine; }
    // The theme its colours are read from, at every read; none (as until given): the fallback colours.
    void SetTheme(const ThemeResources* theme) { theme_ = theme; }

    SoundButton& Model() { return model_; }
    const SoundButton& Model() const { return model_; }

    int Index() const { return model_.Index; }
    int DisplayIndex() const { return model_.Index + 1; }
    bool IsSuperButton() const { return model_.Index >= 100; }

    QString FilePath() const { return QString::fromStdString(model_.FilePath); }
    void SetFilePath(const QString& value);
    QString BackupFilePath() const { return QString::fromStdString(model_.BackupFilePath); }
    void SetBackupFilePath(const QString& value);
    QString Title() const { return QString::fromStdString(model_.Title); }
    void SetTitle(const QString& value);
    QString Hotkey() const { return QString::fromStdString(model_.Hotkey); }
    void SetHotkey(const QString& value);
    bool IsLoop() const { return model_.IsLoop; }
    void SetIsLoop(bool value);
    bool IsSelectedForPlaylist() const { return model_.IsSelectedForPlaylist; }
    void SetIsSelectedForPlaylist(bool value);
    bool IsLocked() const { return model_.IsLocked; }
    void SetIsLocked(bool value);
    bool IsHighlighted() const { return model_.IsHighlighted; }
    void SetIsHighlighted(bool value);
    bool HasPlayed() const { return model_.HasPlayed; }
    void SetHasPlayed(bool value);
    bool IsPlaceMarker() const { return model_.IsPlaceMarker; }
    void SetIsPlaceMarker(bool value);
    // Reading turns a highlighted button's stored default red into amber, in the record.
    QString ColorHex() const;
    void SetColorHex(const QString& value);

    // Runtime state, not observable.
    int AudioHandle() const { return audioHandle_; }
    void SetAudioHandle(int handle) { audioHandle_ = handle; }
    int MonitorAudioHandle() const { return monitorAudioHandle_; }
    void SetMonitorAudioHandle(int handle) { monitorAudioHandle_ = handle; }
    bool IsFadeOutTriggered() const { return isFadeOutTriggered_; }
    void SetIsFadeOutTriggered(bool value) { isFadeOutTriggered_ = value; }
    // The start whose streams a worker is opening (0: none). Its streams play only if the button
    // still waits for them: this start is its newest, and it was not stopped meanwhile.
    quint64 PendingStart() const { return pendingStart_; }
    void SetPendingStart(quint64 request) { pendingStart_ = request; }

    RelayCommand* TogglePlaceMarkerCommand();
    RelayCommand* DeleteCommand();
    RelayCommand* ToggleHighlightCommand();
    RelayCommand* ToggleLockCommand();
    RelayCommand* TogglePlayedCommand();

    void TogglePlaceMarker();
    void ToggleLock();
    void TogglePlayed();
    void ToggleHighlight();
    void Delete();
    void RefreshDisplay();
    void RaiseColorPropertiesChanged();

    // The file to open for playback: the assigned file, else the backup copy beside the set
    // file (the given path, or the last opened set when it is empty), else the assigned path.
    QString ResolveAudioPath(const QString& setFilePath, ISettingsStore& settings) const;
    // The same beside the given set file, as it stands, without reading settings.
    QString ResolveAudioPathBeside(const QString& setPath) const;
    // The files ResolveAudioPath tries, in its order, without touching the disk (so that a worker can
    // look for them): the assigned file, then the backup copy when it belongs to that file.
    QStringList AudioPathCandidates(const QString& setFilePath, ISettingsStore& settings) const;
    // The same beside the given set file, as it stands (for callers that look up many buttons).
    QStringList AudioPathCandidatesBeside(const QString& setPath) const;
    // The same from a button's stored file and backup paths alone. Any thread.
    static QStringList AudioPathCandidatesFor(const std::string& filePath, const std::string& backupFilePath,
                                              const QString& setPath);
    // Whether a file (not a folder) exists at the path. Any thread.
    static bool AudioFileExists(const QString& path);
    // Whether a backup copy belongs to the file: it has the file's name, or that name with the
    // " (n)" counter (n >= 2) that kept it apart from another copy of the same name. Either
    // path may use "/" or "\\" as separator.
    static bool IsBackupOf(const QString& backupPath, const QString& filePath);

    static bool IsDefaultColor(const QString& color, bool isSuperButton);
    // The button's theme's colour for the key: a text value as it stands, a solid brush as "#RRGGBB";
    // anything else, or no such key, the fallback.
    QString GetThemeColor(const QString& key, const QString& fallback) const;
    QString GetDefaultCellColor() const { return DefaultCellColorIn(theme_); }
    QString GetDefaultSuperCellColor() const { return DefaultSuperCellColorIn(theme_); }
    // The default colours of a cell and a super cell under the given theme (none: the fallbacks).
    static QString DefaultCellColorIn(const ThemeResources* theme);
    static QString DefaultSuperCellColorIn(const ThemeResources* theme);
    static QString AdjustBrightness(const QString& color, double factor);
    static QString GetContrastColor(const QString& color);
    // "#RRGGBB" (digits upper case) for six hex digits with or without "#"; empty for anything else.
    static QString NormalizeColorHex(const QString& color);

signals:
    void indexChanged();
    void filePathChanged();
    void backupFilePathChanged();
    void titleChanged();
    void hotkeyChanged();
    void isLoopChanged();
    void isSelectedForPlaylistChanged();
    void isLockedChanged();
    void isHighlightedChanged();
    void hasPlayedChanged();
    void isPlaceMarkerChanged();
    void colorHexChanged();

private:
    void RaiseColorFamily();
    QString StoredColor() const { return QString::fromStdString(model_.ColorHex); }
    bool HasOwnColor() const { return !IsDefaultColor(StoredColor(), IsSuperButton()); }
    RelayCommand* LazyCommand(RelayCommand*& slot, void (SoundButtonViewModel::*operation)());

    // Mutable only for the highlight conversion that a colour read makes.
    mutable SoundButton model_;
    IAudioEngineFacade* engine_;
    const ThemeResources* theme_ = nullptr;
    int audioHandle_ = 0;
    int monitorAudioHandle_ = 0;
    bool isFadeOutTriggered_ = false;
    quint64 pendingStart_ = 0;
    RelayCommand* togglePlaceMarkerCommand_ = nullptr;
    RelayCommand* deleteCommand_ = nullptr;
    RelayCommand* toggleHighlightCommand_ = nullptr;
    RelayCommand* toggleLockCommand_ = nullptr;
    RelayCommand* togglePlayedCommand_ = nullptr;
};

} // namespace kv
