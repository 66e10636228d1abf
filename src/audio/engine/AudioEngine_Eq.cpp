// Master equaliser (ten bands, fifteen bands, five parametric bands), its two curves, bypass and
// channel lock, and the master high-pass and low-pass filters.
#include "audio/engine/AudioEngine.h"

#include "audio/engine/EngineState.h"
#include "audio/lib/AudioLibrary.h"

#include <algorithm>
#include <cmath>

namespace kv {

namespace {

using engine::curves;
using engine::tables;

// Each width roughly matches the spacing of its centres, so neighbouring bands meet: 500 to 1000
// Hz is one octave, 1000 to 1600 Hz about two thirds of one.
constexpr float kTenBandWidth = 1.0f;          // octaves
constexpr float kFifteenBandWidth = 0.6666667f; // octaves

audio::Handle Fx(int fx) { return static_cast<audio::Handle>(fx); }

// With the channel lock off, the equaliser gains go to the first channel only. The flag is read
// when the bands are set, so a change is heard only once the curve is applied again.
int Channels() { return AudioEngine::IsChannelLocked ? audio::kAllChannels : audio::kFirstChannel; }

// The width is given in octaves through bandwidth, with q left at 0; parametric bands are
// converted by QToBandwidth beforehand.
void SetBand(int fx, int band, float bandwidth, float centre, float gain, int channels)
{
    audio::PeakEqBand p;
    p.band = band;
    p.bandwidth = bandwidth;
    p.q = 0.0f;
    p.centre = centre;
    p.gain = gain;
    p.channels = channels;
    audio::fxSetParameters(Fx(fx), p);
}

// Bands from `from` on that an earlier mode used go flat, so the curve heard is the one shown.
void FlattenFrom(int fx, int from)
{
    // Going from fifteen bands to ten, from is 10 and bands 10 to 14 are reset. Only the gain
    // changes; the rest is written back as it was read.
    for (int i = from; i < audio::PeakingEq::kMaxBands; ++i) {
        audio::EffectParameters p;
        if (!audio::fxGetParameters(Fx(fx), p, i)) continue; // never set
        auto& band = std::get<audio::PeakEqBand>(p);
        if (band.gain == 0.0f) continue;
        band.gain = 0.0f;
        audio::fxSetParameters(Fx(fx), p);
    }
}

// Setter of one curve value: both copies while linked, else the selected one.
template <class Pick>
void SetCurveValue(bool isMonitor, Pick pick, float value)
{
    // The value is stored before the effects are updated, because ApplyCurrentEqToAllStreams reads
    // the curves again rather than taking the value from here.
    if (AudioEngine::IsLinkActive) {
        pick(curves(false)).store(value);
        pick(curves(true)).store(value);
    } else {
        pick(curves(isMonitor)).store(value);
    }
    AudioEngine::ApplyCurrentEqToAllStreams();
}

void SetFilter(int fx, bool enabled, audio::BiquadType on, float hz)
{
    audio::BiquadParams p;
    // A disabled filter stays in the chain as an all-pass, which leaves the level of every
    // frequency alone, so switching it needs no effect to be added or removed.
    p.filter = enabled ? on : audio::BiquadType::AllPass;
    p.centre = hz;
    p.gain = 0.0f;
    p.bandwidth = 1.0f;
    p.q = 0.707f;
    p.slope = 0.0f;
    // Unlike the equaliser bands, the filters ignore the channel lock.
    p.channels = audio::kAllChannels;
    audio::fxSetParameters(Fx(fx), p);
}

} // namespace

void AudioEngine::SetEqGain(int band, float gainDb, bool isMonitor)
{
    // The check has to precede the cast: band -1 would turn into a huge unsigned index.
    if (band < 0 || band > 9) return;
    SetCurveValue(isMonitor, [band](engine::CurveSet& c) -> auto& { return c.eq[static_cast<std::size_t>(band)]; }, gainDb);
}

float AudioEngine::GetEqGain(int band, bool isMonitor)
{
    if (band < 0 || band > 9) return 0.0f;
    return curves(isMonitor).eq[static_cast<std::size_t>(band)].load();
}

void AudioEngine::SetEq15Gain(int band, float gainDb, bool isMonitor)
{
    if (band < 0 || band > 14) return;
    SetCurveValue(isMonitor, [band](engine::CurveSet& c) -> auto& { return c.eq15[static_cast<std::size_t>(band)]; }, gainDb);
}

float AudioEngine::GetEq15Gain(int band, bool isMonitor)
{
    if (band < 0 || band > 14) return 0.0f;
    return curves(isMonitor).eq15[static_cast<std::size_t>(band)].load();
}

void AudioEngine::SetPeqGain(int band, float gainDb, bool isMonitor)
{
    if (band < 0 || band > 4) return;
    SetCurveValue(isMonitor, [band](engine::CurveSet& c) -> auto& { return c.peqGains[static_cast<std::size_t>(band)]; }, gainDb);
}

float AudioEngine::GetPeqGain(int band, bool isMonitor)
{
    if (band < 0 || band > 4) return 0.0f;
    return curves(isMonitor).peqGains[static_cast<std::size_t>(band)].load();
}

void AudioEngine::SetPeqFreq(int band, float hz, bool isMonitor)
{
    if (band < 0 || band > 4) return;
    SetCurveValue(isMonitor, [band](engine::CurveSet& c) -> auto& { return c.peqFreqs[static_cast<std::size_t>(band)]; }, hz);
}

float AudioEngine::GetPeqFreq(int band, bool isMonitor)
{
    if (band < 0 || band > 4) return 80.0f;
    return curves(isMonitor).peqFreqs[static_cast<std::size_t>(band)].load();
}

void AudioEngine::SetPeqQ(int band, float q, bool isMonitor)
{
    if (band < 0 || band > 4) return;
    SetCurveValue(isMonitor, [band](engine::CurveSet& c) -> auto& { return c.peqQ[static_cast<std::size_t>(band)]; }, q);
}

float AudioEngine::GetPeqQ(int band, bool isMonitor)
{
    if (band < 0 || band > 4) return 1.0f;
    return curves(isMonitor).peqQ[static_cast<std::size_t>(band)].load();
}

// With true, the monitor set is the source and the broadcast set the target. Each value is copied
// atomically but the set as a whole is not, so a stream updated meanwhile may get a mix; the
// closing apply settles it. The link flag plays no part.
void AudioEngine::SynchronizeCurves(bool copyFromMonitor)
{
    const engine::CurveSet& from = curves(copyFromMonitor);
    engine::CurveSet& to = curves(!copyFromMonitor);
    auto copy = [](const auto& a, auto& b) {
        for (std::size_t i = 0; i < a.size(); ++i) b[i].store(a[i].load());
    };
    copy(from.eq, to.eq);
    copy(from.eq15, to.eq15);
    copy(from.peqGains, to.peqGains);
    copy(from.peqFreqs, to.peqFreqs);
    copy(from.peqQ, to.peqQ);
    ApplyCurrentEqToAllStreams();
}

void AudioEngine::ApplyCurrentEqToAllStreams()
{
    auto& t = tables();
    // Held for the whole pass, so no stream can leave the table halfway. ApplyEqGainsToFx may look
    // up monitor pairs while it is held, so code that holds the pair lock must not call this.
    std::lock_guard lock(t.eqFxLock);
    for (const auto& [stream, fx] : t.eqFx) ApplyEqGainsToFx(fx, stream);
}

void AudioEngine::ApplyEqGainsToFx(int fx, int stream)
{
    // An effect whose stream has been freed is passed over.
    if (!audio::effectObject(Fx(fx))) return;
    // While linked, every stream takes the broadcast curve and the pair lookup is skipped; the
    // monitor curve counts only when unlinked.
    const engine::CurveSet& c = curves(!IsLinkActive && IsMonitorStream(stream));
    const int channels = Channels();
    // Channel choice, bypass and mode are read once, so all bands of this effect follow the same
    // settings even if another thread changes one meanwhile. Bypass writes gains of 0 and leaves
    // the stored curves alone, so lifting it brings them back.
    const bool bypassed = IsEqBypassed;
    const std::string mode = EqMode;
    int count;
    if (mode == "15Band") {
        count = 15;
        for (int i = 0; i < count; ++i) {
            const auto k = static_cast<std::size_t>(i);
            SetBand(fx, i, kFifteenBandWidth, Eq15Frequencies[k], bypassed ? 0.0f : c.eq15[k].load(), channels);
        }
    } else if (mode == "PEQ") {
        count = 5;
        for (int i = 0; i < count; ++i) {
            const auto k = static_cast<std::size_t>(i);
            SetBand(fx, i, QToBandwidth(c.peqQ[k].load()), c.peqFreqs[k].load(), bypassed ? 0.0f : c.peqGains[k].load(), channels);
        }
    } else {
        count = 10;
        for (int i = 0; i < count; ++i) {
            const auto k = static_cast<std::size_t>(i);
            SetBand(fx, i, kTenBandWidth, EqFrequencies[k], bypassed ? 0.0f : c.eq[k].load(), channels);
        }
    }
    FlattenFrom(fx, count);
}

// Gains beyond the tenth are ignored, and a shorter list leaves the remaining bands as they are.
// The master curve and mode are not consulted, but bypass and channel lock still apply.
void AudioEngine::ApplyEqGainsToFx(int fx, const std::vector<float>& gains, int)
{
    if (!audio::effectObject(Fx(fx))) return;
    const int channels = Channels();
    const bool bypassed = IsEqBypassed;
    const std::size_t n = std::min<std::size_t>(10, gains.size());
    for (std::size_t i = 0; i < n; ++i)
        SetBand(fx, static_cast<int>(i), kTenBandWidth, EqFrequencies[i], bypassed ? 0.0f : gains[i], channels);
}

void AudioEngine::UpdateBypassState(bool bypassed)
{
    IsEqBypassed = bypassed;
    ApplyCurrentEqToAllStreams();
}

// Width in octaves of a peak with the given Q. For q = 1.414, q2 is 2 and the sum is 1 + 0.25 +
// 0.75 = 2, so the result is 1 octave; q = 1 gives about 1.39. Zero, negative and tiny values
// count as 0.001, which avoids a division by zero.
float AudioEngine::QToBandwidth(float q)
{
    const double x = q <= 0.001f ? 0.001 : static_cast<double>(q);
    const double q2 = x * x;
    return static_cast<float>(std::log2(1.0 + 1.0 / (2.0 * q2) + std::sqrt(1.0 / q2 + 1.0 / (4.0 * q2 * q2))));
}

void AudioEngine::UpdateHpfState(bool enabled, float hz)
{
    // Both values are stored before the loop, since UpdateStreamHpf takes them from these members
    // and not from the arguments.
    IsHpfEnabled = enabled;
    HpfFrequency = hz;
    auto& t = tables();
    std::lock_guard lock(t.hpfFxLock);
    for (const auto& [stream, fx] : t.hpfFx) UpdateStreamHpf(fx);
}

void AudioEngine::UpdateLpfState(bool enabled, float hz)
{
    // The same order as for the high-pass: store first, then let each effect read the new state
    // under the table's lock.
    IsLpfEnabled = enabled;
    LpfFrequency = hz;
    auto& t = tables();
    std::lock_guard lock(t.lpfFxLock);
    for (const auto& [stream, fx] : t.lpfFx) UpdateStreamLpf(fx);
}

// Takes only the effect handle and reads the shared state itself, so it can also bring a newly
// made effect up to date.
void AudioEngine::UpdateStreamHpf(int hpfFx)
{
    SetFilter(hpfFx, IsHpfEnabled, audio::BiquadType::HighPass, HpfFrequency);
}

void AudioEngine::UpdateStreamLpf(int lpfFx)
{
    SetFilter(lpfFx, IsLpfEnabled, audio::BiquadType::LowPass, LpfFrequency);
}

} // namespace kv
