/*
 * Holds up to kMaxBands peaking bands and mirrors each accepted one into a slot of rack_, which
 * does the filtering. setParameters() designs the section first and stores the band only when that
 * succeeds; prepare() redesigns the stored bands for the new rate. process() and reset() go
 * straight to the rack without taking the mutex.
 */
#include "audio/lib/dsp/PeakingEq.h"

#include "audio/lib/dsp/DenormalGuard.h"

namespace kv::audio {

PeakingEq::PeakingEq()
    : rack_(kMaxBands)
{
}

BiquadDesign PeakingEq::designOf(const PeakEqBand& b)
{
    return { BiquadType::Peaking, b.centre, b.gain, b.bandwidth, b.q, 0.0 };
}

bool PeakingEq::setParameters(const PeakEqBand& band)
{
    if (band.band < 0 || band.band >= kMaxBands) return false;
    std::lock_guard lock(mutex_);
    const auto coeffs = designSection(designOf(band), sampleRate_);
    if (!coeffs) return false;
    bands_[band.band] = band;
    rack_.setSlot(band.band, *coeffs, band.channels);
    return true;
}

std::optional<PeakEqBand> PeakingEq::parameters(int band) const
{
    if (band < 0 || band >= kMaxBands) return std::nullopt;
    std::lock_guard lock(mutex_);
    return bands_[band];
}

void PeakingEq::prepare(int sampleRate, int channels)
{
    std::lock_guard lock(mutex_);
    // A rate of zero or below keeps the previous one, 44100 at first.
    if (sampleRate > 0) sampleRate_ = sampleRate;
    for (int i = 0; i < kMaxBands; ++i) {
        if (!bands_[i]) continue;
        // A band that no longer fits the new rate (centre above its limit) stays off.
        const auto coeffs = designSection(designOf(*bands_[i]), sampleRate_);
        // The stored band survives a failed design, so a later prepare() at a higher rate can
        // bring it back.
        rack_.setSlot(i, coeffs.value_or(SectionCoeffs {}), bands_[i]->channels);
    }
    rack_.prepare(sampleRate_, channels);
}

void PeakingEq::process(float* interleaved, int frames, int channels) noexcept
{
    DenormalGuard guard;
    rack_.process(interleaved, frames, channels);
}

void PeakingEq::reset() noexcept
{
    rack_.reset();
}

} // namespace kv::audio
