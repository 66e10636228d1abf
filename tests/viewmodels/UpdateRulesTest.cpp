/*
 * Pins down the rules an update check follows before it asks a server, while it reads the answer
 * and before it opens a download: version parsing and order, permitted addresses, the shape of the
 * version document and the dialog texts. The rules are plain functions, so most tests run a table
 * of inputs through one of them and name the failing row with a scoped trace. The steps build on
 * one another: the request address comes from a setting, the answer yields version, address and
 * notes, and the version is then compared with the program's own. Anything unreadable gives no
 * value or false.
 */
#include "core/localisation/LocalizationService.h"
#include "core/util/Version.h"
#include "viewmodels/tools/update/UpdateRules.h"

#include <gtest/gtest.h>

using namespace kv;

// Nothing is trimmed, signed or guessed: a leading blank, a plus sign, a suffix or an empty part
// rejects the whole text. The largest 32-bit number still passes, and one more does not.
TEST(UpdateRules, VersionsParseAsTwoToFourNonNegative32BitNumbers)
{
    const struct {
        const char* text;
        // Parts left out are stored as -1, so "2.2" and "2.2.0" stay different. No value means
        // that the text must be rejected.
        std::optional<std::array<int, 4>> components;
    } cases[] = {
        {"2.2", std::array{2, 2, -1, -1}},
        {"2.2.2", std::array{2, 2, 2, -1}},
        {"2.2.2.0", std::array{2, 2, 2, 0}},
        {"0.0", std::array{0, 0, -1, -1}},
        {"1.2147483647", std::array{1, 2147483647, -1, -1}},
        {"1.2147483648", std::nullopt},
        {"1.99999999999", std::nullopt},
        {"2", std::nullopt},
        {"1.2.3.4.5", std::nullopt},
        {"v2.3", std::nullopt},
        {"2.3-beta", std::nullopt},
        {"2..3", std::nullopt},
        {"2.3.", std::nullopt},
        {" 2.3", std::nullopt},
        {"-1.2", std::nullopt},
        {"+1.2", std::nullopt},
        {"", std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        const auto parsed = ParseVersion(QString::fromUtf8(c.text));
        // An assertion ends the test here on a mismatch, so both sides hold a value when they are
        // dereferenced below.
        ASSERT_EQ(parsed.has_value(), c.components.has_value());
        if (parsed) {
            EXPECT_EQ(parsed->Components, *c.components);
        }
    }
}

TEST(UpdateRules, AMissingComponentIsBelowAnyGivenOne)
{
    const struct {
        const char* remote;
        bool newer;
    } cases[] = {
        {"2.2.3", true}, {"2.3", true}, {"2.2.2.0", true}, {"3.0", true}, {"2.10.0", true},
        {"2.2", false}, {"2.2.2", false}, {"2.2.1.9", false}, {"1.0.0", false},
        {"v2.3", false}, {"2.3-beta", false}, {"2.2.2147483648", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.remote);
        // A remote version that does not parse is never newer, so a malformed answer offers no
        // update.
        EXPECT_EQ(IsNewerVersion(QString::fromUtf8(c.remote), u"2.2.2"), c.newer);
    }
    EXPECT_LT(*ParseVersion(u"2.2"), *ParseVersion(u"2.2.0"));
    EXPECT_GT(*ParseVersion(u"2.2.2.0"), *ParseVersion(u"2.2.2"));
}

// The request path is appended to the setting without doubling a closing slash, and a path already
// there is kept. The host is compared as a whole: 127.0.0.1.example.com only begins like a
// loopback address and is refused over http.
TEST(UpdateRules, OnlyHttpsOrLoopbackHttpAddressesAreAsked)
{
    const struct {
        const char* setting;
        const char* request; // nullptr: nothing is sent
    } cases[] = {
        {"https://updates.example.com", "https://updates.example.com/api/version"},
        {"https://updates.example.com/", "https://updates.example.com/api/version"},
        {"https://updates.example.com:8443/korvalinde", "https://updates.example.com:8443/korvalinde/api/version"},
        {"http://127.0.0.1:8080", "http://127.0.0.1:8080/api/version"},
        {"http://localhost:8080", "http://localhost:8080/api/version"},
        {"http://[::1]:8080", "http://[::1]:8080/api/version"},
        {"http://updates.example.com", nullptr},
        {"http://127.0.0.1.example.com", nullptr},
        {"ftp://updates.example.com", nullptr},
        {"file:///etc", nullptr},
        {"updates.example.com", nullptr},
        {"not a url at all", nullptr},
        {"https://", nullptr},
        {"", nullptr},
        {"   ", nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.setting);
        const auto url = UpdateRequestUrl(QString::fromUtf8(c.setting));
        if (!c.request) {
            // GoogleTest evaluates the streamed message only on failure, that is, when there is an
            // address to print.
            EXPECT_FALSE(url.has_value()) << url->toString().toStdString();
            continue;
        }
        ASSERT_TRUE(url.has_value());
        EXPECT_EQ(url->toString(), QString::fromUtf8(c.request));
    }
}

// The loopback flag relaxes one thing only: http is accepted if the download's host is itself
// loopback. It opens neither other hosts nor other schemes. The scheme is matched without regard
// to case, and https still needs a host.
TEST(UpdateRules, OnlyAbsoluteHttpsDownloadAddressesOpen)
{
    const struct {
        const char* url;
        bool loopback;
        bool opens;
    } cases[] = {
        {"https://example.com/download", false, true},
        {"HTTPS://example.com/download", false, true},
        {"http://example.com/download", false, false},
        {"http://127.0.0.1/download", true, true},
        {"http://localhost:8080/download", true, true},
        {"http://127.0.0.1/download", false, false},
        // http stays on loopback hosts, the download's own host included.
        {"http://example.com/download", true, false},
        {"http://10.0.0.7/download", true, false},
        {"file:///usr/bin/xterm", false, false},
        {"file:///usr/bin/xterm", true, false},
        {"javascript:alert(1)", false, false},
        {"korvalinde-update://run", false, false},
        {"https:///nohost", false, false},
        {"/download", false, false},
        {"", false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.url);
        EXPECT_EQ(IsOpenableDownloadUrl(QString::fromUtf8(c.url), c.loopback), c.opens);
    }
}

// A key that is missing rejects the document, while one that is null gets a default. Extra keys
// are ignored, and a number in place of a string is refused.
TEST(UpdateRules, TheVersionDocumentNeedsThreeStringsOrNulls)
{
    const struct {
        const char* body;
        std::optional<std::array<const char*, 3>> read;
    } cases[] = {
        {R"({"version":"2.3","url":"https://x/d","releaseNotes":"Fixes"})", std::array{"2.3", "https://x/d", "Fixes"}},
        {R"({"version":null,"url":null,"releaseNotes":null})", std::array{"1.0.0", "", ""}},
        {R"({"version":"2.3","url":"https://x/d","releaseNotes":"n","extra":1})", std::array{"2.3", "https://x/d", "n"}},
        {R"({"version":"2.3","url":"https://x/d"})", std::nullopt},
        {R"({"version":2.3,"url":"https://x/d","releaseNotes":""})", std::nullopt},
        {R"(["2.3"])", std::nullopt},
        {R"("2.3")", std::nullopt},
        {"{not json", std::nullopt},
        {"", std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.body);
        const auto document = ParseUpdateDocument(QByteArray(c.body));
        ASSERT_EQ(document.has_value(), c.read.has_value());
        // Both sides are empty here, so there are no fields left to compare.
        if (!document) continue;
        EXPECT_EQ(document->Version, QString::fromUtf8((*c.read)[0]));
        EXPECT_EQ(document->Url, QString::fromUtf8((*c.read)[1]));
        EXPECT_EQ(document->ReleaseNotes, QString::fromUtf8((*c.read)[2]));
    }
}

TEST(UpdateRules, DialogTextsAreChineseOnlyUnderZhCn)
{
    const UpdateDialogTexts chinese = UpdateDialogTextsFor("zh-CN", QStringLiteral("修复"));
    EXPECT_EQ(chinese.Title, QString::fromUtf8("软件更新"));
    EXPECT_EQ(chinese.Message, QString::fromUtf8("更新内容：\n修复\n\n是否立即下载升级？"));
    EXPECT_EQ(chinese.Yes, QString::fromUtf8("是"));
    EXPECT_EQ(chinese.No, QString::fromUtf8("否"));
    // The language code has to match exactly: other Chinese codes, and even the same one in lower
    // case, get the English texts.
    for (const char* language : {"en", "zh", "zh-cn", "zh-TW"}) {
        SCOPED_TRACE(language);
        const UpdateDialogTexts english = UpdateDialogTextsFor(language, QStringLiteral("Fixes"));
        EXPECT_EQ(english.Title, QStringLiteral("Software Update"));
        EXPECT_EQ(english.Message, QStringLiteral("Release Notes:\nFixes\n\nDo you want to download and upgrade now?"));
        EXPECT_EQ(english.Yes, QStringLiteral("Yes"));
        EXPECT_EQ(english.No, QStringLiteral("No"));
    }
}

TEST(UpdateRules, VersionTextsEndWithTheProgramVersion)
{
    const std::string version(ProgramVersion());
    // This literal has to change along with the program's version. The checks below follow the
    // variable and need no edit.
    EXPECT_EQ(version, "2.2.2");
    EXPECT_TRUE(ParseVersion(QString::fromStdString(version)).has_value());
    LocalizationService localization;
    for (const char* language : {"en", "zh-CN"}) {
        localization.SetCurrentLanguage(language);
        for (const char* key : {"about_version", "welcome_version"}) {
            SCOPED_TRACE(std::string(language) + " " + key);
            const std::string text = localization.Item(key);
            // The sizes are unsigned: with a text shorter than the version, the subtraction below
            // would wrap around and substr would throw.
            ASSERT_GE(text.size(), version.size());
            EXPECT_EQ(text.substr(text.size() - version.size()), version);
        }
    }
}
