/*
 * Checks how a HotkeyMap is written to JSON and read back. The map keeps entries in the order
 * their names first appeared, and a later value for a name replaces the earlier one without moving
 * it. A name can also be present with no hotkey, which is stored as null.
 */
#include "core/projectfile/HotkeysSerializationContext.h"
#include "core/projectfile/JsonError.h"

#include <gtest/gtest.h>

using kv::HotkeyMap;
using kv::HotkeysSerializationContext;

TEST(HotkeyMap, WrittenCompactInEntryOrder)
{
    HotkeyMap map;
    map.Set("StopAll", "Escape");
    map.Set("PlayPause", "Space");
    map.Set("Reload", "Ctrl+R");
    map.Set("Unbound", std::nullopt);
    map.Set("StopAll", "Shift+Escape"); // replaced in place
    const std::string text = HotkeysSerializationContext::Serialize(map);
    // The plus sign is written as an escape, and reading the text back must restore it.
    EXPECT_EQ(text, R"({"StopAll":"Shift\u002BEscape","PlayPause":"Space","Reload":"Ctrl\u002BR","Unbound":null})");
    EXPECT_EQ(HotkeysSerializationContext::Deserialize(text), map);
    EXPECT_EQ(HotkeysSerializationContext::Serialize(HotkeyMap{}), "{}");
}

TEST(HotkeyMap, Reading)
{
    const auto map = HotkeysSerializationContext::Deserialize(
        " {\"a\":\"1\", \"A\":\"2\", \"b\":null, \"a\":\"3\", \"c\":\"\\u5F00\"} ");
    ASSERT_TRUE(map);
    // Five members make four entries, as the second "a" merges into the first while "A" stays
    // separate.
    ASSERT_EQ(map->size(), 4u);
    EXPECT_EQ(map->Entries()[0], (HotkeyMap::Entry{"a", "3"})); // later value, first position
    EXPECT_EQ(*map->Find("A"), "2");                             // names keep their case
    // Find returns a pointer to an optional: a null pointer means the name is absent, an empty
    // optional means it has no hotkey.
    EXPECT_EQ(*map->Find("b"), std::nullopt);
    EXPECT_EQ(*map->Find("c"), "开");
    EXPECT_EQ(map->Find("d"), nullptr);

    // A JSON null is accepted and yields no map, whereas malformed text and values that are
    // neither string nor null throw.
    EXPECT_EQ(HotkeysSerializationContext::Deserialize("null"), std::nullopt);
    for (const char* bad : {"{", "", "[]", "\"x\"", R"({"a":1})", R"({"a":["b"]})", R"({"a":"b",})",
                            "{\"a\":\"b\" /* c */}", R"({"a":"b"} x)"}) {
        EXPECT_THROW(HotkeysSerializationContext::Deserialize(bad), kv::JsonError) << bad;
    }
}

TEST(HotkeyMap, ALargeMapReadsInOnePass)
{
    // Each name was once looked up among all earlier ones: 100,000 members took seconds.
    constexpr int kCount = 100000;
    std::string text = "{";
    for (int i = 0; i < kCount; ++i) text += (i ? ",\"a" : "\"a") + std::to_string(i) + "\":\"F1\"";
    text += R"(,"a7":"F2"})"; // a repeated name keeps its place and takes the later value
    const auto map = HotkeysSerializationContext::Deserialize(text);
    ASSERT_TRUE(map);
    // 100,001 members were written, but the repeated "a7" adds no entry, so index 7 still holds
    // it.
    ASSERT_EQ(map->size(), static_cast<std::size_t>(kCount));
    EXPECT_EQ(map->Entries()[7].first, "a7");
    EXPECT_EQ(*map->Entries()[7].second, "F2");
    EXPECT_EQ(map->Find("a99999")->value(), "F1");
}
