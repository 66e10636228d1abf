/*
 * Fetches the update document, compares its version with the running program and asks the user
 * whether to open the download address. One request runs at a time: reply_ marks it, and the
 * reply's signals, the size cap and the deadline lead either to OnFinished or to Abandon. A failed
 * check asks nothing and just emits finished, as does one that finds nothing newer.
 */
#include "app/UpdateChecker.h"

#include "core/util/Version.h"
#include "viewmodels/tools/update/UpdateRules.h"

#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QTimer>

namespace kv {

UpdateChecker::UpdateChecker(UpdateCheckOptions options, std::shared_ptr<IShellOpener> opener, AskFunction ask,
                             QObject* parent)
    : QObject(parent), options_(std::move(options)), opener_(std::move(opener)), ask_(std::move(ask))
{
}

UpdateChecker::~UpdateChecker()
{
    // Disconnected first, because abort emits finished and would call back into an object being
    // destroyed.
    if (reply_) {
        reply_->disconnect(this);
        reply_->abort();
    }
}

bool UpdateChecker::CheckForUpdatesAsync()
{
    const std::optional<QUrl> url = UpdateRequestUrl(options_.UpdateAddress);
    // False means no check was started, so no finished signal will follow from this call.
    if (!url || reply_) return false;
    // An accepted http address is a loopback one, so the scheme alone tells which rules the later
    // address checks apply.
    loopback_ = url->scheme().compare(QLatin1String("http"), Qt::CaseInsensitive) == 0;
    if (!network_) network_ = new QNetworkAccessManager(this);
    QNetworkRequest request(*url);
    // Each redirect waits for OnRedirected to pass it; TLS errors are never ignored.
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::UserVerifiedRedirectPolicy);
    request.setTransferTimeout(static_cast<int>(options_.TransferTimeout.count()));
    reply_ = network_->get(request);
    // The network stack stops reading from the server once this much waits unread: an endless body
    // costs no more than the cap.
    reply_->setReadBufferSize(options_.MaxBodyBytes + 1);
    connect(reply_, &QNetworkReply::redirected, this, &UpdateChecker::OnRedirected);
    connect(reply_, &QNetworkReply::metaDataChanged, this, &UpdateChecker::OnMetaDataChanged);
    connect(reply_, &QNetworkReply::readyRead, this, &UpdateChecker::OnReadyRead);
    connect(reply_, &QNetworkReply::finished, this, &UpdateChecker::OnFinished);
    deadline_ = new QTimer(this);
    deadline_->setSingleShot(true);
    connect(deadline_, &QTimer::timeout, this, &UpdateChecker::Abandon);
    // The transfer timeout only catches a stalled connection; this timer also ends one that keeps
    // trickling data.
    deadline_->start(options_.Deadline);
    return true;
}

void UpdateChecker::OnRedirected(const QUrl& url)
{
    if (!reply_) return;
    // Asked for before anything is sent there: https, or http to a loopback host only.
    if (IsAcceptedUpdateAddress(reply_->url().resolved(url))) emit reply_->redirectAllowed();
    else Abandon();
}

void UpdateChecker::OnMetaDataChanged()
{
    if (!reply_) return;
    bool known = false;
    // Refuses an announced oversize body before reading it. Without a usable length header,
    // OnReadyRead enforces the cap.
    const qint64 length = reply_->header(QNetworkRequest::ContentLengthHeader).toLongLong(&known);
    if (known && length > options_.MaxBodyBytes) {
        tooLarge_ = true;
        reply_->abort();
    }
}

void UpdateChecker::OnReadyRead()
{
    if (!reply_ || tooLarge_) return;
    // Reading one byte past the cap tells a full body from an oversized one: with a cap of 100, a
    // body of 100 passes, while the 101st byte marks it as too large.
    body_ += reply_->read(options_.MaxBodyBytes + 1 - body_.size());
    if (body_.size() > options_.MaxBodyBytes) {
        // Set before abort, since abort emits finished and OnFinished reads this flag.
        tooLarge_ = true;
        reply_->abort();
    }
}

void UpdateChecker::Abandon()
{
    if (deadline_) deadline_->stop();
    if (reply_) {
        QNetworkReply* reply = reply_;
        // Cleared and disconnected before abort, so OnFinished does not run as well and finished
        // is emitted once.
        reply_ = nullptr;
        reply->disconnect(this);
        reply->abort();
        reply->deleteLater();
    }
    body_.clear();
    End();
}

void UpdateChecker::OnFinished()
{
    if (!reply_) return;
    if (deadline_) deadline_->stop();
    QNetworkReply* reply = reply_;
    reply_ = nullptr;
    reply->deleteLater();
    // Picks up what arrived after the last readyRead; an aborted reply is closed and has nothing
    // to read.
    if (!tooLarge_ && reply->isOpen()) body_ += reply->read(options_.MaxBodyBytes + 1 - body_.size());
    const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    // The final address is checked again after redirects. A check that began over https must also
    // end there, even though OnRedirected would let it go on to a loopback http address.
    const bool ok = !tooLarge_ && body_.size() <= options_.MaxBodyBytes && reply->error() == QNetworkReply::NoError
                 && status >= 200 && status < 300 && IsAcceptedUpdateAddress(reply->url())
                 && (loopback_ || reply->url().scheme().compare(QLatin1String("https"), Qt::CaseInsensitive) == 0);
    const std::optional<UpdateDocument> document = ok ? ParseUpdateDocument(body_) : std::nullopt;
    body_.clear();
    const QString current = QString::fromUtf8(ProgramVersion().data(), static_cast<qsizetype>(ProgramVersion().size()));
    // A download address that Yes could not open asks nothing.
    if (!document || !IsNewerVersion(document->Version, current) || !ask_
        || !IsOpenableDownloadUrl(document->Url, loopback_)) {
        End();
        return;
    }
    const QString url = document->Url;
    const bool loopback = loopback_;
    // The answer may come after this method has returned or the checker is gone, so the callback
    // holds its own copies and the opener. Yes then still opens the page; only the finished signal
    // needs the checker.
    ask_(document->Version, document->ReleaseNotes,
         [self = QPointer<UpdateChecker>(this), opener = opener_, url, loopback](bool yes) {
             if (yes && opener && IsOpenableDownloadUrl(url, loopback)) opener->OpenUrl(QUrl(url, QUrl::StrictMode));
             if (self) self->End();
         });
}

void UpdateChecker::End() { emit finished(); }

} // namespace kv
