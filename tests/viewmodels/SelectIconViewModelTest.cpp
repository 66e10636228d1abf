// The icon picker's table, its search and the choice that sets a group's icon.
#include "core/icons/IconRepository.h"
#include "viewmodels/session/ShowModel.h"
#include "viewmodels/tools/selecticon/SelectIconViewModel.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

using kv::IconItem;
using kv::SelectIconViewModel;

namespace {

// Keeps the order of the items, so the comparisons below check order as well as content.
QStringList Names(const QList<IconItem*>& items)
{
    QStringList names;
    for (const IconItem* item : items) names << item->Name();
    return names;
}

} // namespace

// Positions matter here as well as the count. The display name joins the English and Chinese names
// with " / ", and each icon key must exist in the repository, or the picker would offer an icon
// that cannot be found.
TEST(IconPicker, TableHolds54IconsFromBaseballToQuestion)
{
    const QList<IconItem*>& icons = SelectIconViewModel::AvailableIcons();
    ASSERT_EQ(icons.size(), 54);
    EXPECT_EQ(icons.front()->Icon(), QStringLiteral("baseball"));
    EXPECT_EQ(icons.back()->Icon(), QStringLiteral("question"));
    EXPECT_EQ(icons[7]->Name(), QStringLiteral("Ping Pong"));
    EXPECT_EQ(icons[7]->DisplayName(), QStringLiteral("Ping Pong / 乒乓球"));
    EXPECT_EQ(icons[3]->ChineseName(), QStringLiteral("美式橄榄球"));
    for (const IconItem* icon : icons) EXPECT_TRUE(kv::IconRepository::Find(icon->Icon().toStdString())) << icon->Icon().toStdString();
}

// The query is matched as part of either name. "球" finds 11 icons where "ball" finds 5, since
// Bowling has it only in Chinese.
TEST(IconPicker, SearchMatchesEitherNameIgnoringCaseAsTyped)
{
    const QStringList balls{QStringLiteral("Baseball"), QStringLiteral("Basketball"), QStringLiteral("Football"),
                            QStringLiteral("Volleyball"), QStringLiteral("Softball")};
    EXPECT_EQ(Names(SelectIconViewModel::FilterIcons(QStringLiteral("ball"))), balls);
    EXPECT_EQ(Names(SelectIconViewModel::FilterIcons(QStringLiteral("BALL"))), balls);
    const QStringList ballChinese = Names(SelectIconViewModel::FilterIcons(QStringLiteral("球")));
    ASSERT_EQ(ballChinese.size(), 11);
    EXPECT_EQ(ballChinese.front(), QStringLiteral("Baseball"));
    EXPECT_EQ(ballChinese.back(), QStringLiteral("Bowling"));
    // The icon key is not searched: "ping_pong" finds nothing although "Ping Pong" exists. The
    // next query keeps its leading space, so " Po" matches inside that name.
    EXPECT_TRUE(SelectIconViewModel::FilterIcons(QStringLiteral("ping_pong")).isEmpty());
    EXPECT_EQ(Names(SelectIconViewModel::FilterIcons(QStringLiteral(" Po"))), QStringList{QStringLiteral("Ping Pong")});
    EXPECT_EQ(SelectIconViewModel::FilterIcons(QString()).size(), 54);
}

// The group receives the icon's key, "ping_pong", and not its shown name. An object that is not an
// icon is ignored and leaves the picker open.
TEST(IconPicker, AClickSetsTheGroupsIconAndCloses)
{
    kv::GroupItem group(u'C');
    SelectIconViewModel picker(&group);
    EXPECT_EQ(picker.Items().size(), 54);
    QSignalSpy closed(&picker, &SelectIconViewModel::closeRequested);
    picker.UpdateList(QStringLiteral("ping"));
    ASSERT_EQ(picker.Items().size(), 1);

    picker.OnIconSelected(&group); // not an icon
    EXPECT_EQ(closed.count(), 0);
    picker.OnIconSelected(picker.Items().at(0));
    EXPECT_EQ(group.IconName(), QStringLiteral("ping_pong"));
    EXPECT_EQ(closed.count(), 1);
    // Choosing only requests the close, so the picker still works, and an empty query brings the
    // whole table back.
    picker.UpdateList(QString());
    EXPECT_EQ(picker.Items().size(), 54);
}
