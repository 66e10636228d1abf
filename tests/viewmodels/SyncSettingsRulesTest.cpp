/*
 * Checks the rules behind the sync settings form as plain functions, with no window or network.
 * Typed port texts become numbers or nothing, a whole form becomes either a set of values or one
 * error message, and a status number with a role becomes the colour, word and details of the
 * status card. The form check builds on the port rule, so the cases for port texts hold for both
 * of its port boxes.
 */
#include "viewmodels/tools/syncsettings/SyncSettingsRules.h"

#include <gtest/gtest.h>

using namespace kv;

TEST(SyncSettingsRules, PortTextsAsTyped)
{
    // Blanks around the number and one leading plus are accepted; blanks or separators inside it,
    // a second plus and digits other than ASCII are not. The range is 1 to 65535, and a number too
    // long for an int gives no port instead of wrapping round.
    const struct {
        const char* text;
        std::optional<int> port;
    } cases[] = {
        {"9090", 9090}, {" 8080 ", 8080}, {"+9090", 9090}, {"1", 1}, {"65535", 65535},
        {"0", std::nullopt}, {"65536", std::nullopt}, {"-1", std::nullopt}, {"abc", std::nullopt},
        {"", std::nullopt}, {"  ", std::nullopt}, {"+", std::nullopt}, {"9.090", std::nullopt},
        {"9,090", std::nullopt}, {"90 90", std::nullopt}, {"99999999999999999999", std::nullopt},
        {"٩٠٩٠", std::nullopt}, {"++9090", std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(ParseSyncPort(QString::fromUtf8(c.text)), c.port);
    }
}

TEST(SyncSettingsRules, ChecksRunInOrderWhateverTheRole)
{
    const QString localMessage = QStringLiteral("请输入有效的本地监听端口 (1-65535)。");
    const QString addressMessage = QStringLiteral("请输入对方主机 IP 地址。");
    const QString partnerMessage = QStringLiteral("请输入有效的对方端口 (1-65535)。");
    // The input lists the enabled flag, role index, local port, partner address and partner port.
    // The first row breaks all three checked fields, yet just the local port is reported: the
    // first failing check decides, in the order local port, address, partner port.
    const struct {
        const char* name;
        SyncFormInput input;
        QString error;
    } cases[] = {
        {"bad local port before a blank address", {true, 1, "0", QString(" "), ""}, localMessage},
        {"host with a blank address in the hidden panel", {true, 0, "9090", QString("   "), "9090"}, addressMessage},
        {"empty partner port", {true, 0, "9090", QString("10.0.0.2"), ""}, partnerMessage},
        {"switched off still checks", {false, 0, "9090", QString("h"), "65536"}, partnerMessage},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const SyncFormCheck check = CheckSyncForm(c.input);
        EXPECT_FALSE(check.values);
        EXPECT_EQ(check.error, c.error);
    }
}

TEST(SyncSettingsRules, PassingFormGivesTrimmedValues)
{
    // Role index 1 is the standby and 0 the host. Blanks are removed from all three texts, and the
    // plus does not survive in the port.
    SyncFormCheck check = CheckSyncForm({true, 1, " +9091 ", QString("  192.168.1.20 "), "9092"});
    ASSERT_TRUE(check.values);
    EXPECT_TRUE(check.values->enabled);
    EXPECT_EQ(check.values->role, SyncRole::Standby);
    EXPECT_EQ(check.values->localPort, 9091);
    EXPECT_EQ(check.values->partnerIp, "192.168.1.20");
    EXPECT_EQ(check.values->partnerPort, 9092);

    // A box without any text stands for the loopback address.
    check = CheckSyncForm({false, 0, "9090", std::nullopt, "9090"});
    // No text at all is not the same as a blank one: blanks are refused in the test above, a
    // missing value gets a default.
    ASSERT_TRUE(check.values);
    EXPECT_EQ(check.values->partnerIp, "127.0.0.1");
    EXPECT_EQ(check.values->role, SyncRole::Host);
}

TEST(SyncSettingsRules, StatusCardPerStatusAndRole)
{
    const struct {
        int status;
        SyncRole role;
        const char* colour;
        const char* word;
        const char* details;
    } cases[] = {
        {0, SyncRole::Host, "#6B7280", "未启用", "服务已关闭。勾选上方的“启用双机热备”来开启同步。"},
        {0, SyncRole::Standby, "#6B7280", "未启用", "服务已关闭。勾选上方的“启用双机热备”来开启同步。"},
        {1, SyncRole::Standby, "#EF4444", "断开连接", "未连接到主机。尝试连接到主机：10.1.1.5:9191"},
        {1, SyncRole::Host, "#EF4444", "断开连接", "主控监听已断开，等待备机接入。"},
        {2, SyncRole::Host, "#0EA5E9", "正在监听", "主控监听服务已拉起。本地端口：9090，等待备机连接。"},
        {2, SyncRole::Standby, "#0EA5E9", "正在监听", "主控监听服务已拉起。本地端口：9090，等待备机连接。"},
        {3, SyncRole::Standby, "#10B981", "双机已连接", "同步正常。当前作为随从备机，正在监听主机的控制指令。"},
        {3, SyncRole::Host, "#10B981", "双机已连接", "同步正常。主备状态机已就绪，当前操作正在广播给备机。"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.status);
        // The two ports differ, so a mix-up would show: the disconnected standby names the
        // partner's 9191, the listening card the local 9090.
        const auto display = DescribeSyncStatus(c.status, c.role, "10.1.1.5", 9191, 9090);
        ASSERT_TRUE(display);
        EXPECT_EQ(display->badgeColor, QString::fromUtf8(c.colour));
        EXPECT_EQ(display->badgeText, QString::fromUtf8(c.word));
        EXPECT_EQ(display->details, QString::fromUtf8(c.details));
    }
    // Status numbers run from 0 to 3; one outside on either side gives no card.
    EXPECT_FALSE(DescribeSyncStatus(4, SyncRole::Host, "", 1, 1));
    EXPECT_FALSE(DescribeSyncStatus(-1, SyncRole::Host, "", 1, 1));
}
