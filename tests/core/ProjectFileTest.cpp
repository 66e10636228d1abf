/*
 * Checks the project file format and the service that loads and saves it. SetSerializationContext
 * turns a SetDto into JSON text and back, and PersistenceService puts files, error messages and
 * safe replacement around it. Writing is compared byte for byte; reading is driven by two
 * parameterized tables, one of rules for the JSON and one of files made to be large or odd. The
 * FailedSave fixture stores a good show first and then checks that a save that goes wrong leaves
 * it as it was. File tests work in temporary folders of their own.
 */
#include "core/projectfile/JsonError.h"
#include "core/projectfile/PersistenceService.h"
#include "core/projectfile/SetSerializationContext.h"

#include "core/util/Utf8.h"

#include "Console.h"
#include "FileTestSupport.h"
#include "ShowFixture.h"
#include "TempDir.h"

#include <gtest/gtest.h>

#include <chrono>
#include <clocale>
#include <cmath>
#include <cstdlib>
#include <sys/stat.h>
#include <filesystem>
#include <fstream>
#include <functional>
#include <limits>

using namespace kv;
using kvtest::readFile;
using kvtest::writeFile;

namespace {

// A show with one group, one page, one button and one cue group, as written in the file below.
constexpr const char* EveningShowLf = R"json({
  "Name": "Evening show",
  "Groups": [
    {
      "Letter": "A",
      "IconName": "",
      "Pages": [
        {
          "Name": "Page 1",
          "Buttons": [
            {
              "Index": 0,
              "FilePath": "C:\\Audio\\intro.wav",
              "BackupFilePath": "",
              "Title": "Intro \u0026 walk-on",
              "DurationMs": 83500,
              "Volume": 1,
              "VolumeEnabled": true,
              "ColorHex": "#B91C1C",
              "IsLoop": false,
              "IsSelectedForPlaylist": false,
              "IsLocked": false,
              "IsHighlighted": false,
              "CueStart": 0,
              "CueEnd": 0,
              "Hotkey": "F1",
              "IsPlaceMarker": false,
              "CustomTrim": false,
              "FadeIn": 0,
              "FadeOut": 0,
              "EqEnabled": false,
              "EqGains": [
                0,
                0,
                0,
                0,
                0,
                0,
                0,
                0,
                0,
                0
              ],
              "ReverbEnabled": false,
              "ReverbValue": 0,
              "TempoEnabled": false,
              "TempoValue": 0,
              "PitchEnabled": false,
              "PitchValue": 0,
              "DuckEnabled": true,
              "DuckValue": 0.15
            }
          ],
          "GroupsMetadata": [
            {
              "Title": "Opening",
              "Note": "",
              "IsCollapsed": false
            }
          ]
        }
      ]
    }
  ],
  "SuperButtons": []
})json";

// The format ends its lines with CR LF, while the literal above holds bare LF; this converts it
// before the byte comparison.
std::string crlf(std::string_view lf)
{
    std::string out;
    for (char c : lf) {
        if (c == '\n') out += "\r\n";
        else out.push_back(c);
    }
    return out;
}

// Builds the same show as the text above, setting just the members that differ from a new record.
// The golden test thereby also fixes the defaults, such as DuckValue 0.15 and ten zero gains.
SetDto eveningShow()
{
    ButtonDto button;
    button.FilePath = "C:\\Audio\\intro.wav";
    button.Title = "Intro & walk-on";
    button.DurationMs = 83500;
    button.ColorHex = "#B91C1C";
    button.Hotkey = "F1";
    CueGroupDto cueGroup;
    cueGroup.Title = "Opening";
    PageDto page;
    page.Name = "Page 1";
    // The lists are optional, and a new record has them present and empty, so the arrow may be
    // used without filling them in first.
    page.Buttons->push_back(button);
    page.GroupsMetadata->push_back(cueGroup);
    GroupDto group;
    group.Letter = u'A';
    group.Pages->push_back(page);
    SetDto set;
    set.Name = "Evening show";
    set.Groups->push_back(group);
    return set;
}

// Runs f and returns the message of a PersistenceError, or "(no error)". Any other exception type
// passes through and fails the test, so callers also check the type.
template <class F>
std::string errorOf(F&& f)
{
    try {
        f();
    } catch (const PersistenceError& e) {
        return e.what();
    }
    return "(no error)";
}

} // namespace

// Any change to member order, indentation, escaping or number text breaks this test, and with it
// the promise that files keep their exact form.
TEST(ProjectFile, GoldenDocumentByteForByte)
{
    const std::string golden = crlf(EveningShowLf);
    // Guards the literal itself: the written document has no line break at its end.
    ASSERT_FALSE(golden.ends_with("\n"));
    EXPECT_EQ(SetSerializationContext::Serialize(eveningShow()), golden);

    kvtest::TempDir dir;
    const auto path = dir / "Evening show.kvs";
    PersistenceService::SaveSet(path, eveningShow());
    EXPECT_EQ(readFile(path), golden);
    // The same bytes must also load into an equal SetDto, which closes the circle from record to
    // file to record.
    EXPECT_EQ(PersistenceService::LoadSet(path), eveningShow());
}

// An empty list is written as [] on its own line and stays a present, empty list after loading,
// distinct from an absent one.
TEST(ProjectFile, NewProjectIsThreeMemberLines)
{
    SetDto set;
    set.Name = "Gala";
    const std::string text = SetSerializationContext::Serialize(set);
    EXPECT_EQ(text, "{\r\n  \"Name\": \"Gala\",\r\n  \"Groups\": [],\r\n  \"SuperButtons\": []\r\n}");
    kvtest::TempDir dir;
    PersistenceService::SaveSet(dir / "Gala.kvs", set);
    const SetDto back = PersistenceService::LoadSet(dir / "Gala.kvs");
    EXPECT_EQ(back.Name, "Gala");
    EXPECT_TRUE(back.Groups && back.Groups->empty());
    EXPECT_TRUE(back.SuperButtons && back.SuperButtons->empty());
}

