// The cue button's forwarded properties, texts, colours, commands, clearing and path resolution.
#include "MainWindowFixture.h"
#include "TempDir.h"

#include "viewmodels/grid/SoundButtonViewModel.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

#include <fstream>

using kv::SoundButtonViewModel;
using kv::ThemeValue;
using kvtest::MainWindowHarness;

namespace {

// Builds the expected log in the form the announcement recorder uses. For example, {"Title",
// "DisplayTitle"} becomes "changed:Title", "changed:DisplayTitle". Since whole lists are compared,
// a stray "changing:" entry, an extra name or another order fails the test as surely as a missing
// one.
QStringList Changed(std::initializer_list<const char*> names)
{
    QStringList out;
    for (const char* n : names) out << QStringLiteral("changed:") + QLatin1String(n);
    return out;
}

// A macro rather than an array, so that it can be spliced into a braced list next to other names.
// The order counts, because the logs are compared element by element. BaseColorHex is not part of
// it: an ordinary property change does not announce that one.
#define COLOR_FAMILY                                                                                         \
    "ColorHex", "TextColorHex", "HoverColorHex", "PressedColorHex", "HoverBorderColorHex", "PressedBorderColorHex", \
        "HoverTextColorHex", "PressedTextColorHex"

// Parent folders come first because an output stream does not create them. The stream is a
// temporary, so it is flushed and closed at the end of its statement and the file is on disk when
// the function returns.
void Touch(const std::filesystem::path& p)
{
    std::filesystem::create_directories(p.parent_path());
    std::ofstream(p) << "x";
}

} // namespace

TEST(SoundButtonViewModel, ForwardedPropertiesRaiseOnlyChangedInOrder)
{
    struct Case {
        const char* property;
        QVariant value;
        QStringList expected;
    };
    // Each row lists the changed property together with the values computed from it. A new file
    // path, for instance, also alters whether there is a file, the shown title and the length
    // text. The colour used here, #808080, is no default, so it is stored rather than cleared.
    const Case cases[] = {
        {"FilePath", QStringLiteral("/a/b.mp3"), Changed({"FilePath", "HasFile", "DisplayTitle", "DurationText"})},
        {"BackupFilePath", QStringLiteral("AudioBackup/x.mp3"), Changed({"BackupFilePath"})},
        {"Title", QStringLiteral("Intro"), Changed({"Title", "DisplayTitle"})},
        {"Hotkey", QStringLiteral("F3"), Changed({"Hotkey"})},
        {"IsLoop", true, Changed({"IsLoop"})},
        {"IsSelectedForPlaylist", true, Changed({"IsSelectedForPlaylist"})},
        {"IsLocked", true, Changed({"IsLocked"})},
        {"IsHighlighted", true, Changed({"IsHighlighted", COLOR_FAMILY})},
        {"HasPlayed", true, Changed({"HasPlayed", COLOR_FAMILY})},
        {"IsPlaceMarker", true, Changed({"IsPlaceMarker", "DisplayTitle", "HasFile"})},
        {"ColorHex", QStringLiteral("#808080"), Changed({COLOR_FAMILY})},
    };
    for (const Case& c : cases) {
        // A new button for each row keeps an earlier row's state from turning a change into a
        // repeat or adding announcements.
        SoundButtonViewModel b(3);
        // Setting by name goes through Qt's meta-object. A name that is not a declared property
        // would only create a dynamic one, and the log would not match the expected list.
        QStringList log = MainWindowHarness::Announcements(&b, [&] { b.setProperty(c.property, c.value); });
        EXPECT_EQ(log, c.expected) << c.property;
        // The same value again announces nothing.
        log = MainWindowHarness::Announcements(&b, [&] { b.setProperty(c.property, c.value); });
        EXPECT_TRUE(log.isEmpty()) << c.property;
    }
}

TEST(SoundButtonViewModel, RuntimeStateAnnouncesChangingAndChanged)
{
    SoundButtonViewModel b(0);
    QStringList log = MainWindowHarness::Announcements(&b, [&] {
        b.SetIsPlaying(true);
        b.SetIsCued(true);
    });
    // Unlike the forwarded properties, these two announce before and after the change, and the
    // first pair is complete before the second begins.
    EXPECT_EQ(log, (QStringList{"changing:IsPlaying", "changed:IsPlaying", "changing:IsCued", "changed:IsCued"}));
    log = MainWindowHarness::Announcements(&b, [&] {
        // The stream handles and the fade-out flag are internal state: setting them must not
        // announce anything.
        b.SetAudioHandle(5);
        b.SetMonitorAudioHandle(6);
        b.SetIsFadeOutTriggered(true);
    });
    EXPECT_TRUE(log.isEmpty());
}

