/*
 * Feeds LineReader hand-made chunks, as network reads might deliver them, and checks the lines it
 * hands out, the remainder Finish gives, its length limit and its early stop. A table of chunk
 * lists runs through one helper, while the limit and stop tests talk to the reader directly.
 * RepairUtf8 is checked on its own with malformed byte sequences.
 */
#include "core/sync/LineReader.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

struct Split {
    std::vector<std::string> lines;
    std::string rest; // what Finish gives, "<none>" when nothing
};

Split Read(const std::vector<std::string>& chunks, std::size_t limit = 1024)
{
    kv::LineReader reader(limit);
    Split out;
    for (const auto& c : chunks)
        EXPECT_TRUE(reader.Feed(c, [&](std::string line) {
            out.lines.push_back(std::move(line));
            return true;
        }));
    auto rest = reader.Finish();
    out.rest = rest ? *rest : "<none>";
    return out;
}

TEST(LineReader, EndsLinesAtLfCrAndCrLfWhereverTheReadsSplit)
{
    struct Case {
        std::vector<std::string> chunks;
        std::vector<std::string> lines;
        std::string rest;
    };
    // In the second case the CR has already ended "a", so the LF opening the next chunk yields no
    // line. In the third, the second CR ends an empty line and absorbs the LF after it.
    const Case cases[] = {
        {{"a\nb\rc\r\nd"}, {"a", "b", "c"}, "d"},
        {{"a\r", "\nb\n"}, {"a", "b"}, "<none>"},
        {{"a\r", "\r\n"}, {"a", ""}, "<none>"},
        {{"\r\n\n"}, {"", ""}, "<none>"},
        {{"PI", "NG", "\n"}, {"PING"}, "<none>"},
        {{"\n\n", "x"}, {"", ""}, "x"},
        {{""}, {}, "<none>"},
        // A byte-order mark is skipped at the very start only, even split over reads.
        {{"\xEF\xBB\xBFPING\n"}, {"PING"}, "<none>"},
        {{"\xEF", "\xBB", "\xBF", "x\n"}, {"x"}, "<none>"},
        {{"x\xEF\xBB\xBF\n"}, {"x\xEF\xBB\xBF"}, "<none>"},
        {{"\xEF\xBB\xBF\xEF\xBB\xBFx\n"}, {"\xEF\xBB\xBFx"}, "<none>"},
        {{"\xEF\xBBx\n"}, {"\xEF\xBF\xBDx"}, "<none>"},
        {{"\xEF\xBB"}, {}, "\xEF\xBF\xBD"},
    };
    for (const auto& c : cases) {
        std::string label;
        for (auto& s : c.chunks) label += "[" + s + "]";
        SCOPED_TRACE(label);
        Split s = Read(c.chunks);
        EXPECT_EQ(s.lines, c.lines);
        EXPECT_EQ(s.rest, c.rest);
    }
}

TEST(LineReader, RefusesALineLongerThanTheLimit)
{
    kv::LineReader reader(4);
    std::vector<std::string> lines;
    auto keep = [&](std::string l) {
        lines.push_back(std::move(l));
        return true;
    };
    // Four bytes fit a limit of four, as the LF is not counted. Below, "ab" and "cd" fill the
    // limit again, so "e" is refused before any line end arrives.
    EXPECT_TRUE(reader.Feed("abcd\n", keep));
    EXPECT_TRUE(reader.Feed("ab", keep));
    EXPECT_TRUE(reader.Feed("cd", keep));
    EXPECT_FALSE(reader.Feed("e", keep));
    EXPECT_EQ(lines, std::vector<std::string>{"abcd"});
}

TEST(LineReader, StopsDeliveringWhenAskedTo)
{
    kv::LineReader reader(64);
    std::vector<std::string> lines;
    reader.Feed("a\nb\nc\n", [&](std::string l) {
        lines.push_back(l);
        // "b" is stored before false is returned, so it counts as delivered and only "c" is held
        // back.
        return l != "b";
    });
    EXPECT_EQ(lines, (std::vector<std::string>{"a", "b"}));
}

TEST(LineReader, ReplacesMalformedUtf8)
{
    // A sequence cut short gives one replacement mark (E4 B8), while bytes that cannot belong
    // together give one each: A0 may not follow ED, so ED A0 80 gives three.
    const std::pair<std::string, std::string> cases[] = {
        {"plain", "plain"},
        {"中文 \xF0\x9F\x8E\xB5", "中文 \xF0\x9F\x8E\xB5"},
        {"\x80", "\xEF\xBF\xBD"},
        {"a\xC0\xAF" "b", "a\xEF\xBF\xBD\xEF\xBF\xBD" "b"},
        {"\xED\xA0\x80", "\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD"},
        {"\xE4\xB8", "\xEF\xBF\xBD"},
        {"\xE4\xB8x", "\xEF\xBF\xBDx"},
        {"\xF4\x90\x80\x80", "\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD"},
        {std::string("a\0b", 3), std::string("a\0b", 3)},
    };
    for (const auto& [in, out] : cases) EXPECT_EQ(kv::RepairUtf8(in), out);
}

} // namespace