// An optional member without a value and an empty slot in a list are both written as null, so
// neither is dropped and the list positions hold.
TEST(ProjectFile, AbsentMembersAreWrittenAsNullAndReadBackAbsent)
{
    SetDto set;
    set.Name.reset();
    set.SuperButtons.reset();
    ButtonDto button;
    button.Title.reset();
    button.EqGains.reset();
    PageDto page;
    page.Buttons->push_back(button);
    // A list may hold empty slots. This one stands after a real button, so the index of each must
    // be kept.
    page.Buttons->push_back(std::nullopt);
    page.GroupsMetadata.reset();
    GroupDto group;
    group.Letter = u'B';
    group.Pages->push_back(page);
    set.Groups->push_back(group);
    set.Groups->push_back(std::nullopt);

    const std::string text = SetSerializationContext::Serialize(set);
    EXPECT_TRUE(text.starts_with("{\r\n  \"Name\": null,\r\n"));
    EXPECT_NE(text.find("\"Title\": null,"), std::string::npos);
    EXPECT_NE(text.find("\"EqGains\": null,"), std::string::npos);
    EXPECT_NE(text.find("\"GroupsMetadata\": null\r\n"), std::string::npos);
    // The empty group is the last element, so null appears at the list's indentation without a
    // comma.
    EXPECT_TRUE(text.ends_with("    null\r\n  ],\r\n  \"SuperButtons\": null\r\n}"));
    EXPECT_EQ(SetSerializationContext::Deserialize(text), set);
}

// The show comes from a shared helper and holds several groups, pages and buttons, so a value read
// into the wrong place is noticed too.
TEST(ProjectFile, EveryFieldRoundTrips)
{
    SetDto set = kvtest::fullShow(2, 2, 3);
    const auto back = SetSerializationContext::Deserialize(SetSerializationContext::Serialize(set));
    // Deserialize returns an optional, which must have a value before it is dereferenced.
    ASSERT_TRUE(back);
    EXPECT_EQ(*back, set);
}

