#include "core/localisation/LocalizationService.h"

#include <algorithm>

namespace kv {

namespace {
LocalizationService* g_instance = nullptr;
}

LocalizationService::LocalizationService()
{
    if (!g_instance) g_instance = this;
}

LocalizationService& LocalizationService::Instance()
{
    if (!g_instance) {
        // Lives for the whole process, like the tables it reads.
        static LocalizationService* created = new LocalizationService();
        (void)created;
    }
    return *g_instance;
}

void LocalizationService::SetCurrentLanguage(const std::string& language)
{
    if (language == currentLanguage_) return;
    currentLanguage_ = language;
    Notify("CurrentLanguage");
    Notify("Item");
    Notify("Item[]");
}

std::string LocalizationService::Item(std::string_view key) const
{
    // Tables are filled in by the texts data; until then every key shows as itself.
    return std::string(key);
}

std::size_t LocalizationService::KeyCount() { return 0; }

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

void LocalizationService::Notify(const std::string& name) const
{
    auto copy = handlers_;
    for (auto& [id, h] : copy) h(name);
}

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
