#pragma once
// One update check: asks the update address for the newest version and, when that is newer than the
// running program and its download address may be opened, asks the user and opens that address on
// Yes. UI thread only; the request runs in Qt's network stack without blocking. Each redirect is
// checked before it is followed; the whole check has a deadline; a body over the cap ends the
// transfer. Every failure ends the check silently. Owned by the window it was started for:
// destroying it aborts the request and no question follows.
#include "viewmodels/seams/ShellOpener.h"

#include <QObject>
#include <QPointer>
#include <QString>

#include <chrono>
#include <functional>
#include <memory>

class QNetworkAccessManager;
class QNetworkReply;
class QTimer;

namespace kv {

struct UpdateCheckOptions {
    // The setting "UpdateUrl": the maker's update host; empty sends nothing.
    QString UpdateAddress;
    // No data for this long ends the transfer; the whole check, however its answer trickles in,
    // ends at the deadline.
    std::chrono::milliseconds TransferTimeout{15000};
    std::chrono::milliseconds Deadline{30000};
    qint64 MaxBodyBytes = 64 * 1024;
};

class UpdateChecker : public QObject {
    Q_OBJECT

public:
    // Shows the update dialog with the remote version and the release notes; `answer(true)` is Yes.
    using AskFunction = std::function<void(const QString& version, const QString& releaseNotes,
                                           std::function<void(bool yes)> answer)>;

    UpdateChecker(UpdateCheckOptions options, std::shared_ptr<IShellOpener> opener, AskFunction ask,
                  QObject* parent = nullptr);
    ~UpdateChecker() override;

    // Starts the check, not waited for. False when nothing is sent (no or an unsafe address).
    bool CheckForUpdatesAsync();

signals:
    // The check has ended: no update, a failure, or the dialog answered.
    void finished();

private:
    void OnRedirected(const QUrl& url);
    void OnMetaDataChanged();
    void OnReadyRead();
    void OnFinished();
    // Drops the transfer without an answer.
    void Abandon();
    void End();

    UpdateCheckOptions options_;
    std::shared_ptr<IShellOpener> opener_;
    AskFunction ask_;
    QNetworkAccessManager* network_ = nullptr;
    QPointer<QNetworkReply> reply_;
    QTimer* deadline_ = nullptr;
    QByteArray body_;
    bool tooLarge_ = false;
    bool loopback_ = false;
};

} // namespace kv