// Output is pure ASCII: characters beyond it, control characters and a few signs such as & and <
// become escapes, with capital hex digits.
TEST(ProjectFile, StringEscaping)
{
    // The text in memory and its written form, quotes included.
    struct Case {
        std::string text;
        std::string written;
    };
    const Case cases[] = {
        {"a\\b", R"("a\\b")"},
        {"\"'&+<>`", R"("\u0022\u0027\u0026\u002B\u003C\u003E\u0060")"},
        {"/ ~ {}[]:;,.!?#$%*=@^_|", R"("/ ~ {}[]:;,.!?#$%*=@^_|")"},
        {"\n\r\t\b\f", R"("\n\r\t\b\f")"},
        {std::string("\x01\x1F\x7F", 3), R"("\u0001\u001F\u007F")"},
        {std::string(1, '\0'), R"("\u0000")"},
        {"开场音乐", R"("\u5F00\u573A\u97F3\u4E50")"},
        {"é", R"("\u00E9")"},
        {"\xF0\x9F\x8E\xB5", R"("\uD83C\uDFB5")"}, // outside the basic plane: two escapes
    };
    // Each text is placed as the title of a cue group, where another member follows it, so the
    // search below can include the comma that ends the value.
    for (const auto& c : cases) {
        CueGroupDto cueGroup;
        cueGroup.Title = c.text;
        PageDto page;
        page.GroupsMetadata->push_back(cueGroup);
        GroupDto group;
        group.Letter = u'A';
        group.Pages->push_back(page);
        SetDto set;
        set.Groups->push_back(group);
        const std::string text = SetSerializationContext::Serialize(set);
        EXPECT_NE(text.find("\"Title\": " + c.written + ","), std::string::npos) << c.written;
        // Looks at the whole document, not just the title, for bytes outside printable ASCII and
        // line breaks.
        for (unsigned char ch : text) EXPECT_TRUE(ch == '\r' || ch == '\n' || (ch >= 0x20 && ch < 0x7F));
        const auto back = SetSerializationContext::Deserialize(text);
        ASSERT_TRUE(back);
        EXPECT_EQ(back->Groups->at(0)->Pages->at(0)->GroupsMetadata->at(0)->Title, c.text) << c.written;
    }
}

// Bad bytes in a name must not stop a save: the byte FF becomes U+FFFD and the letters on both
// sides stay.
TEST(ProjectFile, IllFormedUtf8IsWrittenAsReplacementCharacter)
{
    SetDto set;
    // The literal is split because "b" would otherwise be read as a further hex digit of the
    // escape.
    set.Name = std::string("a\xFF" "b", 3);
    EXPECT_NE(SetSerializationContext::Serialize(set).find(R"("a\uFFFDb")"), std::string::npos);
}

// Numbers are written with the fewest digits that read back to the same value, for float and
// double separately.
TEST(ProjectFile, NumberTexts)
{
    struct FloatCase {
        float value;
        const char* text;
    };
    // One third needs eight digits as a float and is not written with the longer text of its
    // double value. 0.0001 is still plain, and 0.00001 switches to the exponent form.
    const FloatCase floats[] = {
        {0.15f, "0.15"}, {1.0f, "1"}, {0.0f, "0"}, {-6.5f, "-6.5"}, {1.0f / 3.0f, "0.33333334"},
        {100.0f, "100"}, {0.0001f, "0.0001"}, {0.00001f, "1E-05"}, {1.5e-7f, "1.5E-07"},
        {std::numeric_limits<float>::max(), "3.4028235E+38"}, {16777216.0f, "16777216"},
    };
    struct DoubleCase {
        double value;
        const char* text;
    };
    // The exponent form also begins at 1E+15, while 99999999999999.9 stays plain. The last rows
    // are the smallest and the largest finite double.
    const DoubleCase doubles[] = {
        {83500.0, "83500"}, {0.1, "0.1"}, {0.15, "0.15"}, {1e-5, "1E-05"}, {-2.25e-9, "-2.25E-09"},
        {123456.789, "123456.789"}, {0.30000000000000004, "0.30000000000000004"},
        {99999999999999.9, "99999999999999.9"}, {1e15, "1E+15"}, {5e-324, "5E-324"},
        {1.7976931348623157e308, "1.7976931348623157E+308"},
    };
    for (const auto& c : floats) {
        ButtonDto b;
        b.Volume = c.value;
        SetDto set;
        set.SuperButtons->push_back(b);
        const std::string text = SetSerializationContext::Serialize(set);
        // The comma and line break are part of the search, so "1" cannot be satisfied by a longer
        // number that begins with 1.
        EXPECT_NE(text.find(std::string("\"Volume\": ") + c.text + ",\r\n"), std::string::npos) << c.text;
        EXPECT_EQ(SetSerializationContext::Deserialize(text)->SuperButtons->at(0)->Volume, c.value) << c.text;
    }
    for (const auto& c : doubles) {
        ButtonDto b;
        b.CueEnd = c.value;
        SetDto set;
        set.SuperButtons->push_back(b);
        const std::string text = SetSerializationContext::Serialize(set);
        EXPECT_NE(text.find(std::string("\"CueEnd\": ") + c.text + ",\r\n"), std::string::npos) << c.text;
        EXPECT_EQ(SetSerializationContext::Deserialize(text)->SuperButtons->at(0)->CueEnd, c.value) << c.text;
    }
}

// Three borders of the float range: a value near a halfway point, the largest float, and one too
// small to represent.
TEST(ProjectFile, FloatMembersTakeTheNearestFloatOfTheText)
{
    // 1.00000005960464477539 lies exactly halfway between two floats in decimal but not in double:
    // going through a double first would round it the wrong way.
    const auto set = SetSerializationContext::Deserialize(
        R"({"SuperButtons":[{"Volume":1.000000059604644775390625000001,"DuckValue":3.4028235E+38,"PitchValue":1E-50}]})");
    ASSERT_TRUE(set);
    const auto& b = *set->SuperButtons->at(0);
    // The text lies a trifle above the halfway point, so the upper neighbour of 1.0f is the
    // nearest float.
    EXPECT_EQ(b.Volume, std::nextafter(1.0f, 2.0f));
    EXPECT_EQ(b.DuckValue, std::numeric_limits<float>::max());
    // Too small a number becomes zero without an error, whereas one too large is refused, as
    // FloatBeyondRange below shows.
    EXPECT_EQ(b.PitchValue, 0.0f);
}

// One document and its outcome. A case that loads may carry a check of the result; one that must
// fail names a part of the message.
struct ReadCase {
    const char* name;
    std::string json;
    const char* error; // nullptr: reads; else a part of the error text
    // Empty by default, so error cases can leave it out; the test asks before calling it.
    std::function<void(const SetDto&)> check = {};
};

// Lets GoogleTest show the case by name instead of printing the bytes of the struct.
void PrintTo(const ReadCase& c, std::ostream* os)
{
    *os << c.name;
}

class ProjectFileReading : public ::testing::TestWithParam<ReadCase> {};

// Goes through a real file, so byte-order marks, NUL bytes and the "Failed to load set: " prefix
// are covered as well as the JSON itself.
TEST_P(ProjectFileReading, FollowsTheRules)
{
    const ReadCase& c = GetParam();
    kvtest::TempDir dir;
    const auto path = dir / "show.kvs";
    writeFile(path, c.json);
    // No error expected: if LoadSet throws here, the exception leaves the test body and fails the
    // case.
    if (!c.error) {
        const SetDto set = PersistenceService::LoadSet(path);
        if (c.check) c.check(set);
        return;
    }
    const std::string message = errorOf([&] { PersistenceService::LoadSet(path); });
    EXPECT_TRUE(message.starts_with("Failed to load set: ")) << message;
    EXPECT_NE(message.find(c.error), std::string::npos) << message;
}

// nested(64) has 63 arrays inside the root object and reaches level 64, which still loads;
// nested(65) goes one deeper and is refused.
std::string nested(int depth)
{
    // The root object plus depth - 1 nested arrays inside a foreign member.
    return R"({"Name":"deep","Foreign":)" + std::string(static_cast<std::size_t>(depth - 1), '[')
        + std::string(static_cast<std::size_t>(depth - 1), ']') + "}";
}

// Returns a reference into s, so s must outlive it. The case fails if a list is too short, since
// at() throws.
const ButtonDto& firstButton(const SetDto& s)
{
    return *s.Groups->at(0)->Pages->at(0)->Buttons->at(0);
}

// Puts raw JSON text between the braces of a single button. Nothing is checked or escaped, so a
// case can pass malformed members on purpose.
std::string withButton(const std::string& members)
{
    return R"({"Groups":[{"Letter":"A","Pages":[{"Buttons":[{)" + members + "}]}]}]}";
}

// Takes the value as JSON text with its own quotes, so a number or null can stand where a string
// is due.
std::string withLetter(const std::string& letter)
{
    return R"({"Groups":[{"Letter":)" + letter + "}]}";
}

// Null is accepted for strings, lists and list slots that hold records, but not for numbers,
// booleans, the letter or a gain. Types are not converted: "1" is no number and 1.0 no integer.
// Messages name the member by its path. Texts with a NUL byte give their length, since a plain
// literal would end there; {"Name":"x"} has 12 bytes, so the NUL after it is at offset 12.
INSTANTIATE_TEST_SUITE_P(
    Rules, ProjectFileReading,
    ::testing::Values(
        ReadCase{"EmptyObject", "{}", nullptr,
                 [](const SetDto& s) {
                     // Missing members keep the values of a new record: an empty name and present,
                     // empty lists, unlike the explicit nulls further down.
                     EXPECT_EQ(s.Name, "");
                     EXPECT_EQ(s.Groups->size(), 0u);
                     EXPECT_EQ(s.SuperButtons->size(), 0u);
                 }},
        ReadCase{"EmptyButtonHasNewRecordValues", withButton(""), nullptr,
                 [](const SetDto& s) { EXPECT_EQ(firstButton(s), ButtonDto{}); }},
        ReadCase{"NamesMatchWithCase", R"({"name":"x","NAME":"y"})", nullptr,
                 [](const SetDto& s) { EXPECT_EQ(s.Name, ""); }},
        ReadCase{"UnknownMembersSkipped",
                 R"({"Extra":{"a":[1,{"b":null}],"c":"d"},"Name":"n","Groups":[{"Letter":"C","More":[[[]]]}]})",
                 nullptr,
                 [](const SetDto& s) {
                     // Reading goes on correctly after a skipped member, both at the root and
                     // inside a group.
                     EXPECT_EQ(s.Name, "n");
                     EXPECT_EQ(s.Groups->at(0)->Letter, u'C');
                 }},
        ReadCase{"MembersInAnyOrder", R"({"SuperButtons":[{"DuckValue":0.5,"Index":101}],"Name":"n"})", nullptr,
                 [](const SetDto& s) {
                     EXPECT_EQ(s.Name, "n");
                     EXPECT_EQ(s.SuperButtons->at(0)->Index, 101);
                     EXPECT_EQ(s.SuperButtons->at(0)->DuckValue, 0.5f);
                 }},
        ReadCase{"DuplicateLaterWins", R"({"Name":"first","Name":"second"})", nullptr,
                 [](const SetDto& s) { EXPECT_EQ(s.Name, "second"); }},
        ReadCase{"NullStringAndListsAreAbsent", R"({"Name":null,"Groups":null,"SuperButtons":[null]})", nullptr,
                 [](const SetDto& s) {
                     // Explicit nulls override the defaults: the name and the group list are
                     // absent, and the null in SuperButtons remains as an empty slot.
                     EXPECT_FALSE(s.Name);
                     EXPECT_FALSE(s.Groups);
                     ASSERT_EQ(s.SuperButtons->size(), 1u);
                     EXPECT_FALSE(s.SuperButtons->at(0));
                 }},
        ReadCase{"NullGainsAreAbsent", withButton(R"("EqGains":null)"), nullptr,
                 [](const SetDto& s) { EXPECT_FALSE(firstButton(s).EqGains); }},
        ReadCase{"GainsKeepTheirLength", withButton(R"("EqGains":[1,2.5,-3])"), nullptr,
                 [](const SetDto& s) { EXPECT_EQ(firstButton(s).EqGains, (std::vector<float>{1, 2.5f, -3})); }},
        ReadCase{"NullInt", withButton(R"("Index":null)"), "$.Groups[0].Pages[0].Buttons[0].Index"},
        ReadCase{"NullBool", withButton(R"("IsLoop":null)"), "Buttons[0].IsLoop as true or false: found null"},
        ReadCase{"NullNumber", withButton(R"("Volume":null)"), "Volume as a number: found null"},
        ReadCase{"NullLetter", withLetter("null"), "$.Groups[0].Letter as a string of exactly one character"},
        ReadCase{"NullGainElement", withButton(R"("EqGains":[0,null])"), "EqGains[1] as a number: found null"},
        ReadCase{"LetterOneCharacter", withLetter(R"("J")"), nullptr,
                 [](const SetDto& s) { EXPECT_EQ(s.Groups->at(0)->Letter, u'J'); }},
        ReadCase{"LetterByEscape", withLetter(R"("\u0041")"), nullptr,
                 [](const SetDto& s) { EXPECT_EQ(s.Groups->at(0)->Letter, u'A'); }},
        ReadCase{"LetterChinese", withLetter(R"("甲")"), nullptr,
                 [](const SetDto& s) { EXPECT_EQ(s.Groups->at(0)->Letter, u'甲'); }},
        ReadCase{"LetterEmpty", withLetter(R"("")"), "Letter as a string of exactly one character: found the string \"\""},
        ReadCase{"LetterTwo", withLetter(R"("AB")"), "Letter as a string of exactly one character"},
        ReadCase{"LetterBeyondBasicPlane", withLetter(R"("\uD83C\uDFB5")"), "Letter as a string of exactly one character"},
        ReadCase{"LetterNumber", withLetter("1"), "Letter as a string of exactly one character: found the number 1"},
        ReadCase{"QuotedNumber", withButton(R"("Volume":"1")"), "Volume as a number: found the string \"1\""},
        ReadCase{"QuotedInt", withButton(R"("Index":"3")"), "Index as a 32-bit integer"},
        ReadCase{"QuotedBool", withButton(R"("IsLocked":"true")"), "IsLocked as true or false"},
        ReadCase{"BoolAsNumber", withButton(R"("IsLocked":1)"), "IsLocked as true or false: found the number 1"},
        ReadCase{"IndexWithFraction", withButton(R"("Index":1.0)"), "Index as a 32-bit integer without fraction or exponent: found the number 1.0"},
        ReadCase{"IndexWithExponent", withButton(R"("Index":1e2)"), "Index as a 32-bit integer"},
        ReadCase{"IndexTooLarge", withButton(R"("Index":2147483648)"), "Index as a 32-bit integer"},
        ReadCase{"IndexLimits", withButton(R"("Index":-2147483648)"), nullptr,
                 [](const SetDto& s) { EXPECT_EQ(firstButton(s).Index, std::numeric_limits<int>::min()); }},
        ReadCase{"FloatBeyondRange", withButton(R"("Volume":3.5e38)"), "Volume as a number within the single-precision range"},
        ReadCase{"DoubleBeyondRange", withButton(R"("CueEnd":1e400)"), "number overflow"},
        ReadCase{"StringWhereArrayIsDue", withButton(R"("EqGains":"0,0")"), "EqGains as an array of numbers or null"},
        ReadCase{"ObjectWhereArrayIsDue", R"({"Groups":{}})", "$.Groups as an array of GroupDto objects or null: found an object"},
        ReadCase{"NumberWhereRecordIsDue", R"({"Groups":[7]})", "$.Groups[0] as GroupDto object or null"},
        ReadCase{"ArrayAsRoot", "[]", "$ as a SetDto object: found an array"},
        ReadCase{"NullRoot", "null", "Deserialized set is null"},
        ReadCase{"NullRootWithBlanks", " \r\n null \t", "Deserialized set is null"},
        ReadCase{"Nesting64", nested(64), nullptr, [](const SetDto& s) { EXPECT_EQ(s.Name, "deep"); }},
        ReadCase{"Nesting65", nested(65), "deeper than 64 levels"},
        ReadCase{"ByteOrderMark", "\xEF\xBB\xBF{\"Name\":\"bom\"}", nullptr,
                 [](const SetDto& s) { EXPECT_EQ(s.Name, "bom"); }},
        ReadCase{"TwoByteOrderMarks", "\xEF\xBB\xBF\xEF\xBB\xBF{\"Name\":\"bom\"}", "more than one byte-order mark"},
        ReadCase{"NulEndsNothing", std::string("{\"Name\":\"x\"}\0garbage", 20), "NUL byte at offset 12"},
        ReadCase{"NulInsideAString", std::string("{\"Name\":\"a\0b\"}", 14), "NUL byte at offset 10"},
        ReadCase{"NegativeZeroKeepsItsSign", withButton(R"("CueStart":-0,"Volume":-0,"EqGains":[-0,0])"), nullptr,
                 [](const SetDto& s) {
                     // signbit is needed because -0.0 == 0.0 is true, so a plain comparison would
                     // not notice a lost sign.
                     EXPECT_TRUE(std::signbit(firstButton(s).CueStart));
                     EXPECT_TRUE(std::signbit(firstButton(s).Volume));
                     EXPECT_TRUE(std::signbit(firstButton(s).EqGains->at(0)));
                     // The plain 0 beside it must stay positive, so the sign comes from the text
                     // of each number.
                     EXPECT_FALSE(std::signbit(firstButton(s).EqGains->at(1)));
                 }},
        ReadCase{"NegativeZeroIndex", withButton(R"("Index":-0)"), nullptr,
                 [](const SetDto& s) { EXPECT_EQ(firstButton(s).Index, 0); }},
        ReadCase{"DeepForeignMember", R"({"Foreign":{"a":[{"b":{"c":[1,-0,"x",null,true]}}]},"Name":"n"})", nullptr,
                 [](const SetDto& s) { EXPECT_EQ(s.Name, "n"); }},
        ReadCase{"ForeignMemberInsideAKnownValue", R"({"Name":{"x":1}})", "$.Name as a string or null: found an object"},
        ReadCase{"LineComment", "{\"Name\":\"x\" // note\n}", "syntax error"},
        ReadCase{"BlockComment", "{/* note */\"Name\":\"x\"}", "syntax error"},
        ReadCase{"TrailingCommaObject", R"({"Name":"x",})", "syntax error"},
        ReadCase{"TrailingCommaArray", R"({"Groups":[{"Letter":"A"},]})", "syntax error"},
        ReadCase{"TrailingCommaInForeignMember", R"({"Foreign":[1,2,]})", "syntax error"},
        // A foreign member is skipped unbuilt, yet held to the same rules as any other value.
        ReadCase{"ForeignMemberOfEveryKind",
                 R"({"F1":"\u00e9\ud83c\udfb5\"\\\/\b\f\n\r\t","F2":-0.5e+3,"F3":[],"F4":{},"F5":[{"a":[null,false]}],)"
                 "\"F6\":\"\xC3\xA9\xE2\x82\xAC\xF0\x9F\x8E\xB5\",\"Name\":\"n\"}",
                 nullptr, [](const SetDto& s) { EXPECT_EQ(s.Name, "n"); }},
        ReadCase{"ForeignLoneLowSurrogate", R"({"F":"\udc00","Name":"n"})", "syntax error"},
        ReadCase{"ForeignHighSurrogateAlone", R"({"F":"\ud800x","Name":"n"})", "syntax error"},
        ReadCase{"ForeignBadEscape", R"({"F":"\x","Name":"n"})", "syntax error"},
        ReadCase{"ForeignControlCharacter", "{\"F\":\"a\tb\",\"Name\":\"n\"}", "syntax error"},
        ReadCase{"ForeignOverlongUtf8", "{\"F\":\"\xC0\xAF\",\"Name\":\"n\"}", "syntax error"},
        ReadCase{"ForeignEncodedSurrogate", "{\"F\":\"\xED\xA0\x80\",\"Name\":\"n\"}", "syntax error"},
        ReadCase{"ForeignLeadingZero", R"({"F":01,"Name":"n"})", "syntax error"},
        ReadCase{"ForeignBareDecimalPoint", R"({"F":1.,"Name":"n"})", "syntax error"},
        ReadCase{"ForeignBadLiteral", R"({"F":nul,"Name":"n"})", "syntax error"},
        ReadCase{"ForeignMissingColon", R"({"F" 1,"Name":"n"})", "syntax error"},
        ReadCase{"ForeignUnclosedArray", R"({"F":[1,"Name":"n"})", "syntax error"},
        ReadCase{"TextAfterRoot", R"({"Name":"x"} {})", "expected end of input"},
        ReadCase{"SingleQuotes", R"({'Name':'x'})", "syntax error"},
        ReadCase{"Empty", "", "syntax error"}),
    [](const ::testing::TestParamInfo<ReadCase>& info) { return std::string(info.param.name); });

