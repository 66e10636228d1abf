/*
 * Keeps a hash for lookup and a list for order in step, and signals a key only after its value is
 * stored, so a directly connected slot can read the new value back.
 */
#include "viewmodels/themes/ThemeResources.h"

#include "viewmodels/themes/ThemeDictionary.h"

namespace kv {

ThemeResources::ThemeResources(QObject* parent) : QObject(parent) {}

void ThemeResources::Set(const QString& key, const ThemeValue& value)
{
    auto it = values_.find(key);
    if (it == values_.end()) {
        values_.insert(key, value);
        // Appended on insertion only, so a replaced key keeps its place.
        order_.append(key);
    } else if (*it == value) {
        return;
    } else {
        *it = value;
    }
    emit valueChanged(key);
}

std::optional<ThemeValue> ThemeResources::Value(const QString& key) const
{
    const auto it = values_.constFind(key);
    if (it == values_.constEnd()) return std::nullopt;
    return *it;
}

void ThemeResources::LoadStartupValues()
{
    const ThemeDictionary startup = ThemeDictionary::Load(StartupValuesAddress());
    for (const auto& [key, value] : startup.Entries()) Set(key, value);
}

} // namespace kv
