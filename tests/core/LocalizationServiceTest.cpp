/*
 * Checks the table of English and Chinese interface texts and the service that serves them. A
 * lookup that finds no key returns the key itself, so several tests detect a missing text by
 * comparing the two. The tests cover the table as a whole, exact wording for a sample of keys, and
 * a scan of the program's sources for keys used by name. The rest cover language selection, change
 * notifications, the shared instance and placeholder filling.
 */
#include "core/localisation/LocalizationService.h"

#include <gtest/gtest.h>

#include <cctype>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <vector>

namespace {

// Builds a new service for each lookup, so no language setting carries over from one check to the
// next.
std::string Text(std::string_view key, const std::string& language)
{
    kv::LocalizationService loc;
    loc.SetCurrentLanguage(language);
    return loc.Item(key);
}

TEST(Localization, TablesHoldEveryKeyOnceWithTextsInBothLanguages)
{
    const auto& keys = kv::LocalizationService::Keys();
    // Adding or removing a key means changing this count here and in the two checks below.
    EXPECT_EQ(kv::LocalizationService::KeyCount(), 467u);
    ASSERT_EQ(keys.size(), 467u);
    // A set drops duplicates, so a smaller size means that some key is listed twice.
    EXPECT_EQ(std::set<std::string_view>(keys.begin(), keys.end()).size(), 467u);

    // The first service is left at its default language, which is English.
    kv::LocalizationService en, zh;
    zh.SetCurrentLanguage("zh-CN");
    for (std::string_view key : keys) {
        SCOPED_TRACE(std::string(key));
        // Keys use lower-case letters, digits and underscores only. The source scan further down
        // recognises the same characters, so a key outside them would go unnoticed there.
        EXPECT_EQ(key.find_first_not_of("abcdefghijklmnopqrstuvwxyz0123456789_"), std::string_view::npos);
        std::string e = en.Item(key), z = zh.Item(key);
        EXPECT_FALSE(e.empty());
        EXPECT_FALSE(z.empty());
        // A text equal to its key would look the same as a failed lookup.
        EXPECT_NE(e, key);
        EXPECT_NE(z, key);
    }
}

TEST(Localization, TheTextsWithAPlaceholderHoldItInBothLanguages)
{
    kv::LocalizationService en, zh;
    zh.SetCurrentLanguage("zh-CN");
    std::vector<std::string_view> withPlaceholder;
    for (std::string_view key : kv::LocalizationService::Keys()) {
        bool inEnglish = en.Item(key).find("{0}") != std::string::npos;
        // A placeholder present in one language only would drop the inserted name or number in the
        // other.
        EXPECT_EQ(inEnglish, zh.Item(key).find("{0}") != std::string::npos) << key;
        if (inEnglish) withPlaceholder.push_back(key);
    }
    // Compared in table order, so a new text with a placeholder has to be added here at the
    // matching place.
    EXPECT_EQ(withPlaceholder,
              (std::vector<std::string_view>{"label_now_playing", "label_now_playing_fade_in", "page_delete_confirm",
                                             "hotkey_conflict", "hotkey_cell_conflict", "status_cue_ready",
                                             "status_playing_keeps_file", "status_added_library", "status_refreshing_lib",
                                             "status_refreshed_lib",
                                             "status_removed_lib", "status_verification_complete",
                                             "status_unusable_names", "welcome_dialog_delete_confirm",
                                             "page_name_numbered", "label_cued", "label_scheduled", "update_dialog_message",
                                             "search_status_batch_added", "search_status_batch_left_out",
                                             "search_status_cued", "search_status_settings_for",
                                             "search_status_waveform_for", "search_status_insert_unusable",
                                             "search_status_inserted"}));
}

// Every key the windows (Loc.Item["key"]) and the code (Item("key"), Text("key"), ItemIn("key", ...)) look up
// by name is in the table, so none of them shows its key instead of a text in either language.
TEST(Localization, EveryKeyLookedUpByNameInTheWindowsAndTheCodeIsInTheTable)
{
    const std::set<std::string_view> known(kv::LocalizationService::Keys().begin(), kv::LocalizationService::Keys().end());
    // The calls that take a key by name; a plain "Item(" must not be the tail of another name.
    const std::pair<std::string_view, bool> calls[] = {{"Loc.Item[\"", false}, {"Item(\"", true}, {"Text(\"", true},
                                                       {"ItemIn(\"", true}, {"Bilingual(\"", false},
                                                       {"NoticeText(\"", false}, {"SyncText(\"", false},
                                                       {"Report(\"", false}};
    // The cast matters because passing a negative char to isalnum is undefined, and bytes of UTF-8
    // text can be negative.
    const auto isWord = [](char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_'; };
    const auto isKey = [](char c) { return (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_'; };
    std::size_t found = 0;
    for (const char* folder : {"qml", "src"}) {
        // The path comes from the build, so the test reads the source tree itself and needs it
        // present at run time.
        for (const auto& entry : std::filesystem::recursive_directory_iterator(std::filesystem::path(KV_SOURCE_DIR) / folder)) {
            const auto ext = entry.path().extension();
            if (ext != ".qml" && ext != ".cpp" && ext != ".h") continue;
            std::ifstream in(entry.path(), std::ios::binary);
            const std::string text(std::istreambuf_iterator<char>(in), {});
            for (const auto& [call, wordStart] : calls) {
                // The search resumes one character after each match, so several calls on one line
                // are all seen.
                for (std::size_t at = text.find(call); at != std::string::npos; at = text.find(call, at + 1)) {
                    if (wordStart && at > 0 && isWord(text[at - 1])) continue;
                    const std::size_t begin = at + call.size();
                    std::size_t end = begin;
                    while (end < text.size() && isKey(text[end])) ++end;
                    // Skips literals that are not plain keys: empty ones, ones cut off by the end
                    // of the file, and ones with other characters before the closing quote.
                    if (end == begin || end >= text.size() || text[end] != '"') continue;
                    ++found;
                    const std::string key = text.substr(begin, end - begin);
                    EXPECT_TRUE(known.count(key)) << key << " in " << entry.path().filename();
                }
            }
        }
    }
    // Guards the scan itself: if the calls were renamed, it would match nothing and every check
    // above would pass unnoticed.
    EXPECT_GT(found, 300u) << "the lookups are no longer recognised";
}

// A key with its full expected text in each language.
struct Sample {
    const char* key;
    const char* en;
    const char* zh;
};

// Characters that look alike are written as escapes: U+2026 ellipsis, U+2228 "∨", U+2016 "‖", U+25B6 "▶",
// U+FF1A full-width colon.
const Sample kSamples[] = {
    {"menu_file", "File", "文件"},
    {"menu_new_set", "New...", "新建\u2026"},
    {"menu_chinese", "中文", "中文"},
    {"label_customize", "Customize \u2228", "自定义 \u2228"},
    {"label_broadcast_device", "Broadcast Device:", "广播设备\uFF1A"},
    {"label_time", "Time:", "时间:"},
    {"about_built_on", "Built on: Qt Quick & FFmpeg / PortAudio", "技术栈: Qt Quick 与 FFmpeg / PortAudio"},
    {"status_paused", "\u2016 Paused", "\u2016 已暂停"},
    {"status_resumed", "\u25B6 Resumed", "\u25B6 已恢复"},
    {"group_note_placeholder", "Remarks / Notes", "输入备注信息/播控记录..."},
    {"hotkey_window_title", "Global Shortcut Manager", "全局功能快捷键映射"},
    {"status_verification_complete", "Verification complete. {0} missing file(s) found.", "验证完成。发现 {0} 个文件缺失。"},
    {"lib_manager_index", "#", "#"},
    {"welcome_dialog_delete_confirm", "Are you sure you want to handle project \"{0}\"?", "确定要如何处理项目 \"{0}\"\uFF1F"},
    {"welcome_backup_suffix", "_backup", "_备份"},
    {"editor_total_time", "Total Time", "总时间"},
    {"audio_restart_warning", "Note: Changing the broadcast device will restart the audio engine.",
     "注意\uFF1A更改播放设备后将自动重新初始化音频引擎。"},
    {"editor_cue_start", "Cue Start (seconds):", "预备起点\uFF08秒\uFF09\uFF1A"},
    {"eq_label_output_gain", "Output Gain:", "输出增益 (Gain):"},
    {"eq_close", "Close", "关闭"},
    // "\n" in the table is a line break.
    {"notice_save_success_message", "Project successfully saved to:\n", "项目已成功保存至\uFF1A\n"},
    {"settings_not_saved_message", "The settings database refused a write: %1\nSettings and library changes may not be kept.",
     "设置数据库拒绝写入\uFF1A%1\n设置和音频库的更改可能无法保存。"},
};

TEST(Localization, TextsAreCarriedOverExactly)
{
    for (const Sample& s : kSamples) {
        SCOPED_TRACE(s.key);
        // Both routes must agree: a service switched to the language, and ItemIn, which takes the
        // language as an argument and needs no service object.
        EXPECT_EQ(Text(s.key, "en"), s.en);
        EXPECT_EQ(Text(s.key, "zh-CN"), s.zh);
        EXPECT_EQ(kv::LocalizationService::ItemIn(s.key, "en"), s.en);
        EXPECT_EQ(kv::LocalizationService::ItemIn(s.key, "zh-CN"), s.zh);
    }
}

// Lookup is case-sensitive and does not trim, so "menu_file " with its trailing space is unknown
// although "menu_file" exists.
TEST(Localization, UnknownAndWrongCaseKeysShowAsThemselves)
{
    for (const char* language : {"en", "zh-CN"})
        for (const char* key : {"no_such_key", "MENU_FILE", "Menu_file", "menu_file ", ""}) {
            SCOPED_TRACE(std::string(language) + " [" + key + "]");
            EXPECT_EQ(Text(key, language), key);
        }
}

TEST(Localization, OnlyExactlyZhCnSelectsChinese)
{
    const std::pair<const char*, const char*> cases[] = {
        {"en", "File"}, {"zh-CN", "文件"}, {"zh-cn", "File"}, {"ZH-CN", "File"}, {"zh", "File"}, {"fr", "File"}, {"", "File"},
    };
    for (auto [language, expected] : cases) {
        kv::LocalizationService loc;
        loc.SetCurrentLanguage(language);
        // The language is kept as given even when it selects no table of its own: after "fr" the
        // service reports "fr" and shows English.
        EXPECT_EQ(loc.CurrentLanguage(), language);
        EXPECT_EQ(loc["menu_file"], expected) << language;
    }
}

// One change raises three notifications, for the language, the item and the indexer. The new
// language must be in place before the first of them, because handlers look texts up while being
// called; otherwise the first entry would read "File".
TEST(Localization, LanguageChangeNotifiesThreeTimesInOrderAndEqualValueNotAtAll)
{
    kv::LocalizationService loc;
    EXPECT_EQ(loc.CurrentLanguage(), "en");
    std::vector<std::string> names;
    int id = loc.Subscribe([&](const std::string& name) {
        // Bound texts read themselves again while being notified.
        names.push_back(name + "=" + loc.Item("menu_file"));
    });

    // English is already the current language, so setting it changes nothing and notifies no one.
    loc.SetCurrentLanguage("en");
    EXPECT_TRUE(names.empty());

    loc.SetCurrentLanguage("zh-CN");
    EXPECT_EQ(names, (std::vector<std::string>{"CurrentLanguage=文件", "Item=文件", "Item[]=文件"}));

    names.clear();
    loc.SetCurrentLanguage("zh-CN");
    EXPECT_TRUE(names.empty());

    // Switching back to English is a real change, so the silence afterwards comes from
    // unsubscribing alone.
    loc.Unsubscribe(id);
    loc.SetCurrentLanguage("en");
    EXPECT_TRUE(names.empty());
}

TEST(Localization, InstanceIsOneServiceThatLaterServicesDoNotReplace)
{
    kv::LocalizationService& first = kv::LocalizationService::Instance();
    EXPECT_EQ(&kv::LocalizationService::Instance(), &first);
    {
        // An ordinary service may exist beside the shared one, and neither creating nor destroying
        // it changes what Instance returns.
        kv::LocalizationService later;
        EXPECT_NE(&later, &first);
        EXPECT_EQ(&kv::LocalizationService::Instance(), &first);
    }
    EXPECT_EQ(&kv::LocalizationService::Instance(), &first);
}

TEST(Localization, FormatFillsEveryPlaceholder)
{
    kv::LocalizationService loc;
    EXPECT_EQ(kv::FormatText(loc.Item("status_cue_ready"), "Intro 1"), "Cue Ready: Intro 1");
    loc.SetCurrentLanguage("zh-CN");
    EXPECT_EQ(kv::FormatText(loc.Item("welcome_dialog_delete_confirm"), "演出"), "确定要如何处理项目 \"演出\"\uFF1F");
    // The inserted value looks like a placeholder itself and must stay in the result as plain
    // text.
    EXPECT_EQ(kv::FormatText("{0}-{0}", "{0}"), "{0}-{0}");
    EXPECT_EQ(kv::FormatText("no placeholder", "x"), "no placeholder");
}

} // namespace
