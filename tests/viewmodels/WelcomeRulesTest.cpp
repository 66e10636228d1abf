/*
 * Checks the rules behind the welcome screen on plain values, with no window or view model. Small
 * builders assemble set, group, page and button records, including absent ones, and the first test
 * counts pages and sounds over them. The other tests are tables or short lists: date text per
 * culture, cleaning of a typed project name, and removal of a path from the recent list. The tests
 * share no state, so they can run in any order.
 */
#include "viewmodels/tools/welcome/WelcomeRules.h"

#include <gtest/gtest.h>

using namespace kv;

namespace {
// Taking an optional lets a test build a button whose path is absent, which differs from a missing
// button (a nullopt entry in the page).
ButtonDto Button(std::optional<std::string> path)
{
    ButtonDto button;
    button.FilePath = std::move(path);
    return button;
}

PageDto Page(std::vector<std::optional<ButtonDto>> buttons)
{
    PageDto page;
    page.Buttons = std::move(buttons);
    return page;
}

// Only the first page receives the given buttons; the rest are empty, so a group can raise the
// page count without adding sounds.
GroupDto Group(int pages, std::vector<std::optional<ButtonDto>> firstPage = {})
{
    GroupDto group;
    // Assigning a fresh vector gives the optional a value, which the push_back through -> needs,
    // and discards whatever pages a new GroupDto starts with.
    group.Pages = std::vector<std::optional<PageDto>>();
    for (int i = 0; i < pages; ++i) group.Pages->push_back(Page(i == 0 ? firstPage : std::vector<std::optional<ButtonDto>>{}));
    return group;
}
} // namespace

TEST(WelcomeRules, PagesAreTheLargestGroupAndSoundsTheButtonsWithFiles)
{
    SetDto set;
    set.Groups = std::vector<std::optional<GroupDto>>{
        Group(2, {Button("/a.wav"), Button(""), Button(std::nullopt), std::nullopt}),
        Group(5, {Button("/b.wav")}),
        Group(3),
        std::nullopt,
    };
    GroupDto noPages;
    noPages.Pages = std::nullopt;
    set.Groups->push_back(noPages);
    GroupDto nullPage;
    // The missing page comes first, so the count has to step over it to reach /c.wav.
    nullPage.Pages = std::vector<std::optional<PageDto>>{std::nullopt, Page({Button("/c.wav")})};
    set.Groups->push_back(nullPage);
    set.SuperButtons = std::vector<std::optional<ButtonDto>>{Button("/s.wav"), Button(""), std::nullopt};

    // Pages are the largest group's count, 5, not the sum over groups. Sounds are summed over all
    // groups and the super buttons: /a.wav, /b.wav, /c.wav and /s.wav make 4.
    const ProjectCounts counts = CountProjectContents(set);
    EXPECT_EQ(counts.PageCount, 5);
    EXPECT_EQ(counts.SoundCount, 4);

    EXPECT_EQ(CountProjectContents(SetDto{}).PageCount, 0);
    SetDto bare;
    bare.Groups = std::nullopt;
    bare.SuperButtons = std::nullopt;
    EXPECT_EQ(CountProjectContents(bare).SoundCount, 0);
    EXPECT_EQ(PreviewCountText(3, QStringLiteral("item(s)")), QStringLiteral("3 item(s)"));
    EXPECT_EQ(PreviewCountText(12, QString::fromUtf8("个")), QString::fromUtf8("12 个"));
}

TEST(WelcomeRules, DatesUseTheCulturesSeparators)
{
    // The 59 seconds show that the text cuts seconds off instead of rounding up to 09:06.
    const QDateTime time(QDate(2025, 3, 4), QTime(9, 5, 59), Qt::LocalTime);
    // Year, month, day order is fixed for every culture here; only the separators change, and
    // Finnish changes the one in the time too.
    const struct {
        const char* culture;
        const char* text;
    } cases[] = {
        {"en-US", "2025/03/04 09:05"},
        {"de-DE", "2025.03.04 09:05"},
        {"zh-CN", "2025/03/04 09:05"},
        {"fi-FI", "2025.03.04 09.05"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.culture);
        EXPECT_EQ(PreviewDateText(time, QLocale(QString::fromLatin1(c.culture))), QString::fromLatin1(c.text));
    }
}

TEST(WelcomeRules, TypedNamesLoseWhatAFileNameCannotHold)
{
    // Outer spaces go while inner ones stay. Forbidden characters are dropped without a
    // replacement, so "a|b" becomes "ab".
    const struct {
        const char* typed;
        const char* cleaned;
    } cases[] = {
        {"  Gala/2  ", "Gala2"},
        {"a|b", "ab"},
        {"Show: \"Final\" <v2>?*", "Show Final v2"},
        {"back\\slash", "backslash"},
        {"tab\there", "tabhere"},
        {"/\\:*?\"<>|", ""},
        {"   ", ""},
        {"Gala 2025", "Gala 2025"},
        {"演出", "演出"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        EXPECT_EQ(CleanProjectName(QString::fromUtf8(c.typed)), QString::fromUtf8(c.cleaned));
    }
    // A NUL would end the C strings used in the table, so this case is built from a QChar.
    EXPECT_EQ(CleanProjectName(QString(QChar(0)) + QStringLiteral("x")), QStringLiteral("x"));
}

TEST(WelcomeRules, RecentEntriesAreRemovedIgnoringCase)
{
    // Two entries differ only in case, so one call has to remove both, and the remaining order is
    // kept.
    const std::vector<std::string> list{"/shows/Gala.kvs", "/shows/other.kvs", "/SHOWS/gala.KVS"};
    EXPECT_EQ(WithoutRecentPath(list, "/shows/gala.kvs"), std::vector<std::string>{"/shows/other.kvs"});
    EXPECT_EQ(WithoutRecentPath(list, "/none.kvs"), list);
}
