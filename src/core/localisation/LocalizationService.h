#pragma once
// Every interface text by key, in English or Chinese; switches language at run time.
#include <atomic>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace kv {

class LocalizationService {
public:
    using ChangeHandler = std::function<void(const std::string& propertyName)>;

    LocalizationService();
    ~LocalizationService();
    LocalizationService(const LocalizationService&) = delete;
    LocalizationService& operator=(const LocalizationService&) = delete;

    // The process-wide service; created on first use unless one was constructed earlier.
    static LocalizationService& Instance();

    const std::string& CurrentLanguage() const { return currentLanguage_; }
    // Equal value: nothing. Otherwise stores and notifies "CurrentLanguage", "Item", "Item[]" in that order.
    // Only exactly "zh-CN" selects Chinese; any other code reads the English table.
    void SetCurrentLanguage(const std::string& language);

    // Text of the key in the current language, or the key itself when unknown (keys are case-sensitive).
    // Safe to call from any thread.
    std::string Item(std::string_view key) const;
    std::string operator[](std::string_view key) const { return Item(key); }
    // Text of the key in the given language, whatever the current one ("zh-CN" Chinese, else English).
    static std::string ItemIn(std::string_view key, std::string_view language);

    // Handlers run synchronously on the thread that changes the language. Returns an id for Unsubscribe.
    int Subscribe(ChangeHandler handler);
    void Unsubscribe(int id);

    // Number of keys in each table.
    static std::size_t KeyCount();
    // Every key, in the order the tables list them.
    static const std::vector<std::string_view>& Keys();

private:
    void Notify(const std::string& name) const;

    std::string currentLanguage_ = "en";
    std::atomic<bool> chinese_{false};
    std::vector<std::pair<int, ChangeHandler>> handlers_;
    int nextHandlerId_ = 1;
};

// Replaces every "{0}" in a localised composite text with the value.
std::string FormatText(std::string_view text, std::string_view value);

} // namespace kv