// Covers both a double and a float member, and uses a text comparison for the reason given at its
// end.
TEST(ProjectFile, NegativeZeroRoundTripsByteForByte)
{
    SetDto set = eveningShow();
    ButtonDto& b = *set.Groups->at(0)->Pages->at(0)->Buttons->at(0);
    b.CueStart = -0.0;
    b.ReverbValue = -0.0f;
    const std::string text = SetSerializationContext::Serialize(set);
    ASSERT_NE(text.find("\"CueStart\": -0,"), std::string::npos);
    // Texts are compared and not records: records with 0 and -0 would count as equal.
    EXPECT_EQ(SetSerializationContext::Serialize(*SetSerializationContext::Deserialize(text)), text);
}

// Files that must fail at once with a short, clear error, leaving nothing half-read.
struct HostileFile {
    const char* name;
    // Creates whatever stands at the path: a normal file, a pipe or a symbolic link.
    std::function<void(const std::filesystem::path&)> make;
    const char* error; // nullptr: the file loads
};

void PrintTo(const HostileFile& c, std::ostream* os)
{
    *os << c.name;
}

class HostileFiles : public ::testing::TestWithParam<HostileFile> {};

// A refused file must give a message of bounded length, even if the offending token in it is ten
// megabytes long.
TEST_P(HostileFiles, FailFastWithAShortMessage)
{
    const HostileFile& c = GetParam();
    kvtest::TempDir dir;
    const auto path = dir / "x.kvs";
    c.make(path);
    if (!c.error) {
        // The loading cases put the name after or around the large part, so reading it proves that
        // the reader got past that part.
        EXPECT_EQ(PersistenceService::LoadSet(path).Name, "n");
        return;
    }
    const std::string message = errorOf([&] { PersistenceService::LoadSet(path); });
    // The text shown on failure is cut to 300 characters, so an overlong message cannot flood the
    // test output.
    EXPECT_TRUE(message.starts_with("Failed to load set: ")) << message.substr(0, 300);
    EXPECT_NE(message.find(c.error), std::string::npos) << message.substr(0, 300);
    EXPECT_LT(message.size(), 600u);
}

