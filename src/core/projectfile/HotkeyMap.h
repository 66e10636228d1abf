#pragma once
// Global hotkey map: action identifier -> key-combination text, kept in the order entries were
// first added. Names compare exactly; a value may be absent.
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

namespace kv {

class HotkeyMap {
public:
    using Entry = std::pair<std::string, std::optional<std::string>>;

    // Replaces the value of an existing name in place, or appends a new entry.
    void Set(std::string name, std::optional<std::string> value)
    {
        if (auto* existing = findEntry(name)) {
            existing->second = std::move(value);
            return;
        }
        positions_.emplace(name, entries_.size());
        entries_.emplace_back(std::move(name), std::move(value));
    }

    bool Contains(std::string_view name) const { return findEntry(name) != nullptr; }

    // The entry's value, or nullptr when there is no entry of that name.
    const std::optional<std::string>* Find(std::string_view name) const
    {
        const Entry* e = findEntry(name);
        return e ? &e->second : nullptr;
    }

    const std::vector<Entry>& Entries() const { return entries_; }
    std::size_t size() const { return entries_.size(); }
    bool empty() const { return entries_.empty(); }
    auto begin() const { return entries_.begin(); }
    auto end() const { return entries_.end(); }

    friend bool operator==(const HotkeyMap& a, const HotkeyMap& b) { return a.entries_ == b.entries_; }

private:
    const Entry* findEntry(std::string_view name) const
    {
        // By name through an index, so that reading a map of n entries takes time linear in n.
        auto it = positions_.find(std::string(name));
        return it == positions_.end() ? nullptr : &entries_[it->second];
    }
    Entry* findEntry(std::string_view name)
    {
        return const_cast<Entry*>(std::as_const(*this).findEntry(name));
    }

    std::vector<Entry> entries_;
    std::unordered_map<std::string, std::size_t> positions_;
};

} // namespace kv
