#include "audio/lib/dsp/EffectFactory.h"

namespace kv::audio {

std::unique_ptr<Effect> createEffect(EffectType type)
{
    switch (type) {
    case EffectType::PeakEq: return std::make_unique<PeakingEq>();
    case EffectType::Biquad: return std::make_unique<BiquadFilter>();
    case EffectType::Reverb: return std::make_unique<Reverb>();
    }
    return nullptr;
}

bool setEffectParameters(Effect& effect, const EffectParameters& params)
{
    return std::visit(
        [&effect](const auto& p) {
            using P = std::decay_t<decltype(p)>;
            using Fx = std::conditional_t<std::is_same_v<P, PeakEqBand>, PeakingEq,
                                          std::conditional_t<std::is_same_v<P, BiquadParams>, BiquadFilter, Reverb>>;
            auto* fx = dynamic_cast<Fx*>(&effect);
            return fx && fx->setParameters(p);
        },
        params);
}

} // namespace kv::audio
