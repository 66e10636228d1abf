#include "audio/lib/dsp/Biquad.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace kv::audio {

namespace {

bool finite(double v) { return std::isfinite(v); }

bool isShelf(BiquadType t) { return t == BiquadType::LowShelf || t == BiquadType::HighShelf; }

} // namespace

std::optional<SectionCoeffs> designSection(const BiquadDesign& d, double fs)
{
    const int type = static_cast<int>(d.type);
    if (type < 0 || type > static_cast<int>(BiquadType::HighShelf)) return std::nullopt;
    if (!finite(fs) || fs <= 0) return std::nullopt;
    if (!finite(d.centreHz) || !finite(d.gainDb) || !finite(d.bandwidth) || !finite(d.q) || !finite(d.slope))
        return std::nullopt;
    if (d.centreHz <= 0 || d.centreHz >= kMaxCentreShare * fs) return std::nullopt;
    if (d.slope < 0) return std::nullopt;

    const double w0 = 2.0 * std::numbers::pi * d.centreHz / fs;
    const double A = std::pow(10.0, d.gainDb / 40.0);

    // Damping k = 1/Q, from the slope (shelves), the bandwidth in octaves or Q, in that order.
    double k;
    if (isShelf(d.type) && d.slope > 0) {
        const double kk = (A + 1.0 / A) * (1.0 / d.slope - 1.0) + 2.0;
        if (!(kk > 0)) return std::nullopt;
        k = std::sqrt(kk);
    } else if (d.bandwidth > 0) {
        // Bandwidth between the half-gain points, corrected for the warping of the bilinear map.
        k = 2.0 * std::sinh(std::numbers::ln2 / 2.0 * d.bandwidth * w0 / std::sin(w0));
    } else if (d.q > 0) {
        k = 1.0 / d.q;
    } else {
        return std::nullopt;
    }

    const double g = std::tan(w0 / 2.0);
    SectionCoeffs c { g, k, 1.0, 0.0, 0.0 };
    switch (d.type) {
    case BiquadType::LowPass: c.m0 = 0; c.m1 = 0; c.m2 = 1; break;
    case BiquadType::HighPass: c.m0 = 1; c.m1 = -k; c.m2 = -1; break;
    case BiquadType::BandPass: c.m0 = 0; c.m1 = 1; c.m2 = 0; break;
    case BiquadType::BandPassPeak: c.m0 = 0; c.m1 = k; c.m2 = 0; break;
    case BiquadType::Notch: c.m0 = 1; c.m1 = -k; c.m2 = 0; break;
    case BiquadType::AllPass: c.m0 = 1; c.m1 = -2 * k; c.m2 = 0; break;
    case BiquadType::Peaking:
        c.k = k / A;
        c.m1 = c.k * (A * A - 1);
        break;
    case BiquadType::LowShelf:
        c.g = g / std::sqrt(A);
        c.m1 = k * (A - 1);
        c.m2 = A * A - 1;
        break;
    case BiquadType::HighShelf:
        c.g = g * std::sqrt(A);
        c.m0 = A * A;
        c.m1 = k * (1 - A) * A;
        c.m2 = 1 - A * A;
        break;
    }
    if (!finite(c.g) || !finite(c.k) || !finite(c.m0) || !finite(c.m1) || !finite(c.m2)) return std::nullopt;
    return c;
}

BiquadRack::BiquadRack(int slots)
    : slots_(std::clamp(slots, 1, kMaxSlots))
{
    handover_.back() = pending_;
    handover_.publish();
}

void BiquadRack::setSlot(int slot, const SectionCoeffs& coeffs, int channelMask)
{
    if (slot < 0 || slot >= slots_) return;
    pending_.slots[slot] = { coeffs, channelMask };
    handover_.back() = pending_;
    handover_.publish();
}

void BiquadRack::prepare(int sampleRate, int channels)
{
    channels_ = std::max(channels, 0);
    glideFrames_ = std::max(1, static_cast<int>(std::lround(kGlideSeconds * sampleRate)));
    sections_.assign(static_cast<std::size_t>(channels_) * slots_, Section {});
    handover_.fetch();
    apply(handover_.front(), true);
    fresh_ = true;
}

void BiquadRack::reset() noexcept
{
    handover_.fetch();
    apply(handover_.front(), true);
    for (Section& s : sections_) s.ic1 = s.ic2 = 0;
    fresh_ = true;
}

