// Show messages from host to standby: their text form, the checks made on every field, and
// how a standby follows them.
#include "MainWindowFixture.h"
#include "TempDir.h"

#include "viewmodels/session/ShowMessages.h"

#include <QCoreApplication>

#include <fstream>

#include <gtest/gtest.h>

using kv::ShowCommand;
using kv::ShowMessage;
using kvtest::MainWindowHarness;

namespace {

// Null when no group has the letter; the callers here use letters the harness sets up.
kv::GroupItem* Group(const MainWindowHarness& h, char letter)
{
    for (kv::GroupItem* g : h.vm->Groups().toList())
        if (g->Letter() == QLatin1Char(letter)) return g;
    return nullptr;
}

void AddPage(MainWindowHarness& h, char letter, const QString& page)
{
    Group(h, letter)->Pages()->append(page);
}

} // namespace

TEST(ShowMessageText, ReadsTheCatalogue)
{
    // The expected fields are command, letter, page, index and file path. A page name may itself
    // hold "|", so PLAY and STOP take the letter from the front and the index from the back and
    // leave the rest as the page: "PLAY|A|Act 1|Scene 2|3" is page "Act 1|Scene 2", index 3.
    // CHANGE_PAGE has no index, so everything after the letter is the page.
    const struct {
        const char* line;
        ShowMessage expected;
    } cases[] = {
        {"PLAY|B|Intro|5", {ShowCommand::Play, "B", "Intro", 5, {}}},
        {"STOP|B|Intro|102", {ShowCommand::Stop, "B", "Intro", 102, {}}},
        {"PLAY||Page 1| 7 ", {ShowCommand::Play, "", "Page 1", 7, {}}},
        {"PLAY|A|Act 1|Scene 2|3", {ShowCommand::Play, "A", "Act 1|Scene 2", 3, {}}},
        {"PLAY|A||0", {ShowCommand::Play, "A", "", 0, {}}},
        {"STOP_ALL", {ShowCommand::StopAll, {}, {}, 0, {}}},
        {"PAUSE_ALL", {ShowCommand::PauseAll, {}, {}, 0, {}}},
        {"RESUME_ALL", {ShowCommand::ResumeAll, {}, {}, 0, {}}},
        {"CHANGE_PAGE|C|Finale", {ShowCommand::ChangePage, "C", "Finale", 0, {}}},
        {"CHANGE_PAGE|C|A|B", {ShowCommand::ChangePage, "C", "A|B", 0, {}}},
        {"LOAD_SET|/shows/gala.kvs", {ShowCommand::LoadSet, {}, {}, 0, "/shows/gala.kvs"}},
        {"LOAD_SET|/shows/a|b.kvs", {ShowCommand::LoadSet, {}, {}, 0, "/shows/a|b.kvs"}},
    };
    for (const auto& c : cases) {
        const auto reading = kv::ReadShowMessage(QString::fromUtf8(c.line));
        // Fatal, because the next line dereferences the message.
        ASSERT_TRUE(reading.message.has_value()) << c.line << ": " << reading.error.toStdString();
        EXPECT_EQ(*reading.message, c.expected) << c.line;
    }
}

TEST(ShowMessageText, RefusesMalformedLines)
{
    // Commands are case-sensitive and may not follow a space, though spaces around an index are
    // accepted. 99999999999 does not fit a 32-bit integer, K lies past the last group J, and a
    // command without fields refuses even a bare trailing "|".
    for (const char* line : {"", "play|B|Intro|5", "Play|B|Intro|5", "PLAY|B|Intro", "PLAY|B|Intro|five",
                             "PLAY|B|Intro|5.0", "PLAY|B|Intro|99999999999", "PLAY|BB|Intro|5", "PLAY|K|Intro|5",
                             "STOP_ALL|", "STOP_ALL|x", "PAUSE_ALL|1", "CHANGE_PAGE|B", "LOAD_SET", "LOAD_SET|",
                             "SHUTDOWN", "PING", " PLAY|B|Intro|5"}) {
        const auto reading = kv::ReadShowMessage(QString::fromUtf8(line));
        EXPECT_FALSE(reading.message.has_value()) << line;
        EXPECT_FALSE(reading.error.isEmpty()) << line;
    }
}

TEST(ShowMessageText, WrittenAsTheHostSendsThem)
{
    EXPECT_EQ(kv::WriteShowMessage({ShowCommand::Play, "B", "Intro", 5, {}}), "PLAY|B|Intro|5");
    // An empty letter still takes its place between two bars; without it the page would be read as
    // the letter.
    EXPECT_EQ(kv::WriteShowMessage({ShowCommand::Stop, "", "Page 1", 100, {}}), "STOP||Page 1|100");
    EXPECT_EQ(kv::WriteShowMessage({ShowCommand::StopAll, {}, {}, 0, {}}), "STOP_ALL");
    EXPECT_EQ(kv::WriteShowMessage({ShowCommand::PauseAll, {}, {}, 0, {}}), "PAUSE_ALL");
    EXPECT_EQ(kv::WriteShowMessage({ShowCommand::ResumeAll, {}, {}, 0, {}}), "RESUME_ALL");
    EXPECT_EQ(kv::WriteShowMessage({ShowCommand::ChangePage, "J", "Encore", 0, {}}), "CHANGE_PAGE|J|Encore");
    EXPECT_EQ(kv::WriteShowMessage({ShowCommand::LoadSet, {}, {}, 0, "/s/x.kvs"}), "LOAD_SET|/s/x.kvs");
}