const std::size_t kTenMegabytes = 10 * 1024 * 1024;

// Opening a pipe without a writer would block and /dev/zero never ends, so both must be refused by
// file type before reading. Numbers longer than 400 characters are refused even in skipped
// members, but digits inside a string are not a number; the escaped quote in that case checks that
// the end of the string is found correctly.
INSTANTIATE_TEST_SUITE_P(
    Reading, HostileFiles,
    ::testing::Values(
        HostileFile{"ForeignStringOf10MB",
                    [](const auto& p) { writeFile(p, R"({"Junk":")" + std::string(kTenMegabytes, 'j') + R"(","Name":"n"})"); },
                    nullptr},
        HostileFile{"ForeignObjectOfAMillionMembers",
                    [](const auto& p) {
                        std::string text = R"({"Junk":{)";
                        // Adds a comma before each member except the first, giving "0":[0],"1":[0]
                        // and so on up to 999999.
                        for (int i = 0; i < 1000000; ++i) text += (i ? ",\"" : "\"") + std::to_string(i) + "\":[0]";
                        writeFile(p, text + R"(},"Name":"n"})");
                    },
                    nullptr},
        HostileFile{"Fifo", [](const auto& p) { ASSERT_EQ(::mkfifo(p.c_str(), 0600), 0); }, "is not a regular file"},
        HostileFile{"LinkToDevZero", [](const auto& p) { std::filesystem::create_symlink("/dev/zero", p); },
                    "is not a regular file"},
        HostileFile{"LargerThan64MB",
                    [](const auto& p) {
                        // The content is a valid empty show, then the file is stretched to one
                        // byte over the limit. The refusal is due to its size and not its first
                        // bytes.
                        writeFile(p, "{}");
                        std::filesystem::resize_file(p, PersistenceService::MaxSetFileBytes + 1);
                    },
                    "is larger than 64 MB"},
        HostileFile{"HugeNumberToken",
                    [](const auto& p) { writeFile(p, withButton(R"("CueEnd":)" + std::string(kTenMegabytes, '9'))); },
                    "is longer than 400 characters"},
        // A finite value, but spelt longer than any double needs: refused before it is gathered.
        HostileFile{"NumberTokenLongerThanAnyDoubleNeeds",
                    [](const auto& p) { writeFile(p, withButton(R"("CueEnd":0.)" + std::string(1000, '0') + "1")); },
                    "is longer than 400 characters"},
        HostileFile{"LongNumberInAForeignMember",
                    [](const auto& p) { writeFile(p, R"({"Junk":[1)" + std::string(500, '0') + R"(],"Name":"n"})"); },
                    "is longer than 400 characters"},
        HostileFile{"DigitsInsideAStringAreNoNumber",
                    [](const auto& p) { writeFile(p, R"({"Junk":"1)" + std::string(5000, '0') + R"(\"0","Name":"n"})"); },
                    nullptr},
        HostileFile{"HugeBadToken", [](const auto& p) { writeFile(p, R"({"Name":)" + std::string(kTenMegabytes, 'x')); },
                    "syntax error"},
        HostileFile{"HugeWrongString",
                    [](const auto& p) { writeFile(p, withButton(R"("Volume":")" + std::string(kTenMegabytes, 's') + "\"")); },
                    "Volume as a number: found the string"},
        HostileFile{"InvalidUtf8InTheQuotedText",
                    [](const auto& p) { writeFile(p, "{\"Name\":\xFF\xFE}"); }, "syntax error"}),
    [](const ::testing::TestParamInfo<HostileFile>& info) { return std::string(info.param.name); });

