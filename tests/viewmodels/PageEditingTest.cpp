// Clipboard, quick playlist, and what deleting and clearing a page does to the cues that sound on it
// (the page edits themselves are the navigator's and tested with it).
#include "MainWindowFixture.h"

#include <QCoreApplication>

#include <gtest/gtest.h>

using kv::SoundButtonViewModel;
using kvtest::MainWindowHarness;

namespace {

// Gives a button a path and a title, so "Bell" becomes /audio/Bell.wav. The path is what makes
// HasFile true; a title alone would not.
void Fill(SoundButtonViewModel* b, const QString& title)
{
    b->SetFilePath(QStringLiteral("/audio/") + title + QStringLiteral(".wav"));
    b->SetTitle(title);
}

// Lists the pages of the selected group, so a test that switches groups sees a different list.
QStringList PageNames(const MainWindowHarness& h) { return h.vm->SelectedGroup()->Pages()->toStringList(); }

} // namespace

TEST(Clipboard, CutAndCopyWithLocks)
{
    MainWindowHarness h;
    auto* locked = h.Shown(0);
    Fill(locked, "Locked");
    locked->SetIsLocked(true);

    // The lock blocks cutting, which would later empty the button, but not copying, which leaves
    // it as it is.
    h.vm->CutSound(locked);
    EXPECT_FALSE(h.vm->HasClipboard()) << "a locked button cannot be cut";

    h.vm->CopySound(locked);
    EXPECT_TRUE(h.vm->HasClipboard());
    h.vm->PasteSound(h.Shown(1));
    EXPECT_EQ(h.Shown(1)->Title(), "Locked");
    EXPECT_TRUE(h.Shown(1)->IsLocked()) << "the lock is pasted along";

    // Pasting onto a locked button does nothing and keeps the clipboard.
    auto* lockedTarget = h.Shown(2);
    lockedTarget->SetIsLocked(true);
    h.vm->PasteSound(lockedTarget);
    EXPECT_FALSE(lockedTarget->HasFile());
    EXPECT_TRUE(h.vm->HasClipboard());

    // A copy can be pasted again.
    h.vm->PasteSound(h.Shown(3));
    EXPECT_EQ(h.Shown(3)->Title(), "Locked");
    EXPECT_TRUE(locked->HasFile());
}

TEST(Clipboard, PasteCopiesTheListedFieldsOnly)
{
    MainWindowHarness h;
    auto* source = h.Shown(0);
    Fill(source, "Fanfare");
    // A reference into the source's own model: fields written through it are set directly, without
    // going through the button's setters.
    auto& s = source->Model();
    s.Duration = 42 * kv::TicksPerSecond;
    s.Volume = 0.5f;
    source->SetColorHex("#123456");
    source->SetIsLoop(true);
    source->SetIsHighlighted(true);
    s.CueStart = 3;
    s.CueEnd = 9;
    source->SetHotkey("F5");
    // From here on come the fields a paste leaves out, set to values the target does not have, so
    // that copying one by mistake shows up below.
    s.FadeIn = 2;
    s.CustomTrim = true;
    s.VolumeEnabled = false;
    s.EqEnabled = true;
    source->SetIsSelectedForPlaylist(true);
    source->SetBackupFilePath("AudioBackup/F_Page 1/Fanfare.wav");

    auto* target = h.Shown(1);
    // Differs from the source's 2 and is no leftover default, so the check below notices both a
    // copied and a reset fade.
    target->Model().FadeIn = 7;

    h.vm->CopySound(source);
    h.vm->PasteSound(target);
    const auto& t = target->Model();
    EXPECT_EQ(t.FilePath, "/audio/Fanfare.wav");
    EXPECT_EQ(t.Title, "Fanfare");
    EXPECT_EQ(t.Duration, 42 * kv::TicksPerSecond);
    EXPECT_EQ(t.Volume, 0.5f);
    EXPECT_EQ(t.ColorHex, "#123456");
    EXPECT_TRUE(t.IsLoop);
    EXPECT_TRUE(t.IsHighlighted);
    EXPECT_EQ(t.CueStart, 3);
    EXPECT_EQ(t.CueEnd, 9);
    EXPECT_EQ(t.Hotkey, "F5");
    // The target's own settings stay.
    EXPECT_EQ(t.FadeIn, 7);
    EXPECT_FALSE(t.CustomTrim);
    EXPECT_TRUE(t.VolumeEnabled);
    EXPECT_FALSE(t.EqEnabled);
    EXPECT_FALSE(t.IsSelectedForPlaylist);
    EXPECT_TRUE(t.BackupFilePath.empty());
    EXPECT_TRUE(h.vm->IsDirty());
}

