#pragma once
// The catalogue of theme keys and the theme dictionaries read from the committed data files.
#include "viewmodels/themes/ThemeValue.h"

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>
#include <stdexcept>
#include <utility>

namespace kv {

class ThemeLoadError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Every theme resource key with its kind, in catalogue order.
class ThemeCatalogue {
public:
    static const ThemeCatalogue& Get();

    const QStringList& Keys() const { return keys_; }
    bool Contains(const QString& key) const { return kinds_.contains(key); }
    // Kind of a catalogued key; throws ThemeLoadError for an unknown one.
    ThemeKind KindOf(const QString& key) const;

    // Reads a catalogue in its tab-separated form (key, kind); throws ThemeLoadError.
    static ThemeCatalogue Parse(const QByteArray& tsv);

private:
    QStringList keys_;
    QHash<QString, ThemeKind> kinds_;
};

// One theme (or the start-up values): keyed entries in file order.
class ThemeDictionary {
public:
    using Entry = std::pair<QString, ThemeValue>;

    // Loads the dictionary at an address: "qrc:/..." for a compiled-in resource, else a file path.
    // Throws ThemeLoadError with a readable message when it is missing or malformed.
    static ThemeDictionary Load(const QString& address);
    static ThemeDictionary Parse(const QByteArray& json);

    const QList<Entry>& Entries() const { return entries_; }
    int Count() const { return int(entries_.size()); }
    const ThemeValue* Find(const QString& key) const;

private:
    QList<Entry> entries_;
};

// Reads the whole resource or file at an address; throws ThemeLoadError.
QByteArray ReadThemeResource(const QString& address);

} // namespace kv
