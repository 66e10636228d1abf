/*
 * Reads theme data into typed values and rejects malformed input with a ThemeLoadError. The bytes
 * come from a resource or from disk; a catalogue, parsed once on first use, gives the kind of each
 * key and so decides which converter reads its JSON value. One bad entry fails the whole load, so
 * a dictionary is returned complete or not at all. The converters check the JSON type themselves,
 * because Qt's conversions answer a mismatch with a default value instead of an error.
 */
#include "viewmodels/themes/ThemeDictionary.h"

#include "core/util/RegularFile.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QUrl>

#include <exception>

namespace kv {

namespace {

// Being noreturn lets callers dereference an optional right after the check, and lets ValueOf end
// without a return.
[[noreturn]] void Fail(const QString& message) { throw ThemeLoadError(message.toStdString()); }

quint32 ColorOf(const QJsonValue& v, const QString& key)
{
    // A value that is not a string takes the same path as unreadable text, so both give one
    // message.
    const auto argb = v.isString() ? ParseArgb(v.toString()) : std::nullopt;
    if (!argb) Fail(QStringLiteral("%1: not a colour").arg(key));
    return *argb;
}

double NumberOf(const QJsonValue& v, const QString& key)
{
    if (!v.isDouble()) Fail(QStringLiteral("%1: not a number").arg(key));
    return v.toDouble();
}

void PointOf(const QJsonValue& v, const QString& key, double& x, double& y)
{
    // Converting before the check is harmless: toArray gives an empty array for any other type,
    // and the next line rejects it.
    const QJsonArray a = v.toArray();
    if (!v.isArray() || a.size() != 2) Fail(QStringLiteral("%1: a point needs two numbers").arg(key));
    x = NumberOf(a[0], key);
    y = NumberOf(a[1], key);
}

ThemeGradient GradientOf(const QJsonValue& v, const QString& key)
{
    if (!v.isObject()) Fail(QStringLiteral("%1: not a gradient").arg(key));
    const QJsonObject o = v.toObject();
    ThemeGradient g;
    PointOf(o.value(QLatin1String("start")), key, g.StartX, g.StartY);
    PointOf(o.value(QLatin1String("end")), key, g.EndX, g.EndY);
    const QJsonValue absolute = o.value(QLatin1String("absolute"));
    // The flag is optional and a missing one keeps the default of ThemeGradient. An explicit null
    // is not undefined, so it fails as a wrong type.
    if (!absolute.isUndefined()) {
        if (!absolute.isBool()) Fail(QStringLiteral("%1: \"absolute\" is not a flag").arg(key));
        g.IsAbsolute = absolute.toBool();
    }
    const QJsonValue stops = o.value(QLatin1String("stops"));
    if (!stops.isArray() || stops.toArray().isEmpty()) Fail(QStringLiteral("%1: a gradient needs stops").arg(key));
    for (const QJsonValue& s : stops.toArray()) {
        const QJsonArray pair = s.toArray();
        if (!s.isArray() || pair.size() != 2) Fail(QStringLiteral("%1: a stop is an offset and a colour").arg(key));
        g.Stops.append({NumberOf(pair[0], key), ColorOf(pair[1], key)});
    }
    return g;
}

ThemeValue ValueOf(ThemeKind kind, const QJsonValue& v, const QString& key)
{
    // There is no default case, so compilers can warn when a new kind is left out; the Fail after
    // the switch catches a value outside the enumeration.
    switch (kind) {
    case ThemeKind::SolidColorBrush: return ThemeValue::FromBrush(ColorOf(v, key));
    case ThemeKind::Color: return ThemeValue::FromColor(ColorOf(v, key));
    case ThemeKind::Double: return ThemeValue::FromDouble(NumberOf(v, key));
    case ThemeKind::Bool:
        if (!v.isBool()) Fail(QStringLiteral("%1: not a flag").arg(key));
        return ThemeValue::FromBool(v.toBool());
    case ThemeKind::String:
        if (!v.isString()) Fail(QStringLiteral("%1: not a text").arg(key));
        return ThemeValue::FromString(v.toString());
    case ThemeKind::LinearGradientBrush: return ThemeValue::FromGradient(GradientOf(v, key));
    case ThemeKind::BoxShadows: {
        const auto shadows = v.isString() ? ParseBoxShadows(v.toString()) : std::nullopt;
        if (!shadows) Fail(QStringLiteral("%1: not a box-shadow list").arg(key));
        // The value keeps the source text beside the parsed list.
        return ThemeValue::FromBoxShadows(v.toString(), *shadows);
    }
    }
    Fail(QStringLiteral("%1: unknown kind").arg(key));
}

} // namespace

QByteArray ReadThemeResource(const QString& address)
{
    QString path = address;
    // Qt's file classes know resources by a leading colon, so "qrc:/Themes/x" becomes
    // ":/Themes/x"; an address already in that form passes unchanged.
    if (address.startsWith(QLatin1String("qrc:"))) path = QLatin1Char(':') + address.mid(4);
    else if (address.startsWith(QLatin1String("file:"))) path = QUrl(address).toLocalFile();
    if (!path.startsWith(QLatin1Char(':'))) {
        // A theme on disk: a regular file of a theme's size, never a FIFO or a device.
        constexpr std::size_t kMaxThemeBytes = 4 * 1024 * 1024;
        try {
            const std::string bytes = ReadRegularFile(path.toStdString(), kMaxThemeBytes);
            return QByteArray(bytes.data(), static_cast<qsizetype>(bytes.size()));
        } catch (const std::exception& e) {
            // Whatever the reader throws is turned into a ThemeLoadError, so callers have one type
            // to catch, and the message keeps the address as it was given.
            Fail(QStringLiteral("No resource found at %1: %2").arg(address, QString::fromStdString(e.what())));
        }
    }
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) Fail(QStringLiteral("No resource found at %1").arg(address));
    return file.readAll();
}