TEST(SoundButtonViewModel, ConstructorsAndIndex)
{
    SoundButtonViewModel fresh(7);
    // The index counts from 0 and the displayed number from 1, so 7 is shown as 8.
    EXPECT_EQ(fresh.Index(), 7);
    EXPECT_EQ(fresh.DisplayIndex(), 8);
    EXPECT_EQ(fresh.Model().Volume, 1.0f);
    // The second constructor takes a whole record. Index 101 alone makes the button a super
    // button; no flag is set for it.
    kv::SoundButton record;
    record.Index = 101;
    record.Title = "Horn";
    record.FilePath = "/x/horn.wav";
    SoundButtonViewModel wrapped(record);
    EXPECT_EQ(wrapped.Index(), 101);
    EXPECT_TRUE(wrapped.IsSuperButton());
    EXPECT_EQ(wrapped.DisplayTitle(), "Horn");
}

TEST(SoundButtonViewModel, DisplayTitleAndDurationText)
{
    struct Case {
        std::string file;
        std::string title;
        bool marker;
        kv::Ticks duration;
        const char* displayTitle;
        const char* durationText;
    };
    // Without a file both texts are empty, even if a title and a length are stored. A title wins
    // over the file name, and a marker replaces both and hides the length. The length text is
    // minutes and seconds within the hour, cut off and not rounded: 205 s is 03:25, 3900 s is 1 h
    // 5 min and reads 05:00, and 59.999 s reads 00:59. Backslashes separate folders too, and only
    // the last extension is removed.
    const Case cases[] = {
        {"", "Title", false, 100 * kv::TicksPerSecond, "", ""},
        {"/music/Big Band.mp3", "", false, 205 * kv::TicksPerSecond, "Big Band", "03:25"},
        {"C:\\Shows\\cue.final.wav", "", false, 3900 * kv::TicksPerSecond, "cue.final", "05:00"},
        {"/music/a.mp3", "Opening", false, 0, "Opening", ""},
        {"/music/a.mp3", "Opening", true, 90 * kv::TicksPerSecond, "[Place-Marker]", ""},
        {"/music/noext", "", false, 59 * kv::TicksPerSecond + 999 * kv::TicksPerMillisecond, "noext", "00:59"},
    };
    for (const Case& c : cases) {
        SoundButtonViewModel b(0);
        // The record is filled directly, so the texts must be worked out from it when they are
        // read, without any setter having run.
        b.Model().FilePath = c.file;
        b.Model().Title = c.title;
        b.Model().IsPlaceMarker = c.marker;
        b.Model().Duration = c.duration;
        EXPECT_EQ(b.DisplayTitle(), QString::fromUtf8(c.displayTitle)) << c.file;
        EXPECT_EQ(b.DurationText(), QString::fromUtf8(c.durationText)) << c.file;
        EXPECT_EQ(b.HasFile(), !c.file.empty() && !c.marker);
    }
}