// An error message may quote the text it failed on, and that text need not be valid UTF-8, so the
// quote has to be repaired and shortened.
TEST(ProjectFile, QuotedTextInAnErrorIsValidUtf8)
{
    kvtest::TempDir dir;
    // Invalid bytes are followed by 1000 lead bytes without their continuation, a run that could
    // also be cut in the middle when the quote is shortened.
    writeFile(dir / "x.kvs", "{\"Name\":\xFF\xFE" + std::string(1000, '\xC3') + "}");
    const std::string message = errorOf([&] { PersistenceService::LoadSet(dir / "x.kvs"); });
    std::size_t pos = 0;
    while (pos < message.size()) utf8::Next(message, pos);
    // The byte FF cannot occur in UTF-8 at all, so finding it would mean the input was copied
    // unchanged.
    EXPECT_EQ(message.find('\xFF'), std::string::npos) << message;
    EXPECT_LT(message.size(), 600u);
}

// Parsing that followed the C locale would stop at the dot or look for a different sign, and
// 83500.25 would lose its fraction.
TEST(ProjectFile, NumbersReadTheSameUnderALocaleWithAMultiByteDecimalPoint)
{
    // glibc's ps_AF spells the decimal point as two bytes (U+066B).
    kvtest::TempDir dir;
    const std::string locale = "ps_AF.UTF-8";
    // Builds the locale inside the temporary folder, so nothing is installed on the system.
    const std::string build = "localedef -i ps_AF -f UTF-8 '" + (dir / locale).string() + "' >/dev/null 2>&1";
    const char* oldLocPath = std::getenv("LOCPATH");
    // Copied because a later setenv may invalidate the pointer from getenv. The pointer is still
    // used below, just to tell an unset variable from an empty one.
    const std::string savedLocPath = oldLocPath ? oldLocPath : "";
    // An installed locale is used as it is. Building one and pointing LOCPATH at it is the
    // fallback, and if that is impossible the test is skipped.
    if (!::setlocale(LC_ALL, locale.c_str())) {
        if (std::system(build.c_str()) != 0) GTEST_SKIP() << "localedef cannot build " << locale;
        ::setenv("LOCPATH", dir.path().c_str(), 1);
    }
    // Kept as a flag instead of skipping here, so that the locale and LOCPATH are restored on
    // either path first.
    const bool set = ::setlocale(LC_ALL, locale.c_str()) != nullptr;
    writeFile(dir / "x.kvs", withButton(R"("DurationMs":83500.25,"CueStart":1.5,"CueEnd":2.75E-3,"Volume":0.5)"));
    SetDto loaded;
    // The locale applies to the whole process. Catching the load error as text lets the restoring
    // lines run before an assertion can leave the test.
    const std::string error = errorOf([&] { loaded = PersistenceService::LoadSet(dir / "x.kvs"); });
    ::setlocale(LC_ALL, "C");
    if (oldLocPath) ::setenv("LOCPATH", savedLocPath.c_str(), 1);
    else ::unsetenv("LOCPATH");
    if (!set) GTEST_SKIP() << locale << " is not available";
    // The load result is judged only now, when other tests can no longer be affected by the
    // changed locale.
    ASSERT_EQ(error, "(no error)");
    const ButtonDto& b = firstButton(loaded);
    EXPECT_EQ(b.DurationMs, 83500.25);
    EXPECT_EQ(b.CueStart, 1.5);
    EXPECT_EQ(b.CueEnd, 2.75E-3);
    EXPECT_EQ(b.Volume, 0.5f);
}

