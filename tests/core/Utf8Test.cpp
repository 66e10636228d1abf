// Well-formed UTF-8 as the names of files must be to be kept in the project file and the index.
#include "core/util/Utf8.h"

#include <gtest/gtest.h>

TEST(Utf8, WellFormedTextIsToldFromOtherEncodings)
{
    struct Case {
        const char* name;
        std::string text;
        bool wellFormed;
    };
    const Case cases[] = {
        {"empty", "", true},
        {"ASCII", "/music/intro.wav", true},
        {"two, three and four bytes", "caf\xC3\xA9 \xE6\x9B\xB2 \xF0\x9F\x8E\xB5", true},
        {"U+FFFD written as such", "a\xEF\xBF\xBD" "b", true},
        {"Latin-1", "caf\xE9.wav", false},
        {"truncated at the end", "abc\xC3", false},
        {"overlong", "\xC0\xAF", false},
        {"surrogate", "\xED\xA0\x80", false},
        {"lone continuation byte", "\x80", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(kv::utf8::IsWellFormed(c.text), c.wellFormed);
    }
}