TEST(SoundButtonViewModel, DefaultColours)
{
    struct Case {
        const char* color;
        bool super;
        bool isDefault;
    };
    // Surrounding blanks and letter case do not matter, but the kind of button does: #B91C1C is a
    // default for a cell and not for a super button, while #27272A is the reverse. The last row is
    // one digit short and matches nothing.
    const Case cases[] = {
        {"", false, true},           {" #2d3748 ", false, true}, {"#B91C1C", false, true},
        {"#b91c1c", true, false},    {"#27272A", true, true},    {"#27272A", false, false},
        {"#E2E8F0", false, true},    {"#013a85", true, true},    {"#808080", false, false},
        {"#2D374", false, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(SoundButtonViewModel::IsDefaultColor(QString::fromLatin1(c.color), c.super), c.isDefault)
            << c.color << " super=" << c.super;

    SoundButtonViewModel cell(0);
    // A default colour is stored as an empty text, which leaves the choice to the theme; only a
    // button's own colour is kept in the record.
    cell.SetColorHex(QStringLiteral(" #2d3748 "));
    EXPECT_EQ(cell.Model().ColorHex, "");
    // Super buttons start at index 100.
    SoundButtonViewModel super(100);
    super.SetColorHex(QStringLiteral("#1C1C21"));
    EXPECT_EQ(super.Model().ColorHex, "");
    super.SetColorHex(QStringLiteral("#2D3748")); // a cell default is a super button's own colour
    EXPECT_EQ(super.Model().ColorHex, "#2D3748");
}

TEST(SoundButtonViewModel, HighlightRule)
{
    SoundButtonViewModel highlighted(0);
    highlighted.SetIsHighlighted(true);
    // On a highlighted button the default red is neither kept nor cleared but replaced by amber.
    // The same call on the plain button below leaves the record empty.
    highlighted.SetColorHex(QStringLiteral("#B91C1C"));
    EXPECT_EQ(highlighted.Model().ColorHex, "#FBBF24");

    SoundButtonViewModel plain(0);
    plain.SetColorHex(QStringLiteral("#B91C1C"));
    EXPECT_EQ(plain.Model().ColorHex, "");

    SoundButtonViewModel toggled(0);
    toggled.ToggleHighlight();
    EXPECT_TRUE(toggled.IsHighlighted());
    EXPECT_EQ(toggled.Model().ColorHex, "#FBBF24");
    // Switching the highlight off removes the amber that switching it on had stored, so the button
    // returns to its theme colour.
    toggled.ToggleHighlight();
    EXPECT_FALSE(toggled.IsHighlighted());
    EXPECT_EQ(toggled.Model().ColorHex, "");

    // A stored default red on a highlighted record turns amber when read or when highlighted.
    SoundButtonViewModel loaded(0);
    // Writing to the record bypasses the setters, as stored data would, and leaves red and
    // highlighted side by side.
    loaded.Model().ColorHex = "#B91C1C";
    loaded.Model().IsHighlighted = true;
    // The read must come before the check of the record, since reading is what replaces the stored
    // red: the getter has a side effect here.
    EXPECT_EQ(loaded.ColorHex(), "#FBBF24");
    EXPECT_EQ(loaded.Model().ColorHex, "#FBBF24");
    SoundButtonViewModel later(0);
    later.Model().ColorHex = "#B91C1C";
    later.SetIsHighlighted(true);
    EXPECT_EQ(later.Model().ColorHex, "#FBBF24");
}

TEST(SoundButtonViewModel, OwnColourDerivations)
{
    struct Case {
        const char* color;
        const char* hover;
        const char* pressed;
        const char* hoverBorder;
        const char* pressedBorder;
        const char* text;
    };
    // The values fit factors of 1.15 for hover, 0.8 for pressed, 1.1 for the hover border and 0.7
    // for the pressed border, applied to each channel, cut to a whole number and capped at 255.
    // For #808080, 128 * 1.15 = 147.2 gives 147, which is 93 in hex; for #F0F0F0, 240 * 1.15 = 276
    // is capped to FF. The first two rows lie on either side of the switch from white to dark
    // text.
    const Case cases[] = {
        {"#808080", "#939393", "#666666", "#8C8C8C", "#595959", "#FFFFFF"},
        {"#838383", "#969696", "#686868", "#909090", "#5B5B5B", "#18181B"},
        {"#F0F0F0", "#FFFFFF", "#C0C0C0", "#FFFFFF", "#A8A8A8", "#18181B"},
        {"#1A2B3C", "#1D3145", "#142230", "#1C2F42", "#121E2A", "#FFFFFF"},
    };
    for (const Case& c : cases) {
        SoundButtonViewModel b(5);
        b.SetColorHex(QString::fromLatin1(c.color));
        EXPECT_EQ(b.ColorHex(), c.color);
        EXPECT_EQ(b.BaseColorHex(), c.color);
        EXPECT_EQ(b.HoverColorHex(), c.hover) << c.color;
        EXPECT_EQ(b.PressedColorHex(), c.pressed) << c.color;
        EXPECT_EQ(b.HoverBorderColorHex(), c.hoverBorder) << c.color;
        EXPECT_EQ(b.PressedBorderColorHex(), c.pressedBorder) << c.color;
        EXPECT_EQ(b.TextColorHex(), c.text) << c.color;
        // The text colour follows the background of the same state and not the resting one.
        // #838383 takes dark text at rest, yet its pressed #686868 is darker than the #808080 that
        // already takes white.
        EXPECT_EQ(b.HoverTextColorHex(), SoundButtonViewModel::GetContrastColor(b.HoverColorHex()));
        EXPECT_EQ(b.PressedTextColorHex(), SoundButtonViewModel::GetContrastColor(b.PressedColorHex()));
    }
}

TEST(SoundButtonViewModel, MalformedColours)
{
    struct Case {
        const char* color;
        const char* adjusted;
        const char* contrast;
    };
    // A text that cannot be read as a colour comes back unchanged and counts as light, so it gets
    // dark text. The leading # may be absent and is then added, but only one is accepted. The last
    // row shows that a valid result is capped at FF and written in capitals.
    const Case cases[] = {
        {"", "", "#18181B"},
        {"#12345", "#12345", "#18181B"},
        {"#GG0000", "#GG0000", "#18181B"},
        {"000000", "#000000", "#FFFFFF"},
        {"##000000", "##000000", "#18181B"},
        {"#ffffff", "#FFFFFF", "#18181B"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(SoundButtonViewModel::AdjustBrightness(QString::fromLatin1(c.color), 1.15), c.adjusted) << c.color;
        EXPECT_EQ(SoundButtonViewModel::GetContrastColor(QString::fromLatin1(c.color)), c.contrast) << c.color;
    }
}

TEST(SoundButtonViewModel, ThemeColoursWithoutATheme)
{
    struct Case {
        int index;
        bool played;
        const char* color;
        const char* hover;
        const char* pressed;
        const char* hoverBorder;
        const char* pressedBorder;
    };
    // With no theme set, the built-in fallbacks answer. Indexes 99 and 100 are the last cell and
    // the first super button. For a cell the played flag changes the colours, while the played
    // super button 103 has the same ones as the unplayed 100.
    const Case cases[] = {
        {99, false, "#B91C1C", "#EF4444", "#991B1B", "#CC3333", "#7F1D1D"},
        {99, true, "#E2E8F0", "#3F3F46", "#222226", "#2E2E33", "#2E2E33"},
        {100, false, "#27272A", "#27272A", "#27272A", "#2E2E33", "#2E2E33"},
        {103, true, "#27272A", "#27272A", "#27272A", "#2E2E33", "#2E2E33"},
    };
    for (const Case& c : cases) {
        SoundButtonViewModel b(c.index);
        b.SetHasPlayed(c.played);
        EXPECT_EQ(b.ColorHex(), c.color) << c.index << c.played;
        EXPECT_EQ(b.HoverColorHex(), c.hover) << c.index << c.played;
        EXPECT_EQ(b.PressedColorHex(), c.pressed) << c.index << c.played;
        EXPECT_EQ(b.HoverBorderColorHex(), c.hoverBorder) << c.index << c.played;
        EXPECT_EQ(b.PressedBorderColorHex(), c.pressedBorder) << c.index << c.played;
    }
}

TEST(SoundButtonViewModel, ThemeColoursFromTheActiveTheme)
{
    // Declared before the buttons so that it is destroyed after them: they keep reading from its
    // resources through the pointer they are given.
    kvtest::FakeThemeApplication theme;
    // The top byte is the alpha value: 0x80123456 is half transparent and is read back as #123456.
    theme.Set("ThemeUnplayedCellBackground", ThemeValue::FromBrush(0x80123456));
    theme.Set("ThemePlayedCellBackground", ThemeValue::FromString(QStringLiteral("#ABCDEF")));
    theme.Set("ThemeDefaultCellBackground", ThemeValue::FromString(QStringLiteral("#0A0A0A")));
    theme.Set("ThemeUnplayedCellHoverBackground", ThemeValue::FromColor(0xFF00FF00)); // a colour, not a brush
    theme.Set("ThemeBorderBrush", ThemeValue::FromBrush(0xFF0000FF));
    theme.Set("ThemeSuperCellBackgroundBrush", ThemeValue::FromString(QStringLiteral("#FEDCBA")));

    SoundButtonViewModel unplayed(4);
    unplayed.SetTheme(&theme.resources);
    EXPECT_EQ(unplayed.ColorHex(), "#123456");              // solid brush: alpha dropped
    EXPECT_EQ(unplayed.HoverColorHex(), "#EF4444");         // another kind of value: fallback
    // The base colour comes from the default cell background, not from the unplayed one that the
    // resting colour uses.
    EXPECT_EQ(unplayed.BaseColorHex(), "#0A0A0A");
    SoundButtonViewModel played(4);
    played.SetTheme(&theme.resources);
    played.SetHasPlayed(true);
    EXPECT_EQ(played.ColorHex(), "#ABCDEF");                // a text value is taken as it is
    EXPECT_EQ(played.HoverBorderColorHex(), "#0000FF");     // played border falls back to the theme border

    SoundButtonViewModel super(100);
    super.SetTheme(&theme.resources);
    // The default super-cell colour accepts only a solid brush; the plain lookup takes the text.
    EXPECT_EQ(super.ColorHex(), "#27272A");
    EXPECT_EQ(super.HoverColorHex(), "#FEDCBA");
    EXPECT_EQ(super.PressedBorderColorHex(), "#0000FF");
    theme.Set("ThemeSuperCellBackgroundBrush", ThemeValue::FromBrush(0xFF102030));
    EXPECT_EQ(super.ColorHex(), "#102030"); // nothing cached: the next read sees the new theme

    // This call is for a change of theme, which also alters the base colour, so BaseColorHex is
    // announced ahead of the usual family.
    QStringList log = MainWindowHarness::Announcements(&super, [&] { super.RaiseColorPropertiesChanged(); });
    EXPECT_EQ(log, Changed({"BaseColorHex", COLOR_FAMILY}));
}

TEST(SoundButtonViewModel, LoopFlagFollowsLiveStreamsOnly)
{
    kvtest::RecordingAudioEngine engine;
    SoundButtonViewModel b(0);
    b.SetEngine(engine);
    b.SetAudioHandle(7);
    b.SetMonitorAudioHandle(8);
    // The flag is now true although no stream heard of it. That makes the later switch to false a
    // real change; setting the same value again would do nothing.
    b.SetIsLoop(true); // not playing: no stream is touched
    EXPECT_TRUE(engine.calls.empty());
    b.SetIsPlaying(true);
    b.SetIsLoop(false);
    // Handle 0 means that there is no monitor stream, so the next change reaches stream 7 alone.
    b.SetMonitorAudioHandle(0);
    b.SetIsLoop(true);
    // Each entry is the handle followed by the flag: both streams are switched off, then only the
    // main one is switched on.
    EXPECT_EQ(engine.calls, (std::vector<std::string>{"Loop 7 0", "Loop 8 0", "Loop 7 1"}));
}

TEST(SoundButtonViewModel, DeleteClearsTheCueButKeepsItsSettings)
{
    kvtest::RecordingAudioEngine engine;
    SoundButtonViewModel b(2);
    b.Model().FilePath = "/m/a.mp3";
    b.Model().Title = "A";
    b.Model().Duration = 10 * kv::TicksPerSecond;
    b.Model().IsLoop = true;
    b.Model().IsSelectedForPlaylist = true;
    b.Model().ColorHex = "#808080";
    b.Model().Hotkey = "R";
    b.Model().Volume = 0.5f;
    b.Model().CueStart = 1.5;
    b.SetIsHighlighted(true);
    b.SetHasPlayed(true);
    b.SetIsPlaying(true);
    b.SetPlayProgress(30);
    b.SetAudioHandle(11);
    b.SetMonitorAudioHandle(12);
    // The engine is attached last, so nothing done during the setup can appear in its list of
    // calls.
    b.SetEngine(engine);

    SoundButtonViewModel locked(3);
    locked.Model().FilePath = "/m/b.mp3";
    locked.SetIsLocked(true);
    locked.SetIsPlaying(true);
    locked.SetAudioHandle(13);
    locked.SetEngine(engine);
    // A locked button refuses deletion before anything is stopped: the shared engine has recorded
    // no call, even though this button is playing and has a handle.
    locked.Delete();
    EXPECT_EQ(locked.Model().FilePath, "/m/b.mp3");
    EXPECT_TRUE(engine.calls.empty());

    b.Delete();
    // Both streams are stopped before they are freed, and each step takes the pair in a single
    // call.
    EXPECT_EQ(engine.calls, (std::vector<std::string>{"Stop 11 12", "Free 11 12"}));
    EXPECT_FALSE(b.IsPlaying());
    EXPECT_EQ(b.AudioHandle(), 0);
    EXPECT_EQ(b.MonitorAudioHandle(), 0);
    EXPECT_EQ(b.Model().FilePath, "");
    EXPECT_EQ(b.Model().Title, "");
    EXPECT_EQ(b.Model().Duration, 0);
    EXPECT_FALSE(b.IsLoop());
    EXPECT_FALSE(b.IsSelectedForPlaylist());
    EXPECT_FALSE(b.IsHighlighted());
    EXPECT_FALSE(b.HasPlayed());
    // From here on are the settings that belong to the button and not to the sound, and they
    // outlive the cue. The grey is not the amber of the highlight, so removing the highlight
    // leaves it alone.
    EXPECT_EQ(b.Model().ColorHex, "#808080");
    EXPECT_EQ(b.Model().Hotkey, "R");
    EXPECT_EQ(b.Model().Volume, 0.5f);
    EXPECT_EQ(b.Model().CueStart, 1.5);
    EXPECT_EQ(b.PlayProgress(), 30);
}

TEST(SoundButtonViewModel, CommandsAreCreatedOnceAndRunTheirOperation)
{
    SoundButtonViewModel b(0);
    kv::RelayCommand* lock = b.ToggleLockCommand();
    // Asking again returns the same object, so a caller may hold on to the pointer or connect to
    // it.
    EXPECT_EQ(lock, b.ToggleLockCommand());
    EXPECT_TRUE(lock->canExecute());
    lock->execute();
    EXPECT_TRUE(b.IsLocked());
    b.TogglePlaceMarkerCommand()->execute();
    EXPECT_TRUE(b.IsPlaceMarker());
    b.TogglePlayedCommand()->execute();
    EXPECT_TRUE(b.HasPlayed());
    b.ToggleHighlightCommand()->execute();
    EXPECT_TRUE(b.IsHighlighted());
    // The lock command above left the button locked, and deleting a locked button does nothing, so
    // it has to be unlocked first.
    b.SetIsLocked(false);
    b.Model().FilePath = "/x.mp3";
    b.DeleteCommand()->execute();
    EXPECT_EQ(b.Model().FilePath, "");
}

TEST(SoundButtonViewModel, ResolveAudioPath)
{
    kvtest::TempDir dir;
    kvtest::MemorySettingsStore settings;
    const auto setFile = dir / "show" / "Gala.kvs";
    // The backup folder lies beside the set file, which is what the relative backup paths below
    // are resolved against.
    const auto backup = dir.path() / "show" / "AudioBackup" / "F_Page 1" / "a.mp3";
    const auto present = dir / "present.mp3";
    Touch(setFile);
    Touch(backup);
    Touch(present);
    // The assigned file has moved away; its copy beside the show has the same name.
    const QString missing = QString::fromStdString((dir / "moved" / "a.mp3").string());

    SoundButtonViewModel b(0);
    b.Model().FilePath = present.string();
    // An assigned file that exists is returned as it is, with no backup path needed.
    EXPECT_EQ(b.ResolveAudioPath(QString::fromStdString(setFile.string()), settings),
              QString::fromStdString(present.string()));

    b.Model().FilePath = missing.toStdString();
    // Joined to the folder of the set file, this gives the copy created above.
    b.Model().BackupFilePath = "AudioBackup/F_Page 1/a.mp3";
    EXPECT_EQ(b.ResolveAudioPath(QString::fromStdString(setFile.string()), settings),
              QString::fromStdString(backup.string()));
    b.Model().BackupFilePath = "AudioBackup\\F_Page 1\\a.mp3"; // written by another system
    EXPECT_EQ(b.ResolveAudioPath(QString::fromStdString(setFile.string()), settings),
              QString::fromStdString(backup.string()));

    // Without a set path the last opened set is used; without either the assigned path comes back.
    EXPECT_EQ(b.ResolveAudioPath(QString(), settings), missing);
    settings.values["LastSetFilePath"] = setFile.string();
    EXPECT_EQ(b.ResolveAudioPath(QString(), settings), QString::fromStdString(backup.string()));

    // A backup that is not on disk either is not returned: the caller gets the assigned path back,
    // though that file is missing too.
    b.Model().BackupFilePath = "AudioBackup/F_Page 1/other.mp3";
    EXPECT_EQ(b.ResolveAudioPath(QString::fromStdString(setFile.string()), settings), missing);
    EXPECT_EQ(b.ResolveAudioPath(QStringLiteral("Gala.kvs"), settings), missing); // no folder part
}
