// The sync settings form without a window: filled from the link, the role choosing the panel, and
// Save refusing a bad field (nothing written) or writing in order and starting the link.
#include "viewmodels/tools/syncsettings/SyncSettingsViewModel.h"

#include "FakeSyncService.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

using kv::SyncSettingsViewModel;

// Compares the form with a fake link that logs the calls made on it: edits alone leave the log
// empty, and a successful Save fills it.
TEST(SyncSettingsViewModel, TheFormIsFilledFromTheLinkAndTheRoleChoosesThePanel)
{
    auto link = std::make_shared<kvtest::FakeSyncService>();
    link->enabled = true;
    link->role = kv::SyncRole::Standby;
    link->localPort = 9101;
    link->partnerIp = "10.0.0.7";
    link->partnerPort = 9102;
    SyncSettingsViewModel vm(link);
    EXPECT_TRUE(vm.IsSyncEnabled());
    EXPECT_EQ(vm.RoleIndex(), 1);
    EXPECT_FALSE(vm.IsHostRole());
    EXPECT_EQ(vm.LocalPortText(), QStringLiteral("9101"));
    EXPECT_EQ(vm.PartnerIpText(), QStringLiteral("10.0.0.7"));
    EXPECT_EQ(vm.PartnerPortText(), QStringLiteral("9102"));
    EXPECT_EQ(vm.StatusBadgeColor(), QStringLiteral("#6B7280"));

    QSignalSpy panel(&vm, &SyncSettingsViewModel::isHostRoleChanged);
    vm.SetRoleIndex(0);
    EXPECT_TRUE(vm.IsHostRole());
    EXPECT_EQ(panel.count(), 1);
    // Setting the fake's fields directly is not logged, and choosing a role in the form does not
    // reach the link before Save.
    EXPECT_TRUE(link->Calls().empty());
}

TEST(SyncSettingsViewModel, SaveRefusesABadFieldOrWritesInOrderAndStarts)
{
    auto link = std::make_shared<kvtest::FakeSyncService>();
    SyncSettingsViewModel vm(link);
    QSignalSpy errors(&vm, &SyncSettingsViewModel::errorRequested);
    vm.SetIsSyncEnabled(true);
    // 70000 is a number but lies above 65535, the highest port, so this tries the range and not
    // just the parsing.
    vm.SetPartnerPortText(QStringLiteral("70000"));
    EXPECT_FALSE(vm.Save());
    ASSERT_EQ(errors.count(), 1);
    EXPECT_FALSE(errors[0][1].toString().isEmpty());
    EXPECT_TRUE(link->Calls().empty());
    EXPECT_EQ(vm.PartnerPortText(), QStringLiteral("70000")) << "the input stays";

    vm.SetPartnerPortText(QStringLiteral("9200"));
    EXPECT_TRUE(vm.Save());
    // Only the enabled flag and the partner port were edited, yet all five settings are written.
    // Start comes last, so the link starts with the new values in place.
    EXPECT_EQ(link->Calls(), (std::vector<std::string>{"IsEnabled=true", "Role=Host", "LocalPort=9090",
                                                        "PartnerIp=127.0.0.1", "PartnerPort=9200", "Start"}));
}
