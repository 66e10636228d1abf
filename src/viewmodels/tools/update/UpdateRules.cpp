/*
 * Decides whether an update is newer, which addresses the check may use and what the server's
 * answer means. Version texts become four numbers that are compared from left to right. The
 * request address and the download address are judged separately, but both rest on the same
 * loopback test for plain http. The version document is accepted only as a whole, and input that
 * does not fit gives an empty optional or false instead of an exception.
 */
#include "viewmodels/tools/update/UpdateRules.h"

#include "core/localisation/LocalizationService.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonValue>
#include <QList>

#include <limits>

namespace kv {

std::optional<VersionNumber> ParseVersion(QStringView text)
{
    const QList<QStringView> parts = text.split(u'.');
    // The split keeps empty parts: an empty text has one part and is refused here, while "2..1"
    // has three and fails at its empty middle one.
    if (parts.size() < 2 || parts.size() > 4) return std::nullopt;
    VersionNumber version;
    for (qsizetype i = 0; i < parts.size(); ++i) {
        const QStringView part = parts[i];
        if (part.isEmpty()) return std::nullopt;
        long long value = 0;
        for (QChar c : part) {
            if (c < u'0' || c > u'9') return std::nullopt;
            value = value * 10 + (c.unicode() - u'0');
            // Tested after every digit, so the 64-bit value cannot overflow however long the text
            // is.
            if (value > std::numeric_limits<int>::max()) return std::nullopt;
        }
        // Components that were not given keep their -1.
        version.Components[static_cast<std::size_t>(i)] = static_cast<int>(value);
    }
    return version;
}

bool IsNewerVersion(QStringView remote, QStringView current)
{
    const auto r = ParseVersion(remote);
    const auto c = ParseVersion(current);
    // Compares numbers, not text: "2.10" is newer than "2.9". Equal versions give false, and
    // "2.2.0" is newer than "2.2" because 0 is above -1.
    return r && c && *c < *r;
}

bool IsLoopbackHost(const QString& host)
{
    if (host.compare(QLatin1String("localhost"), Qt::CaseInsensitive) == 0) return true;
    if (host == QLatin1String("::1") || host == QLatin1String("0:0:0:0:0:0:0:1")) return true;
    // Four numeric parts are required, so a host name that merely starts with "127.", such as
    // "127.0.0.example", does not pass, and neither does the short form "127.1".
    const QList<QStringView> octets = QStringView(host).split(u'.');
    if (octets.size() != 4) return false;
    for (QStringView octet : octets) {
        bool ok = false;
        const int value = octet.toInt(&ok);
        if (!ok || octet.isEmpty() || value < 0 || value > 255) return false;
    }
    return octets[0] == u"127";
}

bool IsAcceptedUpdateAddress(const QUrl& url)
{
    if (!url.isValid() || url.isRelative() || url.host().isEmpty()) return false;
    const QString scheme = url.scheme().toLower();
    if (scheme == QLatin1String("https")) return true;
    // Plain http is accepted only if the request stays on this machine.
    return scheme == QLatin1String("http") && IsLoopbackHost(url.host());
}

std::optional<QUrl> UpdateRequestUrl(const QString& updateAddress)
{
    // Trailing slashes are removed so that the appended path does not start with a double slash. A
    // setting made only of slashes ends up empty and gives no address.
    QString base = updateAddress.trimmed();
    while (base.endsWith(u'/')) base.chop(1);
    if (base.isEmpty()) return std::nullopt;
    // Strict mode makes a malformed setting invalid instead of having it repaired into some other
    // address.
    const QUrl url(base + QStringLiteral("/api/version"), QUrl::StrictMode);
    if (!IsAcceptedUpdateAddress(url)) return std::nullopt;
    return url;
}

bool IsOpenableDownloadUrl(const QString& url, bool updateAddressIsLoopback)
{
    const QUrl parsed(url, QUrl::StrictMode);
    if (url.isEmpty() || !parsed.isValid() || parsed.isRelative() || parsed.host().isEmpty()) return false;
    const QString scheme = parsed.scheme().toLower();
    // Both ends must be local for http: a remote update server cannot direct the user to a program
    // on a local port, and a local one cannot send them to a remote http address.
    return scheme == QLatin1String("https")
        || (updateAddressIsLoopback && scheme == QLatin1String("http") && IsLoopbackHost(parsed.host()));
}

std::optional<UpdateDocument> ParseUpdateDocument(QByteArrayView body)
{
    QJsonParseError error{};
    const QJsonDocument document = QJsonDocument::fromJson(body.toByteArray(), &error);
    if (error.error != QJsonParseError::NoError || !document.isObject()) return std::nullopt;
    const QJsonObject root = document.object();
    // Tells three cases apart: null gives the default, a string gives itself, and anything else
    // gives no value. A missing member reads as undefined, which is not null, so it does not get
    // the default.
    auto read = [&root](const char* name, const char* whenNull) -> std::optional<QString> {
        const QJsonValue value = root.value(QLatin1String(name));
        if (value.isNull()) return QString::fromLatin1(whenNull);
        if (!value.isString()) return std::nullopt; // missing (undefined) or another kind
        return value.toString();
    };
    const auto version = read("version", "1.0.0");
    const auto url = read("url", "");
    const auto notes = read("releaseNotes", "");
    // One bad member rejects the whole document; members with other names are ignored.
    if (!version || !url || !notes) return std::nullopt;
    return UpdateDocument{*version, *url, *notes};
}

// All four texts are looked up in the language passed in, and the release notes are the argument
// of the message's format.
UpdateDialogTexts UpdateDialogTextsFor(const std::string& language, const QString& releaseNotes)
{
    const auto text = [](const std::string& item) { return QString::fromStdString(item); };
    return {text(LocalizationService::ItemIn("update_dialog_title", language)),
            text(FormatText(LocalizationService::ItemIn("update_dialog_message", language), releaseNotes.toStdString())),
            text(LocalizationService::ItemIn("update_dialog_yes", language)),
            text(LocalizationService::ItemIn("update_dialog_no", language))};
}

} // namespace kv
