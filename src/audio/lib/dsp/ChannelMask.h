#pragma once
// Which channels of a stream an effect acts on: -1 for all of them, else one bit per channel
// (bit 0 = first channel). Channels outside the mask pass through untouched, bit for bit.

namespace kv::audio {

inline constexpr int kAllChannels = -1;
inline constexpr int kFirstChannel = 1;

constexpr bool channelInMask(int mask, int channel) noexcept
{
    if (mask == kAllChannels) return true;
    if (channel < 0 || channel >= 31) return false;
    return (mask >> channel) & 1;
}

} // namespace kv::audio