const ThemeCatalogue& ThemeCatalogue::Get()
{
    // A function-local static is initialised once, even with several threads. If parsing throws,
    // it stays uninitialised and the next call tries again.
    static const ThemeCatalogue catalogue = Parse(ReadThemeResource(QStringLiteral("qrc:/Themes/ThemeKeys.tsv")));
    return catalogue;
}

ThemeKind ThemeCatalogue::KindOf(const QString& key) const
{
    const auto it = kinds_.constFind(key);
    if (it == kinds_.constEnd()) Fail(QStringLiteral("Unknown theme key %1").arg(key));
    return *it;
}

ThemeCatalogue ThemeCatalogue::Parse(const QByteArray& tsv)
{
    ThemeCatalogue c;
    for (const QByteArray& raw : tsv.split('\n')) {
        // Trimming also removes the carriage return of a CRLF line, which would otherwise end up
        // in the kind name.
        const QByteArray line = raw.trimmed();
        if (line.isEmpty() || line.startsWith('#')) continue;
        const QList<QByteArray> fields = line.split('\t');
        const QString key = QString::fromUtf8(fields.value(0));
        // value() gives an empty array for a missing field, so a short line can be read before the
        // field count is checked.
        const auto kind = ThemeKindFromName(QString::fromUtf8(fields.value(1)));
        if (fields.size() != 2 || key.isEmpty() || !kind) Fail(QStringLiteral("Bad catalogue line: %1").arg(QString::fromUtf8(line)));
        // Refusing duplicates keeps the ordered key list and the hash in step, one entry each per
        // key.
        if (c.kinds_.contains(key)) Fail(QStringLiteral("Theme key %1 listed twice").arg(key));
        c.keys_.append(key);
        c.kinds_.insert(key, *kind);
    }
    return c;
}

ThemeDictionary ThemeDictionary::Load(const QString& address) { return Parse(ReadThemeResource(address)); }

ThemeDictionary ThemeDictionary::Parse(const QByteArray& json)
{
    QJsonParseError error{};
    const QJsonDocument doc = QJsonDocument::fromJson(json, &error);
    if (error.error != QJsonParseError::NoError) Fail(error.errorString());
    if (!doc.isObject()) Fail(QStringLiteral("A theme dictionary is a JSON object"));
    const QJsonObject object = doc.object();
    const ThemeCatalogue& catalogue = ThemeCatalogue::Get();
    ThemeDictionary d;
    // QJsonObject sorts its keys; the order of a dictionary's entries does not matter to lookups.
    for (auto it = object.begin(); it != object.end(); ++it) {
        const QString key = it.key();
        // The catalogue decides the kind, not the JSON: text under a key of kind Double is an
        // error, and an uncatalogued key makes KindOf throw.
        d.entries_.append({key, ValueOf(catalogue.KindOf(key), it.value(), key)});
    }
    return d;
}

const ThemeValue* ThemeDictionary::Find(const QString& key) const
{
    // A linear search; the pointer refers into this dictionary's own list and must not outlive it,
    // and null means the theme has no such key.
    for (const auto& [k, v] : entries_)
        if (k == key) return &v;
    return nullptr;
}

} // namespace kv