// The outer error carries the readable message and the inner one the path, so a caller can tell a
// missing file from a damaged one.
TEST(ProjectFile, LoadingAMissingFile)
{
    kvtest::TempDir dir;
    try {
        PersistenceService::LoadSet(dir / "missing.kvs");
        FAIL() << "no error";
    } catch (const PersistenceError& e) {
        EXPECT_STREQ(e.what(), "Failed to load set: Set file not found");
        try {
            // Throws the nested cause if there is one. Without it the call simply returns and the
            // next line fails the test.
            std::rethrow_if_nested(e);
            FAIL() << "no cause";
        } catch (const SetFileNotFoundError& cause) {
            EXPECT_EQ(cause.path(), dir / "missing.kvs");
        }
    }
    // A folder at the path is reported as a missing file, not as something that cannot be read.
    EXPECT_EQ(errorOf([&] { PersistenceService::LoadSet(dir.path()); }), "Failed to load set: Set file not found");
}

// A successful save prints exactly one line, which the failure tests below rely on being absent.
TEST(ProjectFile, SavingReportsTheSavedPath)
{
    kvtest::TempDir dir;
    ::testing::internal::CaptureStdout();
    PersistenceService::SaveSet(dir / "a.kvs", SetDto{});
    EXPECT_EQ(::testing::internal::GetCapturedStdout(), "Set saved to: " + (dir / "a.kvs").string() + "\n");
}

// Starts each test with a valid show already on disk and its bytes remembered, so there is
// something to lose. It also serves tests in which the save succeeds.
class FailedSave : public ::testing::Test {
protected:
    void SetUp() override
    {
        path_ = dir_ / "show.kvs";
        PersistenceService::SaveSet(path_, eveningShow());
        // Taken from the file and not from a serialized text, so the comparison is with what was
        // really stored.
        before_ = readFile(path_);
    }
    // The old file is byte for byte as it was and no temporary file is left beside it.
    void ExpectUntouched()
    {
        EXPECT_EQ(readFile(path_), before_);
        // Expects show.kvs to be the sole entry. A test that adds files to the folder must remove
        // them before calling this.
        EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir_.path()), {}), 1);
    }
    kvtest::TempDir dir_;
    std::filesystem::path path_;
    std::string before_;
};

// JSON has no text for NaN or infinity, so such a value must be refused before the old file is
// touched.
TEST_F(FailedSave, NotANumber)
{
    // The element type is spelled out because each lambda has a type of its own. Together they
    // cover a float, a double and the last of the ten gains.
    for (auto spoil : std::initializer_list<std::function<void(ButtonDto&)>>{
             [](ButtonDto& b) { b.Volume = std::numeric_limits<float>::quiet_NaN(); },
             [](ButtonDto& b) { b.CueStart = std::numeric_limits<double>::infinity(); },
             [](ButtonDto& b) { b.EqGains->at(9) = -std::numeric_limits<float>::infinity(); }}) {
        // A fresh show for each round, so exactly one member is bad and the error must be about
        // that one.
        SetDto set = eveningShow();
        spoil(*set.Groups->at(0)->Pages->at(0)->Buttons->at(0));
        ::testing::internal::CaptureStdout();
        const std::string message = errorOf([&] { PersistenceService::SaveSet(path_, set); });
        // The line "Set saved to" must not appear for a save that failed.
        EXPECT_EQ(::testing::internal::GetCapturedStdout(), "");
        EXPECT_TRUE(message.starts_with("Failed to save set: The value of $.Groups[0].Pages[0].Buttons[0]."))
            << message;
        ExpectUntouched();
    }
}

// The folder can be listed and entered but not written, so the save fails at its first step,
// creating the temporary file.
TEST_F(FailedSave, UnwritableFolder)
{
    std::filesystem::permissions(dir_.path(), std::filesystem::perms::owner_read | std::filesystem::perms::owner_exec);
    std::string message;
    {
        // The inner block ends this object's life right after the save, before the permissions are
        // changed back.
        kvtest::WithoutFileAccessOverride asPlainUser;
        message = errorOf([&] { PersistenceService::SaveSet(path_, SetDto{}); });
    }
    // Restored before the checks, so that the folder can be cleaned up whatever they find.
    std::filesystem::permissions(dir_.path(), std::filesystem::perms::owner_all);
    EXPECT_TRUE(message.starts_with("Failed to save set: Cannot create a file in")) << message;
    EXPECT_NE(message.find("Permission denied"), std::string::npos) << message;
    ExpectUntouched();
}