TEST(Clipboard, PasteKeepsADefaultColourADefault)
{
    // Declared before the harness because the harness is given a reference to it; locals are
    // destroyed in reverse order, so the theme goes last.
    kvtest::FakeThemeApplication theme;
    MainWindowHarness h(true, theme);
    theme.Set("ThemeSuperCellBackgroundBrush", kv::ThemeValue::FromBrush(0xFF445566));
    auto* super = h.vm->SuperButtons().at(0);
    Fill(super, "Jingle");
    ASSERT_EQ(super->ColorHex(), "#445566") << "the theme's colour is displayed";

    h.vm->CopySound(super);
    h.vm->PasteSound(h.Shown(0));
    // ColorHex() on the button returns the displayed colour, Model().ColorHex the stored one. The
    // paste has to carry the stored one, or the target would keep #445566 even after the theme
    // changed.
    EXPECT_EQ(h.Shown(0)->Model().ColorHex, "") << "the theme colour is not pinned on the target";
}

TEST(Clipboard, PastingACutEmptiesTheSourceOnce)
{
    MainWindowHarness h;
    auto* source = h.Shown(0);
    Fill(source, "Bell");
    source->SetHotkey("B");
    source->Model().CueEnd = 5;
    source->SetHasPlayed(true);
    source->Model().Volume = 0.3f;

    h.vm->CutSound(source);
    // The paste empties the source and uses up the clipboard. Title, hotkey, cue points and the
    // played mark go, while the volume stays with the button.
    h.vm->PasteSound(h.Shown(1));
    EXPECT_EQ(h.Shown(1)->Title(), "Bell");
    EXPECT_FALSE(source->HasFile());
    EXPECT_EQ(source->Title(), "");
    EXPECT_EQ(source->Hotkey(), "");
    EXPECT_EQ(source->Model().CueEnd, 0);
    EXPECT_FALSE(source->HasPlayed());
    EXPECT_EQ(source->Model().Volume, 0.3f) << "the volume is not part of the cut";
    EXPECT_FALSE(h.vm->HasClipboard());

    h.vm->PasteSound(h.Shown(2));
    EXPECT_FALSE(h.Shown(2)->HasFile()) << "a second paste has nothing to paste";
}

TEST(Clipboard, PastingACutOntoItsOwnButtonKeepsTheSound)
{
    MainWindowHarness h;
    auto* button = h.Shown(4);
    Fill(button, "Thunder");
    h.vm->CutSound(button);
    // With source and target the same, emptying the source after the paste would destroy the
    // sound. The cut therefore stays pending, and the next paste onto another button completes the
    // move.
    h.vm->PasteSound(button);
    EXPECT_EQ(button->Title(), "Thunder");
    EXPECT_TRUE(button->HasFile());
    EXPECT_TRUE(h.vm->HasClipboard());

    h.vm->PasteSound(h.Shown(5));
    EXPECT_EQ(h.Shown(5)->Title(), "Thunder");
    EXPECT_FALSE(button->HasFile());
}

TEST(Clipboard, OutlivesTheButtonItWasTakenFrom)
{
    // Copied, then its page deleted: the sound can still be pasted, as often as wanted.
    MainWindowHarness h;
    // AddPage also selects the new page, so Shown(0) is now a button on the page that gets deleted
    // below.
    h.vm->AddPage();
    auto* button = h.Shown(0);
    Fill(button, "Gone");
    button->SetHotkey("G");
    h.vm->CopySound(button);
    h.vm->DeletePage(h.vm->SelectedPage());
    // No event loop runs in the test, so objects waiting for deferred deletion are destroyed here
    // by hand. Without this the old button could still be alive, and a clipboard that depended on
    // it would go unnoticed.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(h.vm->HasClipboard());
    // Shown(0) now means a button on the remaining page, not the one copied from.
    h.vm->PasteSound(h.Shown(0));
    h.vm->PasteSound(h.Shown(1));
    EXPECT_EQ(h.Shown(0)->Title(), "Gone");
    EXPECT_EQ(h.Shown(0)->Hotkey(), "G");
    EXPECT_EQ(h.Shown(1)->FilePath(), "/audio/Gone.wav");
    EXPECT_TRUE(h.vm->HasClipboard());

    // Cut in one show and pasted into the next: pasted once, then the clipboard is empty.
    Fill(h.Shown(2), "Carried");
    h.vm->CutSound(h.Shown(2));
    // The new show drops the button the cut came from, so the paste has no source left to empty,
    // yet it must still use up the clipboard.
    h.vm->NewSet();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    h.vm->PasteSound(h.Shown(0));
    EXPECT_EQ(h.Shown(0)->Title(), "Carried");
    EXPECT_FALSE(h.vm->HasClipboard());
    h.vm->PasteSound(h.Shown(1));
    EXPECT_FALSE(h.Shown(1)->HasFile());
}

