/*
 * Designs second-order filter sections and runs a rack of them over interleaved audio, two
 * channels at a time. designSection() turns musical parameters into coefficients; setSlot() stores
 * them in pending_ and publishes the whole design through handover_. On the audio side process()
 * fetches the newest design once per block, apply() spreads it over the sections by channel mask,
 * retarget() sets up the glides and run() filters the samples. prepare() must come before
 * process(), since it sizes the sections and the glide length.
 */
#include "audio/lib/dsp/Biquad.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace kv::audio {

namespace {

bool finite(double v) { return std::isfinite(v); }

bool isShelf(BiquadType t) { return t == BiquadType::LowShelf || t == BiquadType::HighShelf; }

bool isBand(BiquadType t)
{
    return t == BiquadType::BandPass || t == BiquadType::BandPassPeak || t == BiquadType::Notch || t == BiquadType::Peaking;
}

} // namespace

std::optional<SectionCoeffs> designSection(const BiquadDesign& d, double fs)
{
    const int type = static_cast<int>(d.type);
    if (type < 0 || type > static_cast<int>(BiquadType::HighShelf)) return std::nullopt;
    if (!finite(fs) || fs <= 0) return std::nullopt;
    if (!finite(d.centreHz) || !finite(d.gainDb) || !finite(d.bandwidth) || !finite(d.q) || !finite(d.slope))
        return std::nullopt;
    // At 44100 Hz the centre must stay below 19845 Hz. This keeps w0 between 0 and 0.9 pi, where
    // sin(w0) is not zero and tan(w0 / 2) stays moderate.
    if (d.centreHz <= 0 || d.centreHz >= kMaxCentreShare * fs) return std::nullopt;
    if (d.slope < 0) return std::nullopt;

    const double w0 = 2.0 * std::numbers::pi * d.centreHz / fs;
    // A is the square root of the linear gain, so the shapes below reach the full gain as A * A:
    // 12 dB gives A = 1.995 and A * A = 3.98.
    const double A = std::pow(10.0, d.gainDb / 40.0);

    // Damping k = 1/Q. An octave bandwidth describes a band, so it wins over Q for the band shapes
    // (as in the peaking equaliser); the pass and shelf shapes are defined by Q (shelves by their
    // slope first) and fall back to the bandwidth only when Q is not positive.
    const auto fromBandwidth = [&] {
        // Bandwidth between the half-gain points, corrected for the warping of the bilinear map.
        return 2.0 * std::sinh(std::numbers::ln2 / 2.0 * d.bandwidth * w0 / std::sin(w0));
    };
    double k;
    if (isShelf(d.type) && d.slope > 0) {
        const double kk = (A + 1.0 / A) * (1.0 / d.slope - 1.0) + 2.0;
        // A slope of 1 gives k = sqrt(2) at any gain. At 12 dB a slope of 10 gives 2.497 * -0.9 +
        // 2 = -0.25, which has no real root, so the design is refused.
        if (!(kk > 0)) return std::nullopt;
        k = std::sqrt(kk);
    } else if (isBand(d.type) && d.bandwidth > 0) {
        k = fromBandwidth();
    } else if (d.q > 0) {
        k = 1.0 / d.q;
    } else if (d.bandwidth > 0) {
        k = fromBandwidth();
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
    // At the centre the band output is 1 / c.k, so the total is 1 + (A * A - 1) = A * A. At 0 dB
    // m1 is 0 and the section is transparent.
    case BiquadType::Peaking:
        c.k = k / A;
        c.m1 = c.k * (A * A - 1);
        break;
    // At 0 Hz the low output is 1 and the band output 0, so m0 + m2 = A * A; far above the centre
    // only m0 = 1 is left. The high shelf mirrors this.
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
    // Finite parameters can still overflow: a gain of 10000 dB gives A = 1e250, whose square is
    // infinite.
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
    pending_.slotDesigns[slot] = { coeffs, channelMask };
    // The whole design is copied, not just the changed slot, because the back buffer may still
    // hold an older design after a publish.
    handover_.back() = pending_;
    handover_.publish();
}

void BiquadRack::prepare(int sampleRate, int channels)
{
    channels_ = std::max(channels, 0);
    // An odd count rounds up: 5 channels make 3 pairs, the last with one lane in use.
    pairs_ = (channels_ + 1) / 2;
    // At 44100 Hz this is 882 frames. The minimum of 1 keeps the divisions in retarget() valid at
    // very low rates.
    glideFrames_ = std::max(1, static_cast<int>(std::lround(kGlideSeconds * sampleRate)));
    const Lanes zero {}, one { 1.0, 1.0 };
    Section blank;
    blank.cur = blank.target = { zero, one, one, zero, zero };
    blank.step = { zero, zero, zero, zero, zero };
    sections_.assign(static_cast<std::size_t>(pairs_) * slots_, blank);
    // The result of the fetch is ignored: the sections were just rebuilt blank, so they need the
    // front design even when nothing new was published.
    handover_.fetch();
    apply(handover_.front(), true);
    fresh_ = true;
}

void BiquadRack::reset() noexcept
{
    handover_.fetch();
    apply(handover_.front(), true);
    for (Section& s : sections_) s.ic1 = s.ic2 = Lanes {};
    fresh_ = true;
}

namespace {

template <typename V>
bool laneTransparent(const V& c, int lane)
{
    return c.m0[lane] == 1.0 && c.m1[lane] == 0.0 && c.m2[lane] == 0.0;
}

} // namespace

void BiquadRack::retarget(Section& s, const SectionCoeffs& l, const SectionCoeffs& r, bool immediate) noexcept
{
    const LaneCoeffs t { { l.g, r.g }, { l.k, r.k }, { l.m0, r.m0 }, { l.m1, r.m1 }, { l.m2, r.m2 } };
    const auto same = [](const LaneCoeffs& a, const LaneCoeffs& b) {
        for (int i = 0; i < 2; ++i)
            if (a.g[i] != b.g[i] || a.k[i] != b.k[i] || a.m0[i] != b.m0[i] || a.m1[i] != b.m1[i] || a.m2[i] != b.m2[i])
                return false;
        return true;
    };
    if (immediate) {
        s.cur = s.target = t;
        s.glideLeft = 0;
        return;
    }
    // apply() visits every slot whenever one changes. Returning here keeps a glide already under
    // way in another slot from starting over.
    if (same(t, s.target)) return;
    s.target = t;
    for (int lane = 0; lane < 2; ++lane) {
        if (s.glideLeft == 0 && laneTransparent(s.cur, lane)) {
            // Nothing of the old tuning is heard on this lane: take the new one at once and fade in
            // by the output mix only.
            s.cur.g[lane] = t.g[lane];
            s.cur.k[lane] = t.k[lane];
        }
    }
    const double n = glideFrames_;
    // The steps start from cur, so a change in the middle of a glide carries on from the values
    // reached so far, over a full new glide length.
    s.step = { (t.g - s.cur.g) / n, (t.k - s.cur.k) / n, (t.m0 - s.cur.m0) / n, (t.m1 - s.cur.m1) / n,
               (t.m2 - s.cur.m2) / n };
    s.glideLeft = glideFrames_;
}

void BiquadRack::apply(const Design& design, bool immediate) noexcept
{
    for (int pair = 0; pair < pairs_; ++pair) {
        for (int slot = 0; slot < slots_; ++slot) {
            const SlotDesign& d = design.slotDesigns[slot];
            SectionCoeffs lanes[2] = { d.coeffs, d.coeffs };
            for (int lane = 0; lane < 2; ++lane) {
                const int ch = 2 * pair + lane;
                // Only the output mix is made transparent; g and k stay, so a channel leaving the
                // mask fades out with its filter still running. A missing second channel gets the
                // same mix, so it does not keep run() from skipping the pair.
                if (ch >= channels_ || !channelInMask(d.channels, ch)) lanes[lane].m0 = 1, lanes[lane].m1 = 0, lanes[lane].m2 = 0;
            }
            retarget(sections_[static_cast<std::size_t>(pair) * slots_ + slot], lanes[0], lanes[1], immediate);
        }
    }
}

template <bool Stereo>
void BiquadRack::run(Section& s, float* p, int frames, int stride) noexcept
{
    // Both lanes must be transparent and at rest before the section is skipped, because the pair
    // is computed together.
    if (s.glideLeft == 0 && laneTransparent(s.cur, 0) && laneTransparent(s.cur, 1)) {
        s.idle = true;
        return;
    }
    Lanes ic1 = s.ic1, ic2 = s.ic2;
    if (s.idle) {
        // Coming back from transparent: start the filter from rest; its output mix starts at
        // transparent, so the sound cannot jump.
        ic1 = ic2 = Lanes {};
        s.idle = false;
    }
    const auto load = [p, stride](int i) {
        const float* f = p + static_cast<std::ptrdiff_t>(i) * stride;
        return Stereo ? Lanes { f[0], f[1] } : Lanes { f[0], 0.0 };
    };
    const auto store = [p, stride](int i, Lanes y) {
        float* f = p + static_cast<std::ptrdiff_t>(i) * stride;
        f[0] = static_cast<float>(y[0]);
        if constexpr (Stereo) f[1] = static_cast<float>(y[1]);
    };

    // The trapezoidal state-variable filter, written as a 2x2 state update so each sample waits on
    // one multiply and two adds:
    //   v1 = a1 ic1 + a2 (v0 - ic2),  v2 = ic2 + a2 ic1 + a3 (v0 - ic2),
    //   ic1' = 2 v1 - ic1,  ic2' = 2 v2 - ic2,  y = m0 v0 + m1 v1 + m2 v2.
    struct Update {
        Lanes c11, c12, d1, c21, c22, d2, e0, e1, e2;
    };
    const auto updateOf = [](const LaneCoeffs& c) {
        const Lanes one { 1.0, 1.0 };
        const Lanes a1 = one / (one + c.g * (c.g + c.k));
        const Lanes a2 = c.g * a1;
        const Lanes a3 = c.g * a2;
        // The e terms are y with v1 and v2 written out and gathered by v0, ic1 and ic2. A lane
        // with m = (1, 0, 0) gets e = (1, 0, 0), so its input comes through while its state is
        // finite.
        return Update { 2.0 * a1 - 1.0, -2.0 * a2, 2.0 * a2, 2.0 * a2, 1.0 - 2.0 * a3, 2.0 * a3,
                        c.m0 + c.m1 * a2 + c.m2 * a3, c.m1 * a1 + c.m2 * a2, c.m2 * (1.0 - a3) - c.m1 * a2 };
    };
    const auto tick = [&ic1, &ic2](const Update& u, Lanes v0) {
        const Lanes y = u.e0 * v0 + u.e1 * ic1 + u.e2 * ic2;
        const Lanes n1 = u.c11 * ic1 + (u.c12 * ic2 + u.d1 * v0);
        const Lanes n2 = u.c22 * ic2 + (u.c21 * ic1 + u.d2 * v0);
        ic1 = n1;
        ic2 = n2;
        return y;
    };

    int i = 0;
    if (s.glideLeft > 0) {
        // A glide may span several blocks: 882 frames in blocks of 512 take 512 frames now and 370
        // in the next, after which the loop below finishes that block with fixed coefficients.
        const int n = std::min(frames, s.glideLeft);
        LaneCoeffs c = s.cur;
        for (; i < n; ++i) {
            c.g += s.step.g; c.k += s.step.k; c.m0 += s.step.m0; c.m1 += s.step.m1; c.m2 += s.step.m2;
            store(i, tick(updateOf(c), load(i)));
        }
        s.glideLeft -= n;
        // Landing on the target exactly removes the rounding gathered by the steps; otherwise the
        // exact comparisons in laneTransparent() could miss a section that has faded out.
        s.cur = s.glideLeft == 0 ? s.target : c;
    }
    const Update u = updateOf(s.cur);
    for (; i < frames; ++i) store(i, tick(u, load(i)));

    // A non-finite input sample would otherwise stay in the filter for good.
    for (int lane = 0; lane < 2; ++lane) {
        if (!std::isfinite(ic1[lane]) || !std::isfinite(ic2[lane])) ic1[lane] = ic2[lane] = 0.0;
    }
    s.ic1 = ic1;
    s.ic2 = ic2;
}

void BiquadRack::process(float* interleaved, int frames, int channels) noexcept
{
    if (!interleaved || frames <= 0 || channels <= 0) return;
    if (handover_.fetch()) apply(handover_.front(), fresh_);
    fresh_ = false;
    // Sections exist only for the prepared channels. With 2 prepared and 6 passed in, the first
    // pair is filtered at a stride of 6 and the other channels are left alone.
    const int n = std::min(channels, channels_);
    for (int pair = 0; 2 * pair < n; ++pair) {
        Section* row = &sections_[static_cast<std::size_t>(pair) * slots_];
        float* p = interleaved + 2 * pair;
        if (2 * pair + 1 < n) {
            for (int slot = 0; slot < slots_; ++slot) run<true>(row[slot], p, frames, channels);
        } else {
            // A last odd channel has no partner: a second lane would read and write the next
            // frame's first sample, or run past the buffer at the last frame.
            for (int slot = 0; slot < slots_; ++slot) run<false>(row[slot], p, frames, channels);
        }
    }
}

} // namespace kv::audio