// Renaming over a file on POSIX needs rights on the folder and not on the file, so the rename
// alone would not refuse. The message therefore says "Cannot replace", not "Cannot create".
TEST_F(FailedSave, WriteProtectedFile)
{
    // The folder stays writable: only the file says no.
    std::filesystem::permissions(path_, std::filesystem::perms::owner_read | std::filesystem::perms::group_read
                                            | std::filesystem::perms::others_read);
    std::string message;
    {
        kvtest::WithoutFileAccessOverride asPlainUser;
        message = errorOf([&] { PersistenceService::SaveSet(path_, SetDto{}); });
    }
    // Gives the owner full rights again before the assertions and the cleanup.
    std::filesystem::permissions(path_, std::filesystem::perms::owner_all);
    EXPECT_TRUE(message.starts_with("Failed to save set: Cannot replace")) << message;
    EXPECT_NE(message.find("Permission denied"), std::string::npos) << message;
    ExpectUntouched();
}

// A leftover is removed if it belongs to this show, ends in twelve hex digits and is old. Each of
// the other three files misses one of these conditions.
TEST_F(FailedSave, StaleTemporariesOfTheShowGoOnTheNextSave)
{
    const auto old = std::filesystem::file_time_type::clock::now() - std::chrono::hours(1);
    // Writes a file and, if stale, sets its time back by an hour; otherwise it keeps the current
    // time and looks like a save in progress.
    auto make = [&](const std::string& name, bool stale) {
        writeFile(dir_ / name, "partial");
        if (stale) std::filesystem::last_write_time(dir_ / name, old);
    };
    make(".show.kvs.kvtmp-0123456789ab", true);   // left by a killed save
    make(".show.kvs.kvtmp-ba9876543210", false);  // may be another process's save under way
    make(".other.kvs.kvtmp-0123456789ab", true);  // another show's
    make(".show.kvs.kvtmp-notahexnumber", true);  // not ours
    // Console takes up the "Set saved to" line, so it does not end up in the test output.
    kvtest::Console([&] { PersistenceService::SaveSet(path_, eveningShow()); });
    EXPECT_FALSE(std::filesystem::exists(dir_ / ".show.kvs.kvtmp-0123456789ab"));
    EXPECT_TRUE(std::filesystem::exists(dir_ / ".show.kvs.kvtmp-ba9876543210"));
    EXPECT_TRUE(std::filesystem::exists(dir_ / ".other.kvs.kvtmp-0123456789ab"));
    EXPECT_TRUE(std::filesystem::exists(dir_ / ".show.kvs.kvtmp-notahexnumber"));
}

TEST_F(FailedSave, DiskFullMidWrite)
{
    // A file-size limit makes the write fail part-way, as a full disk would.
    kvtest::FileSizeLimit limit(before_.size() + 100);
    // A show with 48 buttons is far longer than the old file plus 100 bytes, so the limit is met
    // after writing has begun.
    const std::string message = errorOf([&] { PersistenceService::SaveSet(path_, kvtest::fullShow(1, 1, 48)); });
    // "Cannot write" tells this apart from a failure to create the temporary file, and the partial
    // file must be gone afterwards.
    EXPECT_TRUE(message.starts_with("Failed to save set: Cannot write")) << message;
    ExpectUntouched();
}

// Saving does not create missing folders, and unusable paths are refused with fixed messages.
TEST_F(FailedSave, MissingFolderAndEmptyPath)
{
    EXPECT_TRUE(errorOf([&] { PersistenceService::SaveSet(dir_ / "no" / "x.kvs", SetDto{}); })
                    .starts_with("Failed to save set: Cannot create a file in"));
    EXPECT_EQ(errorOf([&] { PersistenceService::SaveSet("", SetDto{}); }), "Failed to save set: The path is empty.");
    // File functions of the C library end a path at the NUL, so without the check this save would
    // land on show.kvs itself.
    const std::string withNul = path_.string() + std::string(1, '\0') + "x";
    EXPECT_EQ(errorOf([&] { PersistenceService::SaveSet(withNul, SetDto{}); }),
              "Failed to save set: The path contains a NUL character.");
    ExpectUntouched();
}

// The name has 254 bytes, within the usual limit of 255. A temporary name in the form seen above
// adds a dot, ".kvtmp-" and twelve digits, 274 in all, so the show's name has to be shortened in
// it.
TEST_F(FailedSave, LongFileNameStillGetsATemporaryFile)
{
    const auto longPath = dir_ / (std::string(250, 'n') + ".kvs");
    PersistenceService::SaveSet(longPath, SetDto{});
    EXPECT_EQ(PersistenceService::LoadSet(longPath), SetDto{});
    // Removed because ExpectUntouched counts the entries; what remains then shows that no
    // temporary file was left either.
    std::filesystem::remove(longPath);
    ExpectUntouched();
}

// The new content arrives in a new file, so the permissions must be carried over, and a link must
// lead to its target instead of being replaced.
TEST_F(FailedSave, ReplacingKeepsPermissionsAndFollowsLinks)
{
    // Read and write for the owner and read for the group: a mode unlikely to arise by default, so
    // finding it again means it was copied.
    std::filesystem::permissions(path_, std::filesystem::perms::owner_read | std::filesystem::perms::owner_write
                                            | std::filesystem::perms::group_read);
    std::filesystem::create_symlink(path_, dir_ / "link.kvs");
    PersistenceService::SaveSet(dir_ / "link.kvs", SetDto{});
    // Still a link after the save, and the next line finds the new, empty show in the file it
    // points to.
    EXPECT_TRUE(std::filesystem::is_symlink(dir_ / "link.kvs"));
    EXPECT_EQ(PersistenceService::LoadSet(path_), SetDto{});
    EXPECT_EQ(std::filesystem::status(path_).permissions(),
              std::filesystem::perms::owner_read | std::filesystem::perms::owner_write | std::filesystem::perms::group_read);
}
