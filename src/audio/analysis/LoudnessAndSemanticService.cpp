/*
 * Measures an audio file's loudness, derives descriptive tags from its sound, and scores how well
 * a search text fits a file name and its tags. The two file analyses each open their own decoding
 * stream, release it on every way out, and return a fixed fallback value when the file cannot be
 * read. The score works on text alone; it splits tags at commas and spaces, which fits the ", "
 * list the tagging produces.
 */
#include "audio/analysis/LoudnessAndSemanticService.h"

#include "audio/analysis/LoudnessMeter.h"

#include "audio/lib/AudioLibrary.h"
#include "core/util/Utf8.h"


#include <algorithm>
#include <cmath>
#include <filesystem>
#include <memory>
#include <system_error>

namespace kv {

namespace {

// Returned when no measurement was possible, so callers cannot tell it from a real reading of -16.
constexpr double kFailedLoudness = -16.0;
// Both the result for silence and the lowest value a measurement can return.
constexpr double kSilentLoudness = -70.0;
const std::string kUntagged = "音效";
const std::string kShortSound = "短音效";
const std::string kSudden = "突发";

// Frees the stream on early returns and exceptions alike. A zero handle means the open failed and
// there is nothing to free.
struct StreamGuard {
    audio::Handle h;
    ~StreamGuard()
    {
        if (h) audio::streamFree(h);
    }
};

bool Exists(const std::string& path)
{
    // With an error code, a failing file query counts as "no such file" instead of throwing; both
    // callers ask before their try block.
    std::error_code ec;
    return !path.empty() && std::filesystem::is_regular_file(path, ec);
}

audio::Handle OpenDecodeFloat(const std::string& path)
{
    // Float samples take 4 bytes each, which the byte counts in the tagging rely on.
    return audio::streamCreateFile(path, audio::kStreamDecode | audio::kSampleFloat | audio::kUnicodePath);
}

// ---- texts of the search score ----

std::string Upper(std::string_view text)
{
    std::string out;
    out.reserve(text.size());
    for (std::size_t pos = 0; pos < text.size();) utf8::Append(out, utf8::ToUpper(utf8::Next(text, pos)));
    return out;
}

bool ContainsIgnoreCase(std::string_view text, std::string_view part)
{
    // An empty part is found in every text.
    return Upper(text).find(Upper(part)) != std::string::npos;
}

// Returns a view into the given text, which must outlive it. For "  a b " begin stops at 2 and end
// at 5, giving "a b"; a text of blanks alone gives an empty view.
std::string_view Trim(std::string_view text)
{
    // Leading white space.
    std::size_t begin = 0;
    while (begin < text.size()) {
        // Decoding moves a copy, so begin stays at the start of the first non-blank character,
        // which may be several bytes long.
        std::size_t next = begin;
        if (!utf8::IsWhiteSpace(utf8::Next(text, next))) break;
        begin = next;
    }
    // Trailing: walk forward, remembering where the last non-blank code point ended.
    std::size_t end = begin;
    for (std::size_t pos = begin; pos < text.size();) {
        const char32_t c = utf8::Next(text, pos);
        if (!utf8::IsWhiteSpace(c)) end = pos;
    }
    return text.substr(begin, end - begin);
}

} // namespace

double LoudnessAndSemanticService::CalculateFullLoudnessLUFS(const std::string& filePath)
{
    if (!Exists(filePath)) return kFailedLoudness;
    try {
        const StreamGuard s{OpenDecodeFloat(filePath)};
        if (!s.h) return kFailedLoudness;
        const LoudnessReading r = MeasureLoudness(s.h, -1);
        // Under 400 ms there is not one gating block.
        if (!r.ok || r.frames * 10 < static_cast<std::int64_t>(r.sampleRate) * 4) return kFailedLoudness;
        const double lufs = r.gated;
        // Tested before the clamp, which would let a NaN through.
        if (!std::isfinite(lufs)) return kSilentLoudness; // every block gated out: silence
        return std::clamp(lufs, kSilentLoudness, 0.0);
    } catch (const std::exception&) {
        return kFailedLoudness;
    }
}

std::string LoudnessAndSemanticService::AnalyzeAcousticFeaturesAndTag(const std::string& filePath)
{
    if (!Exists(filePath)) return kUntagged;
    try {
        const StreamGuard s{OpenDecodeFloat(filePath)};
        if (!s.h) return kUntagged;
        audio::ChannelInfo info;
        if (!audio::channelGetInfo(s.h, info) || info.channels <= 0 || info.sampleRate <= 0) return kUntagged;
        const double fs = info.sampleRate;
        const int chans = info.channels;
        const std::uint64_t length = audio::channelGetLength(s.h);
        if (length == audio::kPositionError) return kUntagged;
        const double d = audio::channelBytes2Seconds(s.h, length);

        // Ten frames per second of sound, from 1 to 80: 3.25 s gives 32, and anything from 8 s up
        // gives 80.
        const int frameCount = std::clamp(static_cast<int>(std::trunc(d * 10.0)), 1, 80);
        std::array<float, 512> fft{};
        std::vector<float> samples(static_cast<std::size_t>(chans) * 1024);
        double sumCentroid = 0, sumRolloff = 0, sumRate = 0, sumRms = 0;
        float peak = 0.0f;
        int taken = 0;
        for (int f = 0; f < frameCount; ++f) {
            if (audio::channelGetData(s.h, fft.data(), audio::kDataFft1024) <= 0) break;

            const std::int32_t got = audio::channelGetData(s.h, samples.data(), static_cast<std::uint32_t>(samples.size() * 4));
            // A failed or empty read leaves rms and rate at 0, but the frame still counts because
            // its spectrum was read.
            const std::size_t m = got > 0 ? static_cast<std::size_t>(got) / 4 : 0;
            double rms = 0.0, rate = 0.0;
            if (m > 0) {
                double sq = 0.0;
                std::size_t crossings = 0;
                for (std::size_t i = 0; i < m; ++i) {
                    const float x = samples[i];
                    sq += static_cast<double>(x) * x;
                    peak = std::max(peak, std::fabs(x));
                    if (i > 0 && ((samples[i - 1] >= 0.0f) != (x >= 0.0f))) ++crossings;
                }
                rms = std::sqrt(sq / static_cast<double>(m));
                rate = static_cast<double>(crossings) / static_cast<double>(m);
            }

            double sum = 0.0, weighted = 0.0;
            for (std::size_t k = 0; k < fft.size(); ++k) {
                sum += fft[k];
                // Bin k stands for k * fs / 1024 Hz, so at 48000 Hz bin 10 is 468.75 Hz. The
                // centroid is the mean of these frequencies weighted by magnitude.
                weighted += static_cast<double>(fft[k]) * (static_cast<double>(k) * fs / 1024.0);
            }
            // Silence has no centre; the threshold avoids dividing by a sum near zero.
            const double centroid = sum > 0.000001 ? weighted / sum : 0.0;
            double rolloff = 0.0;
            double running = 0.0;
            for (std::size_t k = 0; k < fft.size(); ++k) {
                running += fft[k];
                // The rolloff is the first bin where the running sum reaches 85 % of the total.
                // Magnitudes 6, 3, 1 need 8.5, reached at bin 1.
                if (running >= 0.85 * sum) {
                    rolloff = static_cast<double>(k) * fs / 1024.0;
                    break;
                }
            }
            sumCentroid += centroid;
            sumRolloff += rolloff;
            sumRate += rate;
            sumRms += rms;
            ++taken;
        }
        if (taken == 0) return kUntagged;

        // Averages are over the frames actually read, which can be fewer than frameCount.
        const double C = sumCentroid / taken, R = sumRolloff / taken, Z = sumRate / taken, V = sumRms / taken;
        // Highest peak of all frames over the mean level: 0.5 over 0.125 gives 4. Near silence it
        // is 0, which passes the "K < 4" tests below.
        const double K = V > 0.0001 ? peak / V : 0.0;

        // The first matching rule wins and the ranges overlap, so the order matters. C 1000, R
        // 2000, Z 0.05, V 0.03 takes rule 2 with K 3, but rule 5 with K 5. The number indexes
        // RuleTags, which needs an entry for each of 0 to 7.
        std::size_t rule;
        if (C < 450 && R < 800) rule = 0;
        else if (Z > 0.12 && R > 2500 && C > 1400) rule = 1;
        else if (C >= 600 && C <= 1800 && Z >= 0.01 && Z <= 0.09 && K < 4) rule = 2;
        else if (C > 2000 && R > 3000 && K > 6) rule = 3;
        else if (V > 0.05 && K > 8 && d < 5) rule = 4;
        else if (C >= 300 && C <= 1100 && Z >= 0.03 && Z <= 0.13) rule = 5;
        else if (d > 30 && Z < 0.08 && K < 4) rule = 6;
        else rule = 7;

        std::vector<std::string> tags;
        auto add = [&](const std::string& tag) {
            if (std::find(tags.begin(), tags.end(), tag) == tags.end()) tags.push_back(tag);
        };
        for (const auto& tag : RuleTags[rule]) add(tag);
        // Sounds under 3 s get the short-sound tag unless their rule already gave kSudden.
        if (d < 3 && std::find(tags.begin(), tags.end(), kSudden) == tags.end()) add(kShortSound);

        std::string text;
        for (const auto& tag : tags) {
            if (!text.empty()) text += ", ";
            text += tag;
        }
        return text;
    } catch (const std::exception&) {
        return kUntagged;
    }
}

// Tries the strongest evidence first: 100 for a file name containing the query, 80 for a tag equal
// to it, then the synonym groups, and 0 when nothing fits.
double LoudnessAndSemanticService::GetSemanticMatchingScore(const std::string& query, const std::string& fileName,
                                                           const std::string& autoTags)
{
    const std::string_view q = Trim(query);
    if (q.empty()) return 0.0;
    if (ContainsIgnoreCase(fileName, q)) return 100.0;

    std::vector<std::string_view> tags;
    const std::string_view all(autoTags);
    std::size_t start = 0;
    for (std::size_t i = 0; i <= all.size(); ++i) {
        // The extra round at the end of the text closes the last tag, and testing for the end
        // first keeps all[i] in range. "a, b" yields "a", an empty piece that is dropped, and "b".
        if (i == all.size() || all[i] == ',' || all[i] == ' ') {
            const std::string_view piece = Trim(all.substr(start, i - start));
            if (!piece.empty()) tags.push_back(piece);
            start = i + 1;
        }
    }
    for (const auto& tag : tags)
        if (utf8::EqualsIgnoreCase(tag, q)) return 80.0;

    double best = 0.0;
    for (const auto& [key, words] : SemanticSynonyms) {
        // Either text may contain the other: the query "rain" fits a key "rainstorm", and "heavy
        // rain" fits a key "rain".
        if (!ContainsIgnoreCase(key, q) && !ContainsIgnoreCase(q, key)) continue;
        int n = 0;
        for (const auto& tag : tags)
            if (std::any_of(words.begin(), words.end(), [&](const std::string& w) { return utf8::EqualsIgnoreCase(tag, w); })) ++n;
        // Each tag found in the group adds 10, so two tags give 60; the best group counts, not the
        // sum of groups.
        if (n > 0) best = std::max(best, 40.0 + 10.0 * n);
    }
    return best;
}

} // namespace kv
