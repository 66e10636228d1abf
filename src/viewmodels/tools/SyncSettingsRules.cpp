/*
 * Checks the text fields of the sync form and describes a sync status for display. The form check
 * goes field by field and stops at the first bad one, so its result holds either all values or one
 * message. No state is kept between calls.
 */
#include "viewmodels/tools/SyncSettingsRules.h"

namespace kv {

// Accepts one optional sign and the digits 0 to 9, with blanks allowed only around them. "+8080"
// gives 8080 and "0080" gives 80, while "-80" parses but fails the range check at the end.
std::optional<int> ParseSyncPort(const QString& text)
{
    const QString trimmed = text.trimmed();
    qsizetype i = 0;
    bool negative = false;
    if (i < trimmed.size() && (trimmed[i] == u'+' || trimmed[i] == u'-')) {
        negative = trimmed[i] == u'-';
        ++i;
    }
    // Empty text or a lone sign has no digit to read.
    if (i == trimmed.size()) return std::nullopt;
    long long value = 0;
    for (; i < trimmed.size(); ++i) {
        const char16_t c = trimmed[i].unicode();
        if (c < u'0' || c > u'9') return std::nullopt;
        // The largest value reached before the check below is 65535 * 10 + 9 = 655359.
        value = value * 10 + (c - u'0');
        // Long digit runs stay refused without overflowing.
        if (value > 65535) return std::nullopt;
    }
    if (negative) value = -value;
    if (value < 1 || value > 65535) return std::nullopt;
    return static_cast<int>(value);
}

SyncFormCheck CheckSyncForm(const SyncFormInput& input)
{
    const auto localPort = ParseSyncPort(input.localPort);
    if (!localPort) return {std::nullopt, QStringLiteral("请输入有效的本地监听端口 (1-65535)。")};
    // An absent partner address stands for this machine; one that is present but blank is an
    // error.
    const QString address = input.partnerIp ? input.partnerIp->trimmed() : QStringLiteral("127.0.0.1");
    if (address.isEmpty()) return {std::nullopt, QStringLiteral("请输入对方主机 IP 地址。")};
    const auto partnerPort = ParseSyncPort(input.partnerPort);
    if (!partnerPort) return {std::nullopt, QStringLiteral("请输入有效的对方端口 (1-65535)。")};
    SyncFormValues values;
    values.enabled = input.enabled;
    // Index 0 alone is the host; any other index makes a standby.
    values.role = input.roleIndex != 0 ? SyncRole::Standby : SyncRole::Host;
    values.localPort = *localPort;
    values.partnerIp = address.toStdString();
    values.partnerPort = *partnerPort;
    return {values, {}};
}

// The partner address and port appear only for a disconnected standby, the local port only while
// listening. Listening reads the same for both roles.
std::optional<SyncStatusDisplay> DescribeSyncStatus(int status, SyncRole role, const std::string& partnerIp,
                                                    int partnerPort, int localPort)
{
    const bool standby = role == SyncRole::Standby;
    switch (status) {
    case static_cast<int>(SyncStatus::Disabled):
        return SyncStatusDisplay{QStringLiteral("#6B7280"), QStringLiteral("未启用"),
                                 QStringLiteral("服务已关闭。勾选上方的“启用双机热备”来开启同步。")};
    case static_cast<int>(SyncStatus::Disconnected):
        if (standby)
            return SyncStatusDisplay{QStringLiteral("#EF4444"), QStringLiteral("断开连接"),
                                     QStringLiteral("未连接到主机。尝试连接到主机：") + QString::fromStdString(partnerIp)
                                         + u':' + QString::number(partnerPort)};
        return SyncStatusDisplay{QStringLiteral("#EF4444"), QStringLiteral("断开连接"),
                                 QStringLiteral("主控监听已断开，等待备机接入。")};
    case static_cast<int>(SyncStatus::Listening):
        return SyncStatusDisplay{QStringLiteral("#0EA5E9"), QStringLiteral("正在监听"),
                                 QStringLiteral("主控监听服务已拉起。本地端口：") + QString::number(localPort)
                                     + QStringLiteral("，等待备机连接。")};
    case static_cast<int>(SyncStatus::Connected):
        if (standby)
            return SyncStatusDisplay{QStringLiteral("#10B981"), QStringLiteral("双机已连接"),
                                     QStringLiteral("同步正常。当前作为随从备机，正在监听主机的控制指令。")};
        return SyncStatusDisplay{QStringLiteral("#10B981"), QStringLiteral("双机已连接"),
                                 QStringLiteral("同步正常。主备状态机已就绪，当前操作正在广播给备机。")};
    default:
        // The status comes in as a plain number, so it may match no enumerator; the caller then
        // gets no text at all.
        return std::nullopt;
    }
}

} // namespace kv
