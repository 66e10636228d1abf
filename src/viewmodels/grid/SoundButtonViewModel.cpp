/*
 * Wraps one button record and turns it into what its cell shows: title, duration and colours, with
 * setters that write the record and then announce each property they list. Colour reads start from
 * the stored colour and fall back to the theme, then to fixed values, so an empty stored colour
 * keeps following the theme. Loop changes and deletion also reach the live streams through the
 * engine and the two stream handles. A separate group of methods works out which file to play, the
 * assigned one or its backup copy beside the set file.
 */
#include "viewmodels/grid/SoundButtonViewModel.h"

#include "viewmodels/converters/TimeText.h"
#include "viewmodels/seams/AudioEngineFacade.h"
#include "viewmodels/seams/SettingsStore.h"
#include "viewmodels/themes/ThemeResources.h"

#include <array>
#include <filesystem>
#include <optional>

namespace kv {

namespace {

// Red is on the default list of ordinary cells but not on that of super cells, and it also serves
// as the fallback for unplayed cells. Amber is on neither list, so a stored amber counts as the
// button's own colour.
const QString kHighlightRed = QStringLiteral("#B91C1C");
const QString kHighlightAmber = QStringLiteral("#FBBF24");

// Colours that mean "no colour of its own": the cell follows the theme.
constexpr std::array<const char*, 10> kSuperDefaultColors{
    "#221610", "#1C1C21", "#F1F5F9", "#27272A", "#E4E4E7", "#0F1E36", "#2F1445", "#2D1F1F", "#ECEFF1", "#013A85"};
// IsDefaultColor compares these entries with upper-cased text, so an entry here or in the list
// above must be upper case and start with "#" to match.
constexpr std::array<const char*, 14> kCellDefaultColors{
    "#1E140A", "#141417", "#E2E8F0", "#2D3748", "#EADFC9", "#1E293B", "#4A154B",
    "#3D2727", "#0A355C", "#D1D6DC", "#B91C1C", "#CC3333", "#EF4444", "#A82020"};

// Uses only the low eight bits, high digit first: 185 gives "B9".
QString HexByte(int value)
{
    static const char digits[] = "0123456789ABCDEF";
    const char pair[2] = {digits[(value >> 4) & 0xF], digits[value & 0xF]};
    return QString::fromLatin1(pair, 2);
}

// Accepts ASCII hex digits in either case; -1 marks anything else, which ParseRgb takes as a
// failure.
int HexDigit(QChar c)
{
    char16_t u = c.unicode();
    if (u >= '0' && u <= '9') return u - '0';
    if (u >= 'a' && u <= 'f') return u - 'a' + 10;
    if (u >= 'A' && u <= 'F') return u - 'A' + 10;
    return -1;
}

// "#RRGGBB" or "RRGGBB" as three bytes; nothing when it is not exactly six hex digits.
std::optional<std::array<int, 3>> ParseRgb(const QString& color)
{
    // A view into the caller's string, so removing the "#" copies nothing. Spaces are not trimmed
    // and make the text unreadable. "#B91C1C" becomes 185, 28, 28.
    QStringView s(color);
    if (s.startsWith(QLatin1Char('#'))) s = s.mid(1);
    if (s.size() != 6) return std::nullopt;
    std::array<int, 3> rgb{};
    for (int i = 0; i < 3; ++i) {
        int hi = HexDigit(s[2 * i]);
        int lo = HexDigit(s[2 * i + 1]);
        if (hi < 0 || lo < 0) return std::nullopt;
        rgb[i] = hi * 16 + lo;
    }
    return rgb;
}

bool FileExists(const std::filesystem::path& path)
{
    // The error_code overloads report a failed lookup as a result instead of throwing, so an
    // unreachable path counts as not found.
    std::error_code ec;
    return std::filesystem::exists(path, ec) && !std::filesystem::is_directory(path, ec);
}

std::filesystem::path ToPath(const QString& text) { return std::filesystem::path(text.toStdString()); }

// Backup paths may have been written with backslashes by another system.
std::filesystem::path RelativeFromStored(const std::string& stored)
{
    // Where "\" is not a separator, "audio\bell.wav" would be one long file name and not a file in
    // a folder. "/" works as a separator on Windows too.
    std::string s = stored;
    for (char& c : s)
        if (c == '\\') c = '/';
    return std::filesystem::path(s);
}

} // namespace

SoundButtonViewModel::SoundButtonViewModel(int index, QObject* parent)
    : ViewModelBase(parent), engine_(&NoAudioEngine())
{
    model_.Index = index;
}

SoundButtonViewModel::SoundButtonViewModel(SoundButton model, QObject* parent)
    : ViewModelBase(parent), model_(std::move(model)), engine_(&NoAudioEngine())
{
}

// --- forwarded properties: store, then "changed" only ---

void SoundButtonViewModel::SetFilePath(const QString& value)
{
    // Setting the value already stored returns early and raises nothing; the other setters follow
    // the same rule.
    std::string v = value.toStdString();
    if (v == model_.FilePath) return;
    model_.FilePath = std::move(v);
    // HasFile, DisplayTitle and DurationText are computed from the path at each read, so bindings
    // learn of the change only through this list. A new property derived from the path must be
    // added to it.
    RaisePropertyChanged({"FilePath", "HasFile", "DisplayTitle", "DurationText"});
}

void SoundButtonViewModel::SetBackupFilePath(const QString& value)
{
    std::string v = value.toStdString();
    if (v == model_.BackupFilePath) return;
    model_.BackupFilePath = std::move(v);
    RaisePropertyChanged({"BackupFilePath"});
}

void SoundButtonViewModel::SetTitle(const QString& value)
{
    std::string v = value.toStdString();
    if (v == model_.Title) return;
    model_.Title = std::move(v);
    RaisePropertyChanged({"Title", "DisplayTitle"});
}

void SoundButtonViewModel::SetHotkey(const QString& value)
{
    std::string v = value.toStdString();
    if (v == model_.Hotkey) return;
    model_.Hotkey = std::move(v);
    RaisePropertyChanged({"Hotkey"});
}

void SoundButtonViewModel::SetIsLoop(bool value)
{
    if (value == model_.IsLoop) return;
    model_.IsLoop = value;
    RaisePropertyChanged({"IsLoop"});
    // An idle button needs only the record changed. While it plays, the flag also goes to the
    // running streams; a handle of 0 means there is no such stream.
    if (!IsPlaying()) return;
    auto& engine = *engine_;
    if (audioHandle_ != 0) engine.SetLoopFlag(audioHandle_, value);
    if (monitorAudioHandle_ != 0) engine.SetLoopFlag(monitorAudioHandle_, value);
}

void SoundButtonViewModel::SetIsSelectedForPlaylist(bool value)
{
    if (value == model_.IsSelectedForPlaylist) return;
    model_.IsSelectedForPlaylist = value;
    RaisePropertyChanged({"IsSelectedForPlaylist"});
}

void SoundButtonViewModel::SetIsLocked(bool value)
{
    if (value == model_.IsLocked) return;
    model_.IsLocked = value;
    RaisePropertyChanged({"IsLocked"});
}

void SoundButtonViewModel::SetIsHighlighted(bool value)
{
    if (value == model_.IsHighlighted) return;
    // Runs before the notifications so that listeners read amber at once. It writes the record
    // directly because RaiseColorFamily below announces the colours anyway.
    if (value && model_.ColorHex == kHighlightRed.toStdString()) model_.ColorHex = kHighlightAmber.toStdString();
    model_.IsHighlighted = value;
    RaisePropertyChanged({"IsHighlighted"});
    RaiseColorFamily();
}

void SoundButtonViewModel::SetHasPlayed(bool value)
{
    if (value == model_.HasPlayed) return;
    model_.HasPlayed = value;
    RaisePropertyChanged({"HasPlayed"});
    // HasPlayed chooses between the played and unplayed theme keys, so the colours change with it
    // although the stored colour does not.
    RaiseColorFamily();
}

void SoundButtonViewModel::SetIsPlaceMarker(bool value)
{
    if (value == model_.IsPlaceMarker) return;
    model_.IsPlaceMarker = value;
    // A place marker hides the file without clearing its path: HasFile turns false and the title
    // becomes the marker text. Switching it off brings both back.
    RaisePropertyChanged({"IsPlaceMarker", "DisplayTitle", "HasFile"});
}

// Precedence: the button's own colour, then for super cells their default colour, then for other
// cells the played or unplayed theme colour. The amber conversion comes first because red on an
// ordinary cell would otherwise count as a default and show the theme's colour. The conversion
// raises no signal.
QString SoundButtonViewModel::ColorHex() const
{
    if (model_.IsHighlighted && model_.ColorHex == kHighlightRed.toStdString())
        model_.ColorHex = kHighlightAmber.toStdString();
    QString stored = StoredColor();
    if (!IsDefaultColor(stored, IsSuperButton())) return stored;
    if (IsSuperButton()) return GetDefaultSuperCellColor();
    if (model_.HasPlayed) return GetThemeColor(QStringLiteral("ThemePlayedCellBackground"), GetDefaultCellColor());
    return GetThemeColor(QStringLiteral("ThemeUnplayedCellBackground"), kHighlightRed);
}

void SoundButtonViewModel::SetColorHex(const QString& value)
{
    QString v = value;
    // Must come before the default check: on an ordinary cell red is a default and would be stored
    // as empty, losing the highlight colour.
    if (v == kHighlightRed && model_.IsHighlighted) v = kHighlightAmber;
    // A button never stores a theme default: empty means "follow the theme".
    if (IsDefaultColor(v, IsSuperButton())) v = QString();
    std::string stored = v.toStdString();
    if (stored == model_.ColorHex) return;
    model_.ColorHex = std::move(stored);
    RaiseColorFamily();
}

// The hover, pressed and text colours all derive from the stored colour, the flags and the theme,
// so they are announced together whenever one of these inputs changes.
void SoundButtonViewModel::RaiseColorFamily()
{
    RaisePropertyChanged({"ColorHex", "TextColorHex", "HoverColorHex", "PressedColorHex", "HoverBorderColorHex",
                          "PressedBorderColorHex", "HoverTextColorHex", "PressedTextColorHex"});
}

// --- derived properties ---

bool SoundButtonViewModel::HasFile() const { return !model_.FilePath.empty() && !model_.IsPlaceMarker; }

QString SoundButtonViewModel::DisplayTitle() const
{
    // The order decides the text: marker, then nothing without a file, then the user's title, then
    // the file name. A title kept on a button without a file is therefore not shown.
    if (model_.IsPlaceMarker) return QStringLiteral("[Place-Marker]");
    if (model_.FilePath.empty()) return QString();
    if (!model_.Title.empty()) return Title();
    // File name without folder and extension; either separator is accepted.
    QString path = FilePath();
    // lastIndexOf gives -1 when a separator is missing, so a bare file name starts at 0 and is
    // kept whole. "C:\fx/intro.v2.wav" gives "intro.v2", as only the last dot ends the name.
    QString name = path.mid(std::max(path.lastIndexOf(QLatin1Char('/')), path.lastIndexOf(QLatin1Char('\\'))) + 1);
    int dot = static_cast<int>(name.lastIndexOf(QLatin1Char('.')));
    return dot >= 0 ? name.left(dot) : name;
}

QString SoundButtonViewModel::DurationText() const
{
    // A duration of 0 shows as empty text rather than as a zero time.
    if (!HasFile() || model_.Duration == 0) return QString();
    return FormatMinutesSeconds(model_.Duration);
}

// Unlike ColorHex, this does not depend on HasPlayed: without a colour of its own the button gives
// the plain default of its kind.
QString SoundButtonViewModel::BaseColorHex() const
{
    if (HasOwnColor()) return StoredColor();
    return IsSuperButton() ? GetDefaultSuperCellColor() : GetDefaultCellColor();
}

QString SoundButtonViewModel::TextColorHex() const { return GetContrastColor(ColorHex()); }

QString SoundButtonViewModel::HoverColorHex() const
{
    // An own colour is lightened by 15 percent, each channel capped at 255. Amber "#FBBF24" is
    // 251, 191, 36 and becomes 255, 219, 41, so "#FFDB29".
    if (HasOwnColor()) return AdjustBrightness(StoredColor(), 1.15);
    if (IsSuperButton())
        return GetThemeColor(QStringLiteral("ThemeSuperCellBackgroundBrush"), GetDefaultSuperCellColor());
    if (model_.HasPlayed) return GetThemeColor(QStringLiteral("ThemePlayedCellHoverBackground"), QStringLiteral("#3F3F46"));
    return GetThemeColor(QStringLiteral("ThemeUnplayedCellHoverBackground"), QStringLiteral("#EF4444"));
}

QString SoundButtonViewModel::PressedColorHex() const
{
    // Darkens an own colour to 80 percent: amber "#FBBF24" gives "#C8981C". Super cells without
    // one use the same colour as for hover.
    if (HasOwnColor()) return AdjustBrightness(StoredColor(), 0.8);
    if (IsSuperButton())
        return GetThemeColor(QStringLiteral("ThemeSuperCellBackgroundBrush"), GetDefaultSuperCellColor());
    if (model_.HasPlayed)
        return GetThemeColor(QStringLiteral("ThemePlayedCellPressedBackground"), QStringLiteral("#222226"));
    return GetThemeColor(QStringLiteral("ThemeUnplayedCellPressedBackground"), QStringLiteral("#991B1B"));
}

QString SoundButtonViewModel::HoverBorderColorHex() const
{
    // Serves super cells directly and is the second choice for played cells whose own border key
    // is missing. Unplayed cells fall back to a fixed red instead.
    const QString border = GetThemeColor(QStringLiteral("ThemeBorderBrush"), QStringLiteral("#2E2E33"));
    if (HasOwnColor()) return AdjustBrightness(StoredColor(), 1.1);
    if (IsSuperButton()) return border;
    if (model_.HasPlayed) return GetThemeColor(QStringLiteral("ThemePlayedCellHoverBorder"), border);
    return GetThemeColor(QStringLiteral("ThemeUnplayedCellHoverBorder"), QStringLiteral("#CC3333"));
}

QString SoundButtonViewModel::PressedBorderColorHex() const
{
    const QString border = GetThemeColor(QStringLiteral("ThemeBorderBrush"), QStringLiteral("#2E2E33"));
    // A factor of 0.7 makes the edge darker than the pressed surface, which uses 0.8.
    if (HasOwnColor()) return AdjustBrightness(StoredColor(), 0.7);
    if (IsSuperButton()) return border;
    if (model_.HasPlayed) return GetThemeColor(QStringLiteral("ThemePlayedCellPressedBorder"), border);
    return GetThemeColor(QStringLiteral("ThemeUnplayedCellPressedBorder"), QStringLiteral("#7F1D1D"));
}

QString SoundButtonViewModel::HoverTextColorHex() const { return GetContrastColor(HoverColorHex()); }

QString SoundButtonViewModel::PressedTextColorHex() const { return GetContrastColor(PressedColorHex()); }

// --- commands and operations ---

RelayCommand* SoundButtonViewModel::LazyCommand(RelayCommand*& slot, void (SoundButtonViewModel::*operation)())
{
    // The slot is a reference to the member pointer, so the command is made on first use and each
    // later call returns the same object. The properties are declared CONSTANT and rely on that.
    if (!slot) slot = RelayCommand::Create(this, [this, operation] { (this->*operation)(); });
    return slot;
}

RelayCommand* SoundButtonViewModel::TogglePlaceMarkerCommand()
{
    return LazyCommand(togglePlaceMarkerCommand_, &SoundButtonViewModel::TogglePlaceMarker);
}
RelayCommand* SoundButtonViewModel::DeleteCommand() { return LazyCommand(deleteCommand_, &SoundButtonViewModel::Delete); }
RelayCommand* SoundButtonViewModel::ToggleHighlightCommand()
{
    return LazyCommand(toggleHighlightCommand_, &SoundButtonViewModel::ToggleHighlight);
}
RelayCommand* SoundButtonViewModel::ToggleLockCommand()
{
    return LazyCommand(toggleLockCommand_, &SoundButtonViewModel::ToggleLock);
}
RelayCommand* SoundButtonViewModel::TogglePlayedCommand()
{
    return LazyCommand(togglePlayedCommand_, &SoundButtonViewModel::TogglePlayed);
}

void SoundButtonViewModel::TogglePlaceMarker() { SetIsPlaceMarker(!IsPlaceMarker()); }
void SoundButtonViewModel::ToggleLock() { SetIsLocked(!IsLocked()); }
void SoundButtonViewModel::TogglePlayed() { SetHasPlayed(!HasPlayed()); }

void SoundButtonViewModel::ToggleHighlight()
{
    // The flag is set first because SetColorHex looks at it. Switching on replaces the stored
    // colour with amber and switching off empties it, so a custom colour does not survive a round
    // trip.
    SetIsHighlighted(!IsHighlighted());
    SetColorHex(IsHighlighted() ? kHighlightAmber : QString());
}

void SoundButtonViewModel::Delete()
{
    // The lock blocks the whole operation, so a locked button keeps playing and keeps its file.
    if (model_.IsLocked) return;
    auto& engine = *engine_;
    // Playback stops before the streams are freed. IsPlaying is false by the time SetIsLoop runs
    // below, so no loop flag is sent to a freed stream.
    if (IsPlaying()) {
        engine.Stop(audioHandle_, monitorAudioHandle_);
        SetIsPlaying(false);
    }
    if (audioHandle_ != 0) {
        engine.FreeStream(audioHandle_, monitorAudioHandle_);
        // Zero means no stream; a handle left here would let a later loop change or delete reach a
        // stream already freed.
        audioHandle_ = 0;
        monitorAudioHandle_ = 0;
    }
    SetFilePath(QString());
    if (!model_.Title.empty()) {
        model_.Title.clear();
        RaisePropertyChanged({"Title", "DisplayTitle"});
    }
    // Duration is not an observable property; the RefreshDisplay call at the end announces the
    // text made from it.
    model_.Duration = 0;
    SetIsLoop(false);
    if (model_.IsSelectedForPlaylist) {
        model_.IsSelectedForPlaylist = false;
        RaisePropertyChanged({"IsSelectedForPlaylist"});
    }
    SetIsHighlighted(false);
    SetHasPlayed(false);
    RefreshDisplay();
}

// For callers that have written the record through Model(), which raises no signals.
void SoundButtonViewModel::RefreshDisplay()
{
    RaisePropertyChanged({"DisplayTitle", "DurationText", "HasFile", "ColorHex", "TextColorHex"});
}

// Needed after a theme change: SetTheme only stores the pointer, and bound cells would keep their
// old colours until told to read again.
void SoundButtonViewModel::RaiseColorPropertiesChanged()
{
    RaisePropertyChanged({"BaseColorHex"});
    RaiseColorFamily();
}

QString SoundButtonViewModel::ResolveAudioPath(const QString& setFilePath, ISettingsStore& settings) const
{
    // Without a backup path the set file does not matter, so the settings are not read.
    if (model_.BackupFilePath.empty()) return FilePath();
    return ResolveAudioPathBeside(setFilePath.isEmpty() ? QString::fromStdString(settings.GetSetting("LastSetFilePath", ""))
                                                        : setFilePath);
}

QString SoundButtonViewModel::ResolveAudioPathBeside(const QString& setPath) const
{
    // A backup is listed only when it matches a non-empty assigned file, so two entries mean file
    // and backup, one means the file alone, and none means no file.
    const QStringList candidates = AudioPathCandidatesBeside(setPath);
    // Without a backup copy the answer is the assigned path, found or not: no need to look.
    if (candidates.size() < 2) return FilePath();
    // The list order is the precedence: the backup is used only when the assigned file is not
    // found. If both are missing, the assigned path is returned, so a non-empty result does not
    // prove that the file exists.
    for (const QString& candidate : candidates)
        if (AudioFileExists(candidate)) return candidate;
    return FilePath();
}

QStringList SoundButtonViewModel::AudioPathCandidates(const QString& setFilePath, ISettingsStore& settings) const
{
    // The setting is read only when the caller passes no set file.
    QString setPath = setFilePath;
    if (setPath.isEmpty()) setPath = QString::fromStdString(settings.GetSetting("LastSetFilePath", ""));
    return AudioPathCandidatesBeside(setPath);
}

QStringList SoundButtonViewModel::AudioPathCandidatesBeside(const QString& setPath) const
{
    return AudioPathCandidatesFor(model_.FilePath, model_.BackupFilePath, setPath);
}

QStringList SoundButtonViewModel::AudioPathCandidatesFor(const std::string& filePath, const std::string& backupFilePath,
                                                         const QString& setPath)
{
    // For "D:/fx/bell.wav", backup "audio\bell (2).wav" and set "E:/shows/a.set" the list is the
    // assigned path, then "E:/shows/audio/bell (2).wav".
    QStringList candidates;
    const QString file = QString::fromStdString(filePath);
    if (!filePath.empty()) candidates.append(file);
    // A copy of another file with a name of its own would play the wrong sound.
    if (!backupFilePath.empty() && !setPath.isEmpty() && IsBackupOf(QString::fromStdString(backupFilePath), file)) {
        std::filesystem::path folder = ToPath(setPath).parent_path();
        // A set path that is a bare file name has no parent folder, so no backup location can be
        // built from it.
        if (!folder.empty())
            candidates.append(QString::fromStdString((folder / RelativeFromStored(backupFilePath)).string()));
    }
    return candidates;
}

bool SoundButtonViewModel::AudioFileExists(const QString& path)
{
    return !path.isEmpty() && FileExists(ToPath(path));
}

namespace {
QString FileNameOf(const QString& path)
{
    // Works on text with both separators, since std::filesystem would not split at "\" on every
    // platform.
    const qsizetype cut = std::max(path.lastIndexOf(QLatin1Char('/')), path.lastIndexOf(QLatin1Char('\\')));
    return path.mid(cut + 1);
}
} // namespace

bool SoundButtonViewModel::IsBackupOf(const QString& backupPath, const QString& filePath)
{
    const QString backup = FileNameOf(backupPath);
    const QString file = FileNameOf(filePath);
    // Without an assigned file no backup can belong to it, which keeps the backup path of a
    // deleted button from being used.
    if (file.isEmpty()) return false;
    if (backup == file) return true;
    // With a dot at position 0, as in ".wav", the whole name is the stem and the extension is
    // empty.
    const qsizetype dot = file.lastIndexOf(QLatin1Char('.'));
    const QString stem = dot > 0 ? file.left(dot) : file;
    const QString extension = dot > 0 ? file.mid(dot) : QString();
    const QString head = stem + QStringLiteral(" (");
    const QString tail = QStringLiteral(")") + extension;
    // For "bell.wav" the head is "bell (" and the tail ").wav". The length test demands at least
    // one character between them and keeps the two from overlapping, so the counter cut out below
    // is not empty. The comparison is case-sensitive.
    if (backup.size() <= head.size() + tail.size() || !backup.startsWith(head) || !backup.endsWith(tail)) return false;
    const QString counter = backup.mid(head.size(), backup.size() - head.size() - tail.size());
    // Counters start at 2 and have no leading zero, so "bell (1).wav" and "bell (02).wav" count as
    // files of their own.
    if (counter.startsWith(QLatin1Char('0')) || counter == QLatin1String("1")) return false;
    // The counter is checked as text and not converted, so a long one cannot overflow.
    for (QChar c : counter)
        if (c.unicode() < '0' || c.unicode() > '9') return false;
    return true;
}

// --- colour rules ---

bool SoundButtonViewModel::IsDefaultColor(const QString& color, bool isSuperButton)
{
    if (color.isEmpty()) return true;
    // Trimming and upper-casing let " #1e140a" match its entry. A colour without "#" does not
    // match, even with the same digits.
    const QString normalized = color.trimmed().toUpper();
    auto matches = [&](const auto& list) {
        for (const char* c : list)
            if (normalized == QLatin1String(c)) return true;
        return false;
    };
    return isSuperButton ? matches(kSuperDefaultColors) : matches(kCellDefaultColors);
}

namespace {
// The theme's value of a key; none without a theme.
std::optional<ThemeValue> ThemeValueOf(const ThemeResources* theme, const QString& key)
{
    if (!theme) return std::nullopt;
    return theme->Value(key);
}

QString ThemeColorIn(const ThemeResources* theme, const QString& key, const QString& fallback)
{
    const std::optional<ThemeValue> value = ThemeValueOf(theme, key);
    if (!value) return fallback;
    // Text is passed on without a check that it is a colour; AdjustBrightness returns unreadable
    // text unchanged and GetContrastColor answers it with dark text.
    if (value->Kind == ThemeKind::String) return value->Text;
    if (value->Kind == ThemeKind::SolidColorBrush) return FormatRgb(value->Color);
    return fallback;
}
} // namespace

QString SoundButtonViewModel::GetThemeColor(const QString& key, const QString& fallback) const
{
    return ThemeColorIn(theme_, key, fallback);
}

QString SoundButtonViewModel::DefaultCellColorIn(const ThemeResources* theme)
{
    // The fallback is itself on the default list of ordinary cells, so storing it through
    // SetColorHex leaves the button following the theme.
    return ThemeColorIn(theme, QStringLiteral("ThemeDefaultCellBackground"), QStringLiteral("#E2E8F0"));
}

QString SoundButtonViewModel::DefaultSuperCellColorIn(const ThemeResources* theme)
{
    // Only a solid-colour brush counts here; a text value is treated as missing.
    const std::optional<ThemeValue> value = ThemeValueOf(theme, QStringLiteral("ThemeSuperCellBackgroundBrush"));
    if (!value || value->Kind != ThemeKind::SolidColorBrush) return QStringLiteral("#27272A");
    return FormatRgb(value->Color);
}

QString SoundButtonViewModel::AdjustBrightness(const QString& color, double factor)
{
    if (color.isEmpty()) return color;
    std::optional<std::array<int, 3>> rgb = ParseRgb(color);
    if (!rgb) return color;
    QString out = QStringLiteral("#");
    for (int channel : *rgb) {
        double scaled = channel * factor;
        // The negated test also catches a NaN, and both limits are applied before the cast because
        // converting an out-of-range double to int is undefined. Fractions are cut off, so 219.65
        // becomes 219.
        int value = !(scaled > 0.0) ? 0 : scaled >= 255.0 ? 255 : static_cast<int>(scaled);
        out += HexByte(value);
    }
    return out;
}

QString SoundButtonViewModel::NormalizeColorHex(const QString& color)
{
    // "b91c1c" becomes "#B91C1C"; the empty result tells callers that the input was not a colour.
    std::optional<std::array<int, 3>> rgb = ParseRgb(color);
    if (!rgb) return {};
    QString out = QStringLiteral("#");
    for (int channel : *rgb) out += HexByte(channel);
    return out;
}

QString SoundButtonViewModel::GetContrastColor(const QString& color)
{
    const QString dark = QStringLiteral("#18181B");
    if (color.isEmpty()) return dark;
    std::optional<std::array<int, 3>> rgb = ParseRgb(color);
    if (!rgb) return dark;
    // Weighs green most and blue least, as the eye does. Amber "#FBBF24" comes to about 191 and
    // gets dark text; red "#B91C1C" comes to about 75 and gets white. Exactly 130 gives white.
    double brightness = 0.299 * (*rgb)[0] + 0.587 * (*rgb)[1] + 0.114 * (*rgb)[2];
    return brightness > 130 ? dark : QStringLiteral("#FFFFFF");
}

} // namespace kv
