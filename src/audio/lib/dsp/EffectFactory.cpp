/*
 * Maps between effect kinds, parameter sets and concrete effect classes, so callers can work
 * through the Effect base. Parameter sets are told apart by the type held in the variant, and
 * effects by dynamic_cast. A new kind has to be added to each of these mappings.
 */
#include "audio/lib/dsp/EffectFactory.h"

namespace kv::audio {

std::unique_ptr<Effect> createEffect(EffectType type)
{
    switch (type) {
    case EffectType::PeakEq: return std::make_unique<PeakingEq>();
    case EffectType::Biquad: return std::make_unique<BiquadFilter>();
    case EffectType::Reverb: return std::make_unique<Reverb>();
    }
    // Reached only by a value outside the enumerators, so callers can get null.
    return nullptr;
}

EffectType effectTypeOf(const EffectParameters& params)
{
    if (std::holds_alternative<PeakEqBand>(params)) return EffectType::PeakEq;
    if (std::holds_alternative<BiquadParams>(params)) return EffectType::Biquad;
    // The variant has three alternatives, so what is left is ReverbParams.
    return EffectType::Reverb;
}

std::optional<EffectType> effectTypeOf(const Effect& effect)
{
    if (dynamic_cast<const PeakingEq*>(&effect)) return EffectType::PeakEq;
    if (dynamic_cast<const BiquadFilter*>(&effect)) return EffectType::Biquad;
    if (dynamic_cast<const Reverb*>(&effect)) return EffectType::Reverb;
    return std::nullopt;
}

bool setEffectParameters(Effect& effect, const EffectParameters& params)
{
    return std::visit(
        [&effect](const auto& p) {
            using P = std::decay_t<decltype(p)>;
            using Fx = std::conditional_t<std::is_same_v<P, PeakEqBand>, PeakingEq,
                                          std::conditional_t<std::is_same_v<P, BiquadParams>, BiquadFilter, Reverb>>;
            // The parameter type picks the class to cast to. BiquadParams given to a Reverb yields
            // null here, so the result is false and the effect is not touched.
            auto* fx = dynamic_cast<Fx*>(&effect);
            return fx && fx->setParameters(p);
        },
        params);
}

std::optional<EffectParameters> effectParameters(const Effect& effect, int band)
{
    if (const auto* eq = dynamic_cast<const PeakingEq*>(&effect)) {
        // The band is empty when it is out of range or was never set; band is ignored for the
        // other kinds.
        if (auto b = eq->parameters(band)) return EffectParameters(*b);
        return std::nullopt;
    }
    if (const auto* filter = dynamic_cast<const BiquadFilter*>(&effect)) {
        if (auto p = filter->parameters()) return EffectParameters(*p);
        return std::nullopt;
    }
    // A reverb returns its parameters directly, with no unset state to check for.
    if (const auto* reverb = dynamic_cast<const Reverb*>(&effect)) return EffectParameters(reverb->parameters());
    return std::nullopt;
}

} // namespace kv::audio
