#include "app/UpdateChecker.h"

#include "core/util/Version.h"
#include "viewmodels/tools/UpdateRules.h"

#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>

namespace kv {

UpdateChecker::UpdateChecker(UpdateCheckOptions options, std::shared_ptr<IShellOpener> opener, AskFunction ask,
                             QObject* parent)
    : QObject(parent), options_(std::move(options)), opener_(std::move(opener)), ask_(std::move(ask))
{
}

UpdateChecker::~UpdateChecker()
{
    if (reply_) {
        reply_->disconnect(this);
        reply_->abort();
    }
}

bool UpdateChecker::CheckForUpdatesAsync()
{
    const std::optional<QUrl> url = UpdateRequestUrl(options_.UpdateAddress);
    if (!url || reply_) return false;
    loopback_ = url->scheme().compare(QLatin1String("http"), Qt::CaseInsensitive) == 0;
    if (!network_) network_ = new QNetworkAccessManager(this);
    QNetworkRequest request(*url);
    // Redirects only to addresses at least as safe; TLS errors are never ignored.
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::NoLessSafeRedirectPolicy);
    request.setTransferTimeout(static_cast<int>(options_.TransferTimeout.count()));
    reply_ = network_->get(request);
    connect(reply_, &QNetworkReply::readyRead, this, &UpdateChecker::OnReadyRead);
    connect(reply_, &QNetworkReply::finished, this, &UpdateChecker::OnFinished);
    return true;
}

void UpdateChecker::OnReadyRead()
{
    if (!reply_ || tooLarge_) return;
    body_ += reply_->readAll();
    if (body_.size() > options_.MaxBodyBytes) {
        tooLarge_ = true;
        reply_->abort();
    }
}

void UpdateChecker::OnFinished()
{
    if (!reply_) return;
    QNetworkReply* reply = reply_;
    reply_ = nullptr;
    reply->deleteLater();
    if (!tooLarge_ && reply->isOpen()) body_ += reply->readAll();
    const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    const bool ok = !tooLarge_ && body_.size() <= options_.MaxBodyBytes && reply->error() == QNetworkReply::NoError
                 && status >= 200 && status < 300 && IsAcceptedUpdateAddress(reply->url())
                 && (loopback_ || reply->url().scheme().compare(QLatin1String("https"), Qt::CaseInsensitive) == 0);
    const std::optional<UpdateDocument> document = ok ? ParseUpdateDocument(body_) : std::nullopt;
    body_.clear();
    const QString current = QString::fromUtf8(ProgramVersion().data(), static_cast<qsizetype>(ProgramVersion().size()));
    if (!document || !IsNewerVersion(document->Version, current) || !ask_) {
        End();
        return;
    }
    const QString url = document->Url;
    const bool loopback = loopback_;
    ask_(document->Version, document->ReleaseNotes,
         [self = QPointer<UpdateChecker>(this), opener = opener_, url, loopback](bool yes) {
             if (yes && opener && IsOpenableDownloadUrl(url, loopback)) opener->OpenUrl(QUrl(url, QUrl::StrictMode));
             if (self) self->End();
         });
}

void UpdateChecker::End() { emit finished(); }

} // namespace kv
