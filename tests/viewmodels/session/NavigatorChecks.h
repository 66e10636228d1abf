#pragma once
// Looks into a show navigator: its groups, stored pages and the page on show.
#include "viewmodels/session/ShowNavigator.h"

#include <QList>
#include <QStringList>

#include <gtest/gtest.h>

namespace kvtest {

inline kv::GroupItem* Group(const kv::ShowNavigator& nav, char letter)
{
    for (kv::GroupItem* g : nav.Groups().toList())
        if (g->Letter() == QLatin1Char(letter)) return g;
    return nullptr;
}

inline kv::ButtonList& PageList(const kv::ShowNavigator& nav, char letter, const QString& page)
{
    return *Group(nav, letter)->PageButtons.Find(page);
}

inline QStringList CueGroupTitles(const kv::ShowNavigator& nav)
{
    QStringList titles;
    for (auto* g : nav.CueGroups().toList()) titles << g->GroupTitle();
    return titles;
}

inline QList<int> CueGroupSizes(const kv::ShowNavigator& nav)
{
    QList<int> sizes;
    for (auto* g : nav.CueGroups().toList()) sizes << g->Buttons().size();
    return sizes;
}

// Position i holds the button whose Index is i, and the shown list is the stored one's first
// grid's worth; buttons beyond the grid stay stored, hidden.
inline void ExpectShownPageConsistent(const kv::ShowNavigator& nav, int grid)
{
    const kv::ButtonList& list = *nav.SelectedGroup()->PageButtons.Find(nav.SelectedPage());
    ASSERT_GE(list.size(), grid);
    ASSERT_EQ(nav.SoundButtons().size(), grid);
    for (int i = 0; i < list.size(); ++i) {
        EXPECT_EQ(list.at(i)->Index(), i);
        if (i < grid) {
            EXPECT_EQ(nav.SoundButtons().at(i), list.at(i));
        }
    }
    const int size = nav.CueGroupSize();
    EXPECT_EQ(nav.CueGroups().size(), (grid + size - 1) / size);
    EXPECT_EQ(nav.SelectedGroup()->PageGroupMetadata.Find(nav.SelectedPage())->size(),
              (static_cast<int>(list.size()) + size - 1) / size);
    int k = 0;
    for (auto* cueGroup : nav.CueGroups().toList())
        for (auto* b : cueGroup->Buttons().toList()) EXPECT_EQ(b, list.at(k++));
}

} // namespace kvtest
