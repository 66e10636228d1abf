#pragma once
// Support for theme tests: reading values of the application resources in their #AARRGGBB form.
#include "viewmodels/themes/ThemeResources.h"

#include <QString>
#include <string>

namespace kvtest {

// "#AARRGGBB" of a colour or brush key, "<none>" when the key has no value, "<kind>" for other kinds.
inline std::string ColorOf(const kv::ThemeResources& resources, const char* key)
{
    const auto v = resources.Value(QString::fromLatin1(key));
    if (!v) return "<none>";
    if (v->Kind != kv::ThemeKind::SolidColorBrush && v->Kind != kv::ThemeKind::Color)
        return "<" + kv::ThemeKindName(v->Kind).toStdString() + ">";
    return kv::FormatArgb(v->Color).toStdString();
}

// The flag of a bool key; false also when it has no value.
inline bool FlagOf(const kv::ThemeResources& resources, const char* key)
{
    const auto v = resources.Value(QString::fromLatin1(key));
    return v && v->Kind == kv::ThemeKind::Bool && v->Flag;
}

inline std::string TextOf(const kv::ThemeResources& resources, const char* key)
{
    const auto v = resources.Value(QString::fromLatin1(key));
    return v ? v->Text.toStdString() : "<none>";
}

} // namespace kvtest
