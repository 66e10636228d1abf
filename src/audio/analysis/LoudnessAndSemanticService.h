#pragma once
// Analysis of audio files for the media library: integrated loudness, descriptive tags chosen
// from a few acoustic features, and the score of a search query against a file's name and tags.
// Every operation keeps its state in locals: any thread may call them at the same time.
#include <array>
#include <string>
#include <utility>
#include <vector>

namespace kv {

class LoudnessAndSemanticService {
public:
    // Integrated loudness (ITU-R BS.1770 / EBU R128) of the first two channels (a mono file: its one
    // channel) in LUFS, between -70 and 0. -16 for a file that cannot be read or lasts under 400 ms,
    // -70 for silence.
    static double CalculateFullLoudnessLUFS(const std::string& filePath);

    // Tag words joined by ", ", from features of at most the first 80 spectra of the file;
    // "音效" when the file cannot be analysed. Never throws.
    static std::string AnalyzeAcousticFeaturesAndTag(const std::string& filePath);

    // 100 when the file name contains the query, 80 when a tag equals it, 40 + 10 x n for the best
    // related-word entry matching n tags, else 0. Case is ignored; blanks around the query too.
    static double GetSemanticMatchingScore(const std::string& query, const std::string& fileName,
                                           const std::string& autoTags);

    // Key word to its related tag words, in table order.
    static const std::vector<std::pair<std::string, std::vector<std::string>>> SemanticSynonyms;
    // Tag words of each rule, first rule first; the last is the rule that always matches.
    static const std::array<std::vector<std::string>, 8> RuleTags;
};

} // namespace kv