TEST(ShowMessageText, OnlyExistingProjectFilesMayBeLoaded)
{
    kvtest::TempDir dir;
    auto touch = [&](const std::string& name) {
        // The stream is a temporary, closed at the end of this statement, so the file exists when
        // its path is returned.
        std::ofstream(dir / name) << "{}";
        return QString::fromStdString((dir / name).string());
    };
    EXPECT_TRUE(kv::IsLoadableSetFile(touch("show.kvs")));
    EXPECT_TRUE(kv::IsLoadableSetFile(touch("old.KVO")));
    EXPECT_FALSE(kv::IsLoadableSetFile(touch("notes.txt")));
    // The last extension decides, so a project extension in the middle of the name does not count.
    EXPECT_FALSE(kv::IsLoadableSetFile(touch("script.kvs.sh")));
    EXPECT_FALSE(kv::IsLoadableSetFile(QString::fromStdString((dir / "missing.kvs").string())));
    // A folder can carry the right extension too, so existence and name are not enough.
    std::filesystem::create_directory(dir / "folder.kvs");
    EXPECT_FALSE(kv::IsLoadableSetFile(QString::fromStdString((dir / "folder.kvs").string())));
    EXPECT_FALSE(kv::IsLoadableSetFile("show.kvs")) << "relative to wherever the standby runs";
    EXPECT_FALSE(kv::IsLoadableSetFile(""));
}

TEST(ShowMessageText, PrintableForTheConsole)
{
    // The escape character becomes "?", so text from the link cannot steer the terminal; printable
    // characters stay.
    EXPECT_EQ(kv::PrintableMessage(QStringLiteral("PLAY|\x1b[2J|1")), "PLAY|?[2J|1");
    const QString longLine(500, QLatin1Char('x'));
    // 500 characters come out as 203, so an overlong line is cut before it reaches the console.
    EXPECT_EQ(kv::PrintableMessage(longLine).size(), 203);
}

TEST(StandbyFollows, ChangePageSelectsGroupAndPage)
{
    MainWindowHarness h;
    AddPage(h, 'B', "Intro");
    h.vm->OnSyncMessageReceived("CHANGE_PAGE|B|Intro");
    EXPECT_EQ(h.vm->SelectedGroup(), Group(h, 'B'));
    EXPECT_EQ(h.vm->SelectedPage(), "Intro");
    // The shown buttons are the page's own objects and not copies, hence the comparison of
    // addresses.
    EXPECT_EQ(h.vm->SoundButtons().at(0), Group(h, 'B')->PageButtons.Find("Intro")->at(0));

    // A page the group does not have keeps the shown page; another group's letter still selects it.
    h.vm->OnSyncMessageReceived("CHANGE_PAGE|C|Intro");
    EXPECT_EQ(h.vm->SelectedGroup(), Group(h, 'C'));
    EXPECT_EQ(h.vm->SelectedPage(), "Page 1");
    // An empty letter keeps the group.
    h.vm->OnSyncMessageReceived("CHANGE_PAGE||Page 1");
    EXPECT_EQ(h.vm->SelectedGroup(), Group(h, 'C'));
}

TEST(StandbyFollows, MalformedOrLowerCaseMessagesChangeNothing)
{
    MainWindowHarness h;
    AddPage(h, 'B', "Intro");
    h.vm->SetIsDirty(false);
    // LOAD_SET here is well formed but names a file that does not exist; the other lines already
    // fail when read. Neither kind may move the selection from where it started, group F and Page
    // 1.
    for (const char* line : {"change_page|B|Intro", "CHANGE_PAGE|B", "PLAY|B|Intro", "play|B|Intro|0",
                             "PLAY|B|Intro|x", "CHANGE_PAGE|BB|Intro", "LOAD_SET|/nowhere/show.kvs", "WHATEVER"}) {
        h.vm->OnSyncMessageReceived(QString::fromUtf8(line));
        EXPECT_EQ(h.vm->SelectedGroup(), Group(h, 'F')) << line;
        EXPECT_EQ(h.vm->SelectedPage(), "Page 1") << line;
    }
    EXPECT_FALSE(h.vm->IsDirty());
    EXPECT_TRUE(h.engine.calls.empty());
}

TEST(StandbyFollows, IgnoredLinesLeaveAConsoleLine)
{
    MainWindowHarness h;
    ::testing::internal::CaptureStdout();
    h.vm->OnSyncMessageReceived(QStringLiteral("PLAY|B|\x1b]0;x\x07|x"));
    const std::string out = ::testing::internal::GetCapturedStdout();
    // The reason stands in brackets, followed by the received line with both control characters,
    // \x1b and \x07, replaced by "?".
    EXPECT_EQ(out, "Ignored show message (not a button index): PLAY|B|?]0;x?|x\n");
}
