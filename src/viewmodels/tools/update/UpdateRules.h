#pragma once
// Rules of the update check: version numbers and their order, which update addresses are asked,
// which download addresses may be opened, the version document and the dialog's texts. Pure functions.
#include <QByteArrayView>
#include <QString>
#include <QStringView>
#include <QUrl>

#include <array>
#include <compare>
#include <optional>
#include <string>

namespace kv {

// Two to four dot-separated non-negative 32-bit integers: major, minor, and optionally build and
// revision. A component that is not given counts lower than any given one ("2.2" < "2.2.0").
struct VersionNumber {
    std::array<int, 4> Components{-1, -1, -1, -1};

    friend auto operator<=>(const VersionNumber&, const VersionNumber&) = default;
};

// Digits only: no sign, blank, prefix ("v2.3") or suffix ("2.3-beta"); none above 2147483647.
std::optional<VersionNumber> ParseVersion(QStringView text);

// Whether the version text names a newer version than `current`; false when either does not parse.
bool IsNewerVersion(QStringView remote, QStringView current);

// "localhost", 127.0.0.0/8 and ::1.
bool IsLoopbackHost(const QString& host);

// The address the check asks: the setting with "/api/version" appended. None (nothing is sent) for an
// empty setting, one that is not an absolute URL with a host, http to anything but a loopback host,
// and every other scheme.
std::optional<QUrl> UpdateRequestUrl(const QString& updateAddress);

// Whether an address the check has reached (after redirects) still satisfies the rule above.
bool IsAcceptedUpdateAddress(const QUrl& url);

// Whether the download address of an answer may be opened: an absolute https URL with a host; http
// too when both it and the update address are on a loopback host. A "file:" URL or a custom scheme
// could run a program.
bool IsOpenableDownloadUrl(const QString& url, bool updateAddressIsLoopback);

// The members of the version document; a null member reads as its default ("1.0.0", "", "").
struct UpdateDocument {
    QString Version;
    QString Url;
    QString ReleaseNotes;
};

// None for a body that is not JSON, a root that is not an object, and a missing or non-string member.
std::optional<UpdateDocument> ParseUpdateDocument(QByteArrayView body);

struct UpdateDialogTexts {
    QString Title;
    QString Message;
    QString Yes;
    QString No;
};

// Chinese exactly when the interface language is "zh-CN".
UpdateDialogTexts UpdateDialogTextsFor(const std::string& language, const QString& releaseNotes);

} // namespace kv
