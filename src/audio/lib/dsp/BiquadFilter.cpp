/*
 * Wraps a one-slot BiquadRack as an Effect. Setters validate and store parameters under mutex_,
 * while process() takes its coefficients from the rack's handover without locking.
 */
#include "audio/lib/dsp/BiquadFilter.h"

#include "audio/lib/dsp/DenormalGuard.h"

namespace kv::audio {

BiquadFilter::BiquadFilter()
    : rack_(1)
{
}

BiquadDesign BiquadFilter::designOf(const BiquadParams& p)
{
    // The values are matched by position to the fields of BiquadDesign; the channel mask goes to
    // the rack separately.
    return { p.filter, p.centre, p.gain, p.bandwidth, p.q, p.slope };
}

bool BiquadFilter::setParameters(const BiquadParams& params)
{
    std::lock_guard lock(mutex_);
    const auto coeffs = designSection(designOf(params), sampleRate_);
    // Leaving before params_ is assigned keeps the old parameters and the sound they give.
    if (!coeffs) return false;
    params_ = params;
    rack_.setSlot(0, *coeffs, params.channels);
    return true;
}

std::optional<BiquadParams> BiquadFilter::parameters() const
{
    std::lock_guard lock(mutex_);
    return params_;
}

void BiquadFilter::prepare(int sampleRate, int channels)
{
    std::lock_guard lock(mutex_);
    if (sampleRate > 0) sampleRate_ = sampleRate;
    if (params_) {
        // A centre that no longer fits the new rate leaves the filter transparent.
        const auto coeffs = designSection(designOf(*params_), sampleRate_);
        rack_.setSlot(0, coeffs.value_or(SectionCoeffs {}), params_->channels);
    }
    // This comes after setSlot() so that the redesigned coefficients are taken at once, without a
    // glide.
    rack_.prepare(sampleRate_, channels);
}

void BiquadFilter::process(float* interleaved, int frames, int channels) noexcept
{
    DenormalGuard guard;
    rack_.process(interleaved, frames, channels);
}

void BiquadFilter::reset() noexcept
{
    rack_.reset();
}

} // namespace kv::audio