TEST(QuickPlaylist, FillsTheFreeButtonsFromTheStart)
{
    MainWindowHarness h;
    Fill(h.Shown(3), "Taken3");
    Fill(h.Shown(5), "Taken5");
    QStringList files;
    for (int i = 1; i <= 5; ++i) {
        files << QStringLiteral("/audio/q%1.wav").arg(i);
        // Gives the fake engine a different length per file, 61 to 65 seconds, so a length stored
        // on the wrong button is noticed.
        h.engine.durations[files.last().toStdString()] = 60.0 + i;
    }

    h.vm->LoadQuickPlaylist(h.Shown(2), files);
    EXPECT_EQ(h.vm->NowPlayingText(), "Loaded 5 files into playlist starting at button 3.");
    // Filling starts at index 2 and passes over the taken 3 and 5, so five files land on 2, 4, 6,
    // 7 and 8. The message counts buttons from 1, hence "button 3" for index 2.
    const int expected[] = {2, 4, 6, 7, 8};
    for (int i = 0; i < 5; ++i) {
        auto* b = h.Shown(expected[i]);
        EXPECT_EQ(b->FilePath(), files.at(i));
        EXPECT_EQ(b->Model().Duration, static_cast<kv::Ticks>((61.0 + i) * kv::TicksPerSecond));
        EXPECT_EQ(b->Title(), "") << "the cell shows the file name";
        EXPECT_EQ(b->DisplayTitle(), QStringLiteral("q%1").arg(i + 1));
    }
    EXPECT_EQ(h.Shown(3)->Title(), "Taken3");
    EXPECT_FALSE(h.Shown(9)->HasFile());
    // Every temporary stream was released again.
    int created = 0, freed = 0;
    for (const auto& call : h.engine.calls) {
        // rfind with position 0 matches only at the start of the text, and the bool result adds 1
        // or 0. Equal totals mean that no stream opened for reading a length is left behind.
        created += call.rfind("Create ", 0) == 0;
        freed += call.rfind("Free ", 0) == 0;
    }
    EXPECT_EQ(created, 5);
    EXPECT_EQ(freed, 5);
}

TEST(QuickPlaylist, CountsOnlyPlacedFilesAndKeepsUnreadableOnes)
{
    MainWindowHarness h;
    // Leaves four buttons. From index 1 the first file goes to 1, the locked 2 is skipped and the
    // second file goes to 3, so the last two files find no place and the message reports 2, not 4.
    h.vm->SetGridRows(1);
    h.vm->SetGridColumns(4);
    h.Shown(2)->SetIsLocked(true);
    // A length set beforehand makes it visible that the file that cannot be opened leaves it
    // untouched; that file is still placed and counted.
    h.Shown(3)->Model().Duration = 9 * kv::TicksPerSecond;
    const QStringList files{"/audio/a.wav", "/audio/b.wav", "/audio/c.wav", "/audio/d.wav"};
    h.engine.unopenable.insert("/audio/b.wav");

    h.vm->LoadQuickPlaylist(h.Shown(1), files);
    EXPECT_EQ(h.vm->NowPlayingText(), "Loaded 2 files into playlist starting at button 2.");
    EXPECT_EQ(h.Shown(1)->FilePath(), "/audio/a.wav");
    EXPECT_FALSE(h.Shown(2)->HasFile()) << "locked buttons are skipped";
    EXPECT_EQ(h.Shown(3)->FilePath(), "/audio/b.wav");
    EXPECT_EQ(h.Shown(3)->Model().Duration, 9 * kv::TicksPerSecond) << "a file that does not open keeps the old length";
}

