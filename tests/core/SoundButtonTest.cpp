/*
 * Pins the values a default-constructed button starts with, and that changing one button's gains
 * leaves another's alone.
 */
#include "core/models/SoundButton.h"

#include <gtest/gtest.h>

TEST(SoundButton, NewRecordHoldsDefaults)
{
    kv::SoundButton b;
    EXPECT_EQ(b.Index, 0);
    EXPECT_EQ(b.Volume, 1.0f);
    EXPECT_TRUE(b.VolumeEnabled);
    EXPECT_TRUE(b.DuckEnabled);
    EXPECT_EQ(b.DuckValue, 0.15f);
    // Checked first because the loop below would pass on an empty container.
    ASSERT_EQ(b.EqGains.size(), 10u);
    for (float g : b.EqGains) EXPECT_EQ(g, 0.0f);
    EXPECT_TRUE(b.FilePath.empty() && b.BackupFilePath.empty() && b.Title.empty() && b.ColorHex.empty() && b.Hotkey.empty());
    EXPECT_EQ(b.Duration, 0);
    EXPECT_FALSE(b.HasPlayed);
}

TEST(SoundButton, RecordsOwnTheirGains)
{
    kv::SoundButton a, b;
    // Were the storage shared, b would read 6 here too.
    a.EqGains[3] = 6.0f;
    EXPECT_EQ(b.EqGains[3], 0.0f);
}
