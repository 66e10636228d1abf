// Acoustic tags of generated files and the search score.
#include "audio/analysis/LoudnessAndSemanticService.h"

#include "EngineTestSupport.h"

#include <random>

using kv::LoudnessAndSemanticService;

namespace {

class Tagging : public kvtest::EngineFixture {
protected:
    // A steady tone with one loud click early on (in the samples the first frame reads for its
    // level, after the ones it takes its spectrum from): a high crest factor.
    std::string ToneWithClick(double hz, double seconds, double amplitude, const std::string& name)
    {
        return Wav(kvtest::makePcm(kRate, 2, static_cast<std::size_t>(seconds * kRate), [=](std::size_t i, int) {
                       if (i == 1500) return 1.0f;
                       return static_cast<float>(amplitude * std::sin(2.0 * M_PI * hz * static_cast<double>(i) / kRate));
                   }),
                   name);
    }
    std::string Noise(double seconds, const std::string& name)
    {
        std::mt19937 rng(11);
        std::uniform_real_distribution<float> u(-0.5f, 0.5f);
        return Wav(kvtest::makePcm(kRate, 2, static_cast<std::size_t>(seconds * kRate), [&](std::size_t, int) { return u(rng); }), name);
    }
};

} // namespace

TEST_F(Tagging, GeneratedFilesGetTheTagsOfTheirRule)
{
    struct Case {
        std::string file;
        std::string tags;
    } cases[] = {
        {Tone(100, 2.0, 0.5, "low.wav"), "雷声, 低音, 轰鸣, 短音效"},             // rule 1
        {Noise(2.0, "noise.wav"), "雨声, 风声, 环境声, 自然, 短音效"},             // rule 2
        {Tone(1000, 2.0, 0.5, "beep.wav"), "警笛, 警报, 鸣笛, 短音效"},            // rule 3
        {ToneWithClick(4000, 2.0, 0.05, "ping.wav"), "玻璃碎裂, 清脆, 撞击, 短音效"}, // rule 4
        {ToneWithClick(500, 2.0, 0.1, "shot.wav"), "枪声, 爆炸, 突发"},              // rule 5: no short-sound tag
        {Tone(3000, 0.5, 0.5, "short.wav"), "环境声, 自然, 短音效"},                // no rule before the last
        {Tone(1000, 4.0, 0.5, "long.wav"), "警笛, 警报, 鸣笛"},                    // 3 s or more: not short
        {(dir_.path() / "gone.wav").string(), "音效"},
    };
    for (const auto& c : cases) EXPECT_EQ(LoudnessAndSemanticService::AnalyzeAcousticFeaturesAndTag(c.file), c.tags) << c.file;
    std::ofstream((dir_.path() / "junk.wav").string()) << "not audio";
    EXPECT_EQ(LoudnessAndSemanticService::AnalyzeAcousticFeaturesAndTag((dir_.path() / "junk.wav").string()), "音效");
}

TEST_F(Tagging, SearchScores)
{
    struct Case {
        const char* query;
        const char* fileName;
        const char* tags;
        double score;
    } cases[] = {
        {"  Rain ", "heavy rain at night.mp3", "", 100},
        {"RAIN", "Heavy Rain.mp3", "雷声", 100},
        {"雷声", "storm.wav", "雷声, 低音, 轰鸣", 80},
        {"Boom", "x.wav", "boom, 低音", 80},
        {"暴雨", "x.wav", "雨声, 风声, 环境声, 自然", 60},
        {"雨", "x.wav", "雨声, 风声, 环境声, 自然", 70}, // "下雨" matches three of the tags
        {"警车", "x.wav", "警笛,警报 鸣笛", 70},
        {"大雷暴雨", "x.wav", "雷声, 雨声", 60},          // keys within the query count too
        {"飞机", "x.wav", "雷声, 雨声", 0},
        {"", "rain.wav", "雨声", 0},
        {"   ", "rain.wav", "雨声", 0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(LoudnessAndSemanticService::GetSemanticMatchingScore(c.query, c.fileName, c.tags), c.score) << c.query;
}

TEST_F(Tagging, TheVocabularyTables)
{
    ASSERT_EQ(LoudnessAndSemanticService::SemanticSynonyms.size(), 33u);
    EXPECT_EQ(LoudnessAndSemanticService::SemanticSynonyms.front().first, "雷暴");
    EXPECT_EQ(LoudnessAndSemanticService::SemanticSynonyms.back().first, "流水声");
    EXPECT_EQ(LoudnessAndSemanticService::SemanticSynonyms[5].second, (std::vector<std::string>{"雨声", "流水", "风暴", "环境声"}));
    EXPECT_EQ(LoudnessAndSemanticService::RuleTags[7], (std::vector<std::string>{"环境声", "自然"}));
}
