#pragma once
// Text-keyed dictionary that keeps insertion order and gives stable references to its values.
#include <QString>
#include <QStringList>

#include <memory>
#include <utility>
#include <vector>

namespace kv {

template <class V>
class OrderedDictionary {
public:
    V* Find(const QString& key)
    {
        for (auto& [k, v] : entries_)
            if (k == key) return v.get();
        return nullptr;
    }
    const V* Find(const QString& key) const { return const_cast<OrderedDictionary*>(this)->Find(key); }
    bool Contains(const QString& key) const { return Find(key) != nullptr; }

    // Stores the value under the key, replacing an entry of that key in place.
    V& Set(const QString& key, V value)
    {
        if (V* existing = Find(key)) return *existing = std::move(value);
        entries_.emplace_back(key, std::make_unique<V>(std::move(value)));
        return *entries_.back().second;
    }

    bool Remove(const QString& key)
    {
        for (auto it = entries_.begin(); it != entries_.end(); ++it) {
            if (it->first == key) {
                entries_.erase(it);
                return true;
            }
        }
        return false;
    }

    // Renames an entry in place; false when the old key is missing or the new one is taken.
    bool Rename(const QString& oldKey, const QString& newKey)
    {
        if (oldKey == newKey) return Contains(oldKey);
        if (Contains(newKey)) return false;
        for (auto& entry : entries_) {
            if (entry.first == oldKey) {
                entry.first = newKey;
                return true;
            }
        }
        return false;
    }

    void Clear() { entries_.clear(); }
    int Count() const { return static_cast<int>(entries_.size()); }

    QStringList Keys() const
    {
        QStringList keys;
        for (const auto& entry : entries_) keys.append(entry.first);
        return keys;
    }

    // Entries in insertion order: pairs of key and owned value.
    const std::vector<std::pair<QString, std::unique_ptr<V>>>& Entries() const { return entries_; }

private:
    std::vector<std::pair<QString, std::unique_ptr<V>>> entries_;
};

} // namespace kv