TEST(QuickPlaylist, RefusesWithoutAStartOnTheShownPage)
{
    MainWindowHarness h;
    const QString before = h.vm->NowPlayingText();
    // Three calls that must do nothing: a start that is not on the shown page, an empty file list
    // and no start at all. The unchanged status text shows that none of them reported a load.
    h.vm->LoadQuickPlaylist(h.vm->SuperButtons().at(0), {"/audio/a.wav"});
    h.vm->LoadQuickPlaylist(h.Shown(0), {});
    h.vm->LoadQuickPlaylist(nullptr, {"/audio/a.wav"});
    EXPECT_EQ(h.vm->NowPlayingText(), before);
    EXPECT_FALSE(h.vm->SuperButtons().at(0)->HasFile());
}

TEST(Pages, DeleteKeepsTheLastPageAndStopsPlayingCues)
{
    MainWindowHarness h;
    // A group keeps at least one page, so deleting its only one is ignored.
    h.vm->DeletePage("Page 1");
    EXPECT_EQ(PageNames(h), QStringList{"Page 1"});

    h.vm->AddPage();
    auto* playing = h.Shown(3);
    Fill(playing, "Rain");
    playing->SetIsPlaying(true);
    // The button sounds on two outputs, each with its own handle, and deleting the page has to
    // stop both, as "Stop 7 8" shows.
    playing->SetAudioHandle(7);
    playing->SetMonitorAudioHandle(8);
    h.vm->SetCuedButton(h.Shown(4));

    h.vm->DeletePage("Page 2");
    EXPECT_EQ(PageNames(h), QStringList{"Page 1"});
    EXPECT_EQ(h.vm->SelectedPage(), "Page 1");
    ASSERT_FALSE(h.engine.calls.empty());
    // The stop must be the first engine call; once the page is gone, its buttons can no longer
    // supply the handles.
    EXPECT_EQ(h.engine.calls.front(), "Stop 7 8");
    EXPECT_FALSE(playing->IsPlaying());
    EXPECT_EQ(h.vm->CuedButton(), nullptr) << "nothing points at a deleted page's button";
    EXPECT_FALSE(h.vm->SelectedGroup()->PageButtons.Contains("Page 2"));
    EXPECT_FALSE(h.vm->SelectedGroup()->PageGroupMetadata.Contains("Page 2"));
}

TEST(Pages, ClearKeepsHotkeysLocksAndVolumes)
{
    MainWindowHarness h;
    auto* a = h.Shown(0);
    Fill(a, "A");
    a->SetHotkey("Q");
    a->SetIsLocked(true);
    a->Model().Volume = 0.25f;
    a->SetColorHex("#102030");
    a->SetIsLoop(true);
    a->SetIsSelectedForPlaylist(true);
    // Clearing a page leaves the cue end alone, unlike pasting a cut, which resets it to 0 on the
    // source.
    a->Model().CueEnd = 4;
    auto* b = h.Shown(1);
    Fill(b, "B");
    b->SetIsPlaying(true);
    b->SetAudioHandle(3);
    ASSERT_EQ(h.vm->PageSoundsCount(), 2);

    // The locked button is cleared too: a lock guards against cutting and pasting, but not against
    // clearing the whole page.
    h.vm->ClearPageSounds("Page 1");
    EXPECT_FALSE(a->HasFile());
    EXPECT_EQ(a->Title(), "");
    EXPECT_EQ(a->Model().ColorHex, "");
    EXPECT_FALSE(a->IsLoop());
    EXPECT_FALSE(a->IsSelectedForPlaylist());
    EXPECT_EQ(a->Hotkey(), "Q");
    EXPECT_TRUE(a->IsLocked());
    EXPECT_EQ(a->Model().Volume, 0.25f);
    EXPECT_EQ(a->Model().CueEnd, 4);
    EXPECT_FALSE(b->IsPlaying());
    // One stop in total, for the playing button. Its monitor handle was not set, so 0 is passed in
    // that place, and the silent button causes no engine call.
    EXPECT_EQ(h.engine.calls, std::vector<std::string>{"Stop 3 0"});
    EXPECT_EQ(h.vm->PageSoundsCount(), 0);
}

