/*
 * Gives interface texts in English or Chinese by key, from tables parsed once out of embedded
 * data. The service object holds only the chosen language and its subscribers; the tables are
 * shared by all instances and reached through GetTables. Changing the language stores it first and
 * notifies afterwards, so handlers that call Item already get the new texts.
 */
#include "core/localisation/LocalizationService.h"

#include "core/util/Tsv.h"

#include <algorithm>
#include <cstddef>
#include <deque>
#include <unordered_map>

namespace kv {

namespace embedded {
extern const unsigned char LocalizationTexts[];
extern const std::size_t LocalizationTextsSize;
} // namespace embedded

namespace {

std::atomic<LocalizationService*> g_instance{nullptr};

struct Texts {
    std::string_view en;
    std::string_view zh;
};

// Both tables, read once from the compiled-in data file: a header line, then "key<TAB>English<TAB>Chinese"
// per line; "\n" in a text is a line break. The views point into static data or the tables' own copies,
// so they live for the whole process.
struct Tables {
    std::vector<std::string_view> keys;
    std::unordered_map<std::string_view, Texts> texts;
    // A deque because adding at its end leaves existing elements in place. In a growing vector,
    // short strings would move along with their characters and the views handed out would dangle.
    std::deque<std::string> unescaped;

    std::string_view Unescape(std::string_view text)
    {
        if (text.find("\\n") == std::string_view::npos) return text;
        std::string& out = unescaped.emplace_back();
        for (std::size_t i = 0; i < text.size(); ++i) {
            if (text[i] == '\\' && i + 1 < text.size() && text[i + 1] == 'n') {
                out += '\n';
                ++i;
            } else {
                out += text[i];
            }
        }
        return out;
    }

    Tables()
    {
        std::string_view data(reinterpret_cast<const char*>(embedded::LocalizationTexts),
                              embedded::LocalizationTextsSize);
        ForEachTsvRecord(data, [this](std::string_view line) {
            std::size_t t1 = line.find('\t');
            // A line with fewer than two tabs is skipped. For "k<TAB>Hi<TAB>X", t1 is 1 and t2 is
            // 4, so the English text is the 2 characters from position 2; any further tab stays in
            // the Chinese text.
            std::size_t t2 = t1 == std::string_view::npos ? t1 : line.find('\t', t1 + 1);
            if (t2 == std::string_view::npos) return;
            std::string_view key = line.substr(0, t1);
            Texts value{Unescape(line.substr(t1 + 1, t2 - t1 - 1)), Unescape(line.substr(t2 + 1))};
            // A key given twice keeps its later texts and its first place.
            auto [it, inserted] = texts.try_emplace(key, value);
            if (inserted) keys.push_back(key);
            else it->second = value;
        });
    }
};

const Tables& GetTables()
{
    static const Tables tables;
    return tables;
}

} // namespace

LocalizationService::LocalizationService()
{
    LocalizationService* expected = nullptr;
    // The first object constructed becomes the shared instance; later ones leave it in place.
    g_instance.compare_exchange_strong(expected, this);
}

LocalizationService::~LocalizationService()
{
    // Clears the pointer only if it still names this object, so destroying a second instance does
    // not unregister the first.
    LocalizationService* self = this;
    g_instance.compare_exchange_strong(self, nullptr);
}

LocalizationService& LocalizationService::Instance()
{
    if (LocalizationService* existing = g_instance.load()) return *existing;
    // Lives for the whole process, like the tables it reads.
    static LocalizationService* const created = new LocalizationService();
    LocalizationService* expected = nullptr;
    // If another object registered itself in the meantime, the exchange fails and that one is
    // returned.
    g_instance.compare_exchange_strong(expected, created);
    return *g_instance.load();
}

void LocalizationService::SetCurrentLanguage(const std::string& language)
{
    if (language == currentLanguage_) return;
    currentLanguage_ = language;
    // Any language other than "zh-CN" selects English. Item reads this atomic flag, not the
    // string.
    chinese_.store(language == "zh-CN");
    Notify("CurrentLanguage");
    Notify("Item");
    Notify("Item[]");
}

std::string LocalizationService::Item(std::string_view key) const
{
    return ItemIn(key, chinese_.load() ? "zh-CN" : "en");
}

std::string LocalizationService::ItemIn(std::string_view key, std::string_view language)
{
    const Tables& tables = GetTables();
    auto it = tables.texts.find(key);
    // An unknown key is returned as its own text.
    if (it == tables.texts.end()) return std::string(key);
    return std::string(language == "zh-CN" ? it->second.zh : it->second.en);
}

std::size_t LocalizationService::KeyCount() { return GetTables().keys.size(); }

const std::vector<std::string_view>& LocalizationService::Keys() { return GetTables().keys; }

int LocalizationService::Subscribe(ChangeHandler handler)
{
    int id = nextHandlerId_++;
    handlers_.emplace_back(id, std::move(handler));
    return id;
}

void LocalizationService::Unsubscribe(int id)
{
    std::erase_if(handlers_, [id](const auto& h) { return h.first == id; });
}

// Works on a copy, so a handler removed during a round is still called in that round, and one
// added waits for the next.
void LocalizationService::Notify(const std::string& name) const
{
    // A handler may subscribe or unsubscribe while being notified.
    auto copy = handlers_;
    for (auto& [id, h] : copy) h(name);
}

// Replaces every "{0}" in one pass: "{0} of {0}" with "3" gives "3 of 3". Inserted text is not
// scanned again, so a value containing "{0}" stays as it is.
std::string FormatText(std::string_view text, std::string_view value)
{
    std::string out;
    out.reserve(text.size() + value.size());
    for (std::size_t i = 0; i < text.size();) {
        if (text.compare(i, 3, "{0}") == 0) {
            out.append(value);
            i += 3;
        } else {
            out.push_back(text[i++]);
        }
    }
    return out;
}

} // namespace kv
