/*
 * Turns reverb settings into gliding gains and runs each prepared channel's delay network over
 * interleaved audio in place. Setters convert the parameters to Targets and publish them through
 * handover_; process() fetches the newest set at the start of a call and starts ramps towards it.
 * It then works in blocks of up to kBlock frames, taking channels in pairs: mix a shared input,
 * run both tanks, blend the result back. prepare() lays out all delay lines in memory_ and has to
 * come first, since without it there are no channels to process.
 */
#include "audio/lib/dsp/Reverb.h"

#include "audio/lib/dsp/DenormalGuard.h"

#include <algorithm>
#include <cmath>

namespace kv::audio {

namespace {

// Delay lengths in samples at 44.1 kHz; mutually prime-ish so the echoes do not line up.
constexpr int kCombTuning[] = { 1116, 1188, 1277, 1356, 1422, 1491, 1557, 1617 };
constexpr int kAllPassTuning[] = { 556, 441, 341, 225 };
// Added to every delay of odd channels before scaling: the first comb is 1116 samples on channel 0
// and 1139 on channel 1, which become 1215 and 1240 at 48 kHz.
constexpr int kStereoSpread = 23;
constexpr double kTuningRate = 44100.0;

constexpr float kFixedGain = 0.015f; // keeps eight summed combs in range
constexpr float kScaleWet = 3.0f;
constexpr float kScaleDamp = 0.4f;
// With roomSize in 0..1 the comb feedback runs from 0.7 to 0.98, below 1, so outside Freeze the
// tail dies away.
constexpr float kScaleRoom = 0.28f;
constexpr float kOffsetRoom = 0.7f;
constexpr float kAllPassFeedback = 0.5f;

constexpr int kBlock = 64;

// NaN fails both comparisons, so it is refused without a separate check.
bool inUnit(float v) { return v >= 0.0f && v <= 1.0f; }

} // namespace

// Starts a linear glide from the present value, so a new target in the middle of a glide causes no
// jump. frames must be at least 1 because it divides the distance.
void Reverb::Ramp::set(float t, int frames, bool immediate) noexcept
{
    if (immediate) {
        cur = target = t;
        left = 0;
        return;
    }
    // Setting the same target again lets a running glide finish on time instead of stretching it.
    if (t == target) return;
    target = t;
    step = (t - cur) / static_cast<float>(frames);
    left = frames;
}

float Reverb::Ramp::next() noexcept
{
    if (left > 0) {
        // The last step lands on the target itself, not on a sum with rounding error; idleAt()
        // compares exactly and relies on this.
        if (--left == 0) cur = target;
        else cur += step;
    }
    return cur;
}

// Moves on by n frames at once, as n calls of next() would apart from rounding. With 882 frames
// left, skip(64) adds 64 steps and leaves 818.
void Reverb::Ramp::skip(int n) noexcept
{
    if (left == 0) return;
    if (n >= left) {
        cur = target;
        left = 0;
    } else {
        cur += step * static_cast<float>(n);
        left -= n;
    }
}

Reverb::Reverb()
{
    // Publishes the defaults so that the first fetch() yields converted parameters and not the
    // bare initial values of Targets.
    handover_.back() = targetsOf(params_);
    handover_.publish();
}

Reverb::Targets Reverb::targetsOf(const ReverbParams& p)
{
    Targets t;
    t.dry = p.dryMix;
    // wet1 weighs a channel's own tank and wet2 its partner's. They add up to wetMix * 3 at any
    // width: wetMix 0.3 and width 0.5 give 0.675 and 0.225, width 1 gives 0.9 and 0, and width 0
    // gives 0.45 each, so both sides get the same reverb.
    t.wet1 = p.wetMix * kScaleWet * (p.width / 2.0f + 0.5f);
    t.wet2 = p.wetMix * kScaleWet * ((1.0f - p.width) / 2.0f);
    if (p.mode == static_cast<int>(ReverbMode::Freeze)) {
        // With full feedback and no damping each comb writes back exactly what it read, so the
        // sound circulates without loss; the closed input keeps it from growing.
        t.inputGain = 0.0f;
        t.feedback = 1.0f;
        t.damp = 0.0f;
    } else {
        t.inputGain = 1.0f;
        t.feedback = p.roomSize * kScaleRoom + kOffsetRoom;
        t.damp = p.damping * kScaleDamp;
    }
    t.channels = p.channels;
    return t;
}

bool Reverb::setParameters(const ReverbParams& p)
{
    if (!std::isfinite(p.dryMix) || !std::isfinite(p.wetMix)) return false;
    if (!inUnit(p.roomSize) || !inUnit(p.damping) || !inUnit(p.width)) return false;
    if (p.mode != static_cast<int>(ReverbMode::Normal) && p.mode != static_cast<int>(ReverbMode::Freeze)) return false;
    std::lock_guard lock(mutex_);
    params_ = p;
    // Assign the whole value: after each publish() back() is a different slot, which may hold
    // older settings.
    handover_.back() = targetsOf(p);
    handover_.publish();
    return true;
}

ReverbParams Reverb::parameters() const
{
    std::lock_guard lock(mutex_);
    return params_;
}

// Rebuilds all audio state and acts as both writer and reader of the handover. process() uses
// these vectors without a lock, so the two must not overlap.
void Reverb::prepare(int sampleRate, int channels)
{
    std::lock_guard lock(mutex_);
    const double rate = sampleRate > 0 ? sampleRate : kTuningRate;
    channels_ = std::max(channels, 0);
    // At least one frame, since Ramp::set() divides by it; 44.1 kHz gives 882.
    glideFrames_ = std::max(1, static_cast<int>(std::lround(kGlideSeconds * rate)));
    const auto scaled = [rate](int tuning) {
        // A line of size 0 would make every run in runTank() zero frames long and its loops would
        // never advance, hence the minimum of 1.
        return std::max(1, static_cast<int>(std::lround(tuning * rate / kTuningRate)));
    };

    combs_.assign(static_cast<std::size_t>(channels_) * kCombs, Comb {});
    allPasses_.assign(static_cast<std::size_t>(channels_) * kAllPasses, AllPass {});
    std::size_t total = 0;
    for (int ch = 0; ch < channels_; ++ch) {
        const int spread = (ch % 2) ? kStereoSpread : 0;
        for (int i = 0; i < kCombs; ++i) {
            Comb& c = combs_[static_cast<std::size_t>(ch) * kCombs + i];
            // Lines are kept as offsets, not pointers, because memory_ gets its size only after
            // this loop has added them all up.
            c.offset = total;
            c.size = scaled(kCombTuning[i] + spread);
            total += static_cast<std::size_t>(c.size);
        }
        for (int i = 0; i < kAllPasses; ++i) {
            AllPass& a = allPasses_[static_cast<std::size_t>(ch) * kAllPasses + i];
            a.offset = total;
            a.size = scaled(kAllPassTuning[i] + spread);
            total += static_cast<std::size_t>(a.size);
        }
    }
    memory_.assign(total, 0.0f);
    mix_.assign(static_cast<std::size_t>(channels_), Ramp {});
    // Rounded up so that a last channel without a partner has its own entry: 5 channels make 3
    // pairs.
    pairLive_.assign(static_cast<std::size_t>((channels_ + 1) / 2), 0);

    handover_.back() = targetsOf(params_);
    handover_.publish();
    handover_.fetch();
    applyTargets(handover_.front(), true);
    fresh_ = true;
}

// Jumps to the newest settings, ending any glide, and silences all tanks. It takes the reader's
// side of the handover without a lock, so it must not overlap process().
void Reverb::reset() noexcept
{
    handover_.fetch();
    applyTargets(handover_.front(), true);
    std::fill(memory_.begin(), memory_.end(), 0.0f);
    for (Comb& c : combs_) c.pos = 0, c.store = 0;
    for (AllPass& a : allPasses_) a.pos = 0;
    std::fill(pairLive_.begin(), pairLive_.end(), 0);
    fresh_ = true;
}

void Reverb::applyTargets(const Targets& t, bool immediate) noexcept
{
    dry_.set(t.dry, glideFrames_, immediate);
    wet1_.set(t.wet1, glideFrames_, immediate);
    wet2_.set(t.wet2, glideFrames_, immediate);
    gain_.set(t.inputGain, glideFrames_, immediate);
    feedback_.set(t.feedback, glideFrames_, immediate);
    damp_.set(t.damp, glideFrames_, immediate);
    for (int ch = 0; ch < channels_; ++ch)
        mix_[static_cast<std::size_t>(ch)].set(channelInMask(t.channels, ch) ? 1.0f : 0.0f, glideFrames_, immediate);
}

// Positions can stay where they are: in a line full of zeros every starting point is the same.
void Reverb::clearTank(int channel) noexcept
{
    for (int i = 0; i < kCombs; ++i) {
        Comb& c = combs_[static_cast<std::size_t>(channel) * kCombs + i];
        std::fill_n(memory_.begin() + static_cast<std::ptrdiff_t>(c.offset), c.size, 0.0f);
        c.store = 0;
    }
    for (int i = 0; i < kAllPasses; ++i) {
        AllPass& a = allPasses_[static_cast<std::size_t>(channel) * kAllPasses + i];
        std::fill_n(memory_.begin() + static_cast<std::ptrdiff_t>(a.offset), a.size, 0.0f);
    }
}

// Writes n frames of one channel's reverb to out. The combs all read in while adding to out, so
// the two buffers must not overlap.
void Reverb::runTank(int channel, const float* in, float* out, int n, float feedback, float damp) noexcept
{
    const float damp2 = 1.0f - damp;
    std::fill_n(out, n, 0.0f);
    // Four combs per pass: each one's damping filter is a short recursion, and running several side
    // by side lets them overlap instead of each waiting on its own previous sample.
    static_assert(kCombs % 4 == 0);
    for (int k = 0; k < kCombs; k += 4) {
        Comb* c = &combs_[static_cast<std::size_t>(channel) * kCombs + k];
        float* b0 = memory_.data() + c[0].offset;
        float* b1 = memory_.data() + c[1].offset;
        float* b2 = memory_.data() + c[2].offset;
        float* b3 = memory_.data() + c[3].offset;
        int p0 = c[0].pos, p1 = c[1].pos, p2 = c[2].pos, p3 = c[3].pos;
        float s0 = c[0].store, s1 = c[1].store, s2 = c[2].store, s3 = c[3].store;
        // If the first line is at 1100 of 1116 and no other wraps sooner, 64 frames split into a
        // run of 16 and one of 48 from position 0.
        for (int i = 0; i < n;) {
            // Run up to the next wrap of any of the four delay lines without checking each sample.
            const int run = std::min({ n - i, c[0].size - p0, c[1].size - p1, c[2].size - p2, c[3].size - p3 });
            float* q0 = b0 + p0;
            float* q1 = b1 + p1;
            float* q2 = b2 + p2;
            float* q3 = b3 + p3;
            for (int j = 0; j < run; ++j) {
                const float x = in[i + j];
                const float o0 = q0[j], o1 = q1[j], o2 = q2[j], o3 = q3[j];
                // The two weights add up to 1, so damping softens fast changes but leaves a steady
                // level as it is.
                s0 = o0 * damp2 + s0 * damp;
                s1 = o1 * damp2 + s1 * damp;
                s2 = o2 * damp2 + s2 * damp;
                s3 = o3 * damp2 + s3 * damp;
                q0[j] = x + s0 * feedback;
                q1[j] = x + s1 * feedback;
                q2[j] = x + s2 * feedback;
                q3[j] = x + s3 * feedback;
                out[i + j] += (o0 + o1) + (o2 + o3);
            }
            i += run;
            p0 += run; p1 += run; p2 += run; p3 += run;
            if (p0 == c[0].size) p0 = 0;
            if (p1 == c[1].size) p1 = 0;
            if (p2 == c[2].size) p2 = 0;
            if (p3 == c[3].size) p3 = 0;
        }
        c[0].pos = p0, c[1].pos = p1, c[2].pos = p2, c[3].pos = p3;
        c[0].store = s0, c[1].store = s1, c[2].store = s2, c[3].store = s3;
    }
    // The all-passes work in place on the finished comb sum, each taking the previous one's
    // output, so they can only start after the comb loop.
    for (int k = 0; k < kAllPasses; ++k) {
        AllPass& a = allPasses_[static_cast<std::size_t>(channel) * kAllPasses + k];
        float* buf = memory_.data() + a.offset;
        int pos = a.pos;
        for (int i = 0; i < n;) {
            const int run = std::min(n - i, a.size - pos);
            float* q = buf + pos;
            for (int j = 0; j < run; ++j) {
                const float b = q[j];
                const float x = out[i + j];
                q[j] = x + b * kAllPassFeedback;
                out[i + j] = b - x;
            }
            i += run;
            pos += run;
            if (pos == a.size) pos = 0;
        }
        a.pos = pos;
    }
}

void Reverb::process(float* interleaved, int frames, int channels) noexcept
{
    if (!interleaved || frames <= 0 || channels <= 0) return;
    DenormalGuard guard;
    if (handover_.fetch()) applyTargets(handover_.front(), fresh_);
    fresh_ = false;
    // Channels beyond the prepared count have no tanks and pass through unchanged.
    const int nch = std::min(channels, channels_);

    float dry[kBlock], w1[kBlock], w2[kBlock], gain[kBlock];
    float mixL[kBlock], mixR[kBlock], in[kBlock], outL[kBlock], outR[kBlock];

    for (int start = 0; start < frames; start += kBlock) {
        const int n = std::min(kBlock, frames - start);
        float* base = interleaved + static_cast<std::ptrdiff_t>(start) * channels;
        // The shared gains advance once per frame here, before the pair loop; stepping them inside
        // it would speed up the glide with each further pair.
        for (int i = 0; i < n; ++i) {
            dry[i] = dry_.next();
            w1[i] = wet1_.next();
            w2[i] = wet2_.next();
            gain[i] = gain_.next() * kFixedGain;
        }
        // Room size and damping sit inside the feedback loops: stepping them once a block is inaudible.
        const float feedback = feedback_.cur;
        const float damp = damp_.cur;
        feedback_.skip(n);
        damp_.skip(n);

        for (int c = 0; c < nch; c += 2) {
            const bool stereo = c + 1 < nch;
            Ramp& rl = mix_[static_cast<std::size_t>(c)];
            Ramp* rr = stereo ? &mix_[static_cast<std::size_t>(c) + 1] : nullptr;
            // A channel fading out still counts as live until its glide has landed on 0.
            const bool liveL = !rl.idleAt(0.0f);
            const bool liveR = stereo && !rr->idleAt(0.0f);
            char& pairLive = pairLive_[static_cast<std::size_t>(c / 2)];
            if (!liveL && !liveR) {
                // Outside the mask the channels stay untouched; a tank left behind is emptied so an
                // old tail cannot come back when the mask changes again.
                if (pairLive) {
                    clearTank(c);
                    if (stereo) clearTank(c + 1);
                    pairLive = 0;
                }
                rl.skip(n);
                if (stereo) rr->skip(n);
                continue;
            }
            // One live channel is enough to run both tanks, because its output also takes the
            // partner's tank through w2.
            pairLive = 1;

            for (int i = 0; i < n; ++i) {
                const float* f = base + static_cast<std::ptrdiff_t>(i) * channels + c;
                mixL[i] = rl.next();
                float s;
                if (stereo) {
                    mixR[i] = rr->next();
                    s = f[0] * mixL[i] + f[1] * mixR[i];
                } else {
                    // Doubled to match the level of a stereo pair, where two channels are summed.
                    s = 2.0f * f[0] * mixL[i];
                }
                s *= gain[i];
                // One bad sample must not poison the delay lines for seconds.
                in[i] = std::isfinite(s) ? s : 0.0f;
            }
            runTank(c, in, outL, n, feedback, damp);
            if (stereo) runTank(c + 1, in, outR, n, feedback, damp);

            for (int i = 0; i < n; ++i) {
                float* f = base + static_cast<std::ptrdiff_t>(i) * channels + c;
                if (stereo) {
                    const float xl = f[0], xr = f[1];
                    const float yl = xl * dry[i] + outL[i] * w1[i] + outR[i] * w2[i];
                    const float yr = xr * dry[i] + outR[i] * w1[i] + outL[i] * w2[i];
                    // The mask glide crossfades between the untouched sample at 0 and the full
                    // result at 1.
                    if (liveL) f[0] = xl + mixL[i] * (yl - xl);
                    if (liveR) f[1] = xr + mixR[i] * (yr - xr);
                } else {
                    const float x = f[0];
                    // With no partner to cross into, the single tank gets both wet shares, so
                    // width has no effect here.
                    const float y = x * dry[i] + outL[i] * (w1[i] + w2[i]);
                    f[0] = x + mixL[i] * (y - x);
                }
            }
        }
    }
}

} // namespace kv::audio
