#pragma once
// Effects by kind, for code that adds and sets effects through one generic call.
#include "audio/lib/dsp/BiquadFilter.h"
#include "audio/lib/dsp/Effect.h"
#include "audio/lib/dsp/PeakingEq.h"
#include "audio/lib/dsp/Reverb.h"

#include <memory>
#include <variant>

namespace kv::audio {

enum class EffectType {
    PeakEq,
    Biquad,
    Reverb,
};

using EffectParameters = std::variant<PeakEqBand, BiquadParams, ReverbParams>;

std::unique_ptr<Effect> createEffect(EffectType type);

// Sets parameters on an effect of the matching kind. False when the effect is of another kind or
// refuses a value (its previous parameters stay).
bool setEffectParameters(Effect& effect, const EffectParameters& params);

} // namespace kv::audio