void BiquadRack::retarget(Section& s, const SectionCoeffs& t, bool immediate) noexcept
{
    if (immediate) {
        s.cur = s.target = t;
        s.glideLeft = 0;
        return;
    }
    if (t == s.target) return;
    s.target = t;
    if (s.glideLeft == 0 && s.cur.isTransparent()) {
        // Nothing of the old tuning is heard: take the new one at once and fade in by the mix only.
        s.cur.g = t.g;
        s.cur.k = t.k;
    }
    const double n = glideFrames_;
    s.step = { (t.g - s.cur.g) / n, (t.k - s.cur.k) / n, (t.m0 - s.cur.m0) / n, (t.m1 - s.cur.m1) / n,
               (t.m2 - s.cur.m2) / n };
    s.glideLeft = glideFrames_;
}

void BiquadRack::apply(const Design& design, bool immediate) noexcept
{
    for (int ch = 0; ch < channels_; ++ch) {
        for (int slot = 0; slot < slots_; ++slot) {
            const SlotDesign& d = design.slots[slot];
            SectionCoeffs target = d.coeffs;
            if (!channelInMask(d.channels, ch)) target.m0 = 1, target.m1 = 0, target.m2 = 0;
            retarget(sections_[static_cast<std::size_t>(ch) * slots_ + slot], target, immediate);
        }
    }
}

void BiquadRack::run(Section& s, float* p, int frames, int stride) noexcept
{
    if (s.glideLeft == 0 && s.cur.isTransparent()) {
        s.idle = true;
        return;
    }
    double ic1 = s.ic1, ic2 = s.ic2;
    if (s.idle) {
        // Coming back from transparent: start the filter from rest; its output mix starts at
        // transparent, so the sound cannot jump.
        ic1 = ic2 = 0;
        s.idle = false;
    }

    int i = 0;
    if (s.glideLeft > 0) {
        const int n = std::min(frames, s.glideLeft);
        SectionCoeffs c = s.cur;
        const SectionCoeffs st = s.step;
        for (; i < n; ++i) {
            c.g += st.g; c.k += st.k; c.m0 += st.m0; c.m1 += st.m1; c.m2 += st.m2;
            const double a1 = 1.0 / (1.0 + c.g * (c.g + c.k));
            const double a2 = c.g * a1;
            const double a3 = c.g * a2;
            float& v = p[static_cast<std::ptrdiff_t>(i) * stride];
            const double v0 = v;
            const double v3 = v0 - ic2;
            const double v1 = a1 * ic1 + a2 * v3;
            const double v2 = ic2 + a2 * ic1 + a3 * v3;
            ic1 = 2 * v1 - ic1;
            ic2 = 2 * v2 - ic2;
            v = static_cast<float>(c.m0 * v0 + c.m1 * v1 + c.m2 * v2);
        }
        s.glideLeft -= n;
        s.cur = s.glideLeft == 0 ? s.target : c;
    }
    const SectionCoeffs c = s.cur;
    const double a1 = 1.0 / (1.0 + c.g * (c.g + c.k));
    const double a2 = c.g * a1;
    const double a3 = c.g * a2;
    for (; i < frames; ++i) {
        float& v = p[static_cast<std::ptrdiff_t>(i) * stride];
        const double v0 = v;
        const double v3 = v0 - ic2;
        const double v1 = a1 * ic1 + a2 * v3;
        const double v2 = ic2 + a2 * ic1 + a3 * v3;
        ic1 = 2 * v1 - ic1;
        ic2 = 2 * v2 - ic2;
        v = static_cast<float>(c.m0 * v0 + c.m1 * v1 + c.m2 * v2);
    }
    // A non-finite input sample would otherwise stay in the filter for good.
    if (!std::isfinite(ic1) || !std::isfinite(ic2)) ic1 = ic2 = 0;
    s.ic1 = ic1;
    s.ic2 = ic2;
}

void BiquadRack::process(float* interleaved, int frames, int channels) noexcept
{
    if (!interleaved || frames <= 0 || channels <= 0) return;
    if (handover_.fetch()) apply(handover_.front(), fresh_);
    fresh_ = false;
    const int n = std::min(channels, channels_);
    for (int ch = 0; ch < n; ++ch) {
        Section* row = &sections_[static_cast<std::size_t>(ch) * slots_];
        for (int slot = 0; slot < slots_; ++slot) run(row[slot], interleaved + ch, frames, channels);
    }
}

} // namespace kv::audio
