#pragma once
// Effects by kind, for code that adds and sets effects through one generic call.
#include "audio/lib/dsp/BiquadFilter.h"
#include "audio/lib/dsp/Effect.h"
#include "audio/lib/dsp/PeakingEq.h"
#include "audio/lib/dsp/Reverb.h"

#include <memory>
#include <optional>
#include <variant>

namespace kv::audio {

enum class EffectType {
    PeakEq,
    Biquad,
    Reverb,
};

using EffectParameters = std::variant<PeakEqBand, BiquadParams, ReverbParams>;

std::unique_ptr<Effect> createEffect(EffectType type);

// The kind of effect a parameter set is for.
EffectType effectTypeOf(const EffectParameters& params);
// The kind of an effect made by createEffect(); nothing for any other effect.
std::optional<EffectType> effectTypeOf(const Effect& effect);

// Sets parameters on an effect of the matching kind. False when the effect is of another kind or
// refuses a value (its previous parameters stay).
bool setEffectParameters(Effect& effect, const EffectParameters& params);

// The effect's current parameters (of one band, for a peaking equaliser). Nothing for an effect of
// no known kind, a band out of range, or a band or filter never set.
std::optional<EffectParameters> effectParameters(const Effect& effect, int band = 0);

} // namespace kv::audio
