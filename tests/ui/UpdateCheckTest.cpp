// The update check against servers the test starts on 127.0.0.1: which answers offer an update, what
// Yes opens, which addresses are asked at all, and that failures end the check without a word.
#include "Console.h"
#include "TempDir.h"
#include "UiTestSupport.h"
#include "app/MainWindow.h"
#include "app/UpdateChecker.h"
#include "app/UpdateDialog.h"
#include "app/WelcomeWindow.h"
#include "core/localisation/LocalizationService.h"
#include "core/settings/SettingsService.h"
#include "viewmodels/main/MainWindowViewModel.h"

#include <QElapsedTimer>
#include <QFile>
#include <QNetworkInterface>
#include <QPointer>
#include <QProcess>
#include <QSignalSpy>
#include <QSslCertificate>
#include <QSslConfiguration>
#include <QSslKey>
#include <QSslServer>
#include <QSslSocket>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTest>
#include <QTimer>

#include <functional>

using namespace kv;
using namespace std::chrono_literals;

namespace {

// A one-answer HTTP server: every request gets the same status and body, or no answer at all.
class VersionServer : public QObject {
public:
    explicit VersionServer(QTcpServer* server = nullptr) : server_(server ? server : new QTcpServer(this))
    {
        server_->setParent(this);
        // This signal comes when a connection enters the pending queue. For a QSslServer that is
        // only after the handshake has succeeded, so connections leaves out clients that break the
        // handshake off. The loop drains the queue, as several sockets may be waiting.
        QObject::connect(server_, &QTcpServer::pendingConnectionAvailable, this, [this] {
            while (QTcpSocket* socket = server_->nextPendingConnection()) {
                ++connections;
                QObject::connect(socket, &QTcpSocket::readyRead, this, [this, socket] { OnRequest(socket); });
            }
        });
        if (!server_->isListening()) {
            EXPECT_TRUE(server_->listen(QHostAddress::LocalHost, 0));
        }
    }

    // The port is read from the listening server, so it is known as soon as the constructor has
    // run. The scheme changes only the text: "https" needs a QSslServer passed in.
    QString Address(const char* scheme = "http") const
    {
        return QStringLiteral("%1://127.0.0.1:%2").arg(QLatin1String(scheme)).arg(server_->serverPort());
    }

    // The answer is put together when the request arrives, so a test may set these fields after
    // construction, up to that moment.
    int status = 200;
    QByteArray body;
    // The request is still read and recorded, but the connection stays open without an answer.
    bool silent = false;
    int connections = 0;
    // Grows over all connections and is not cleared, so it starts with the first request this
    // server received.
    QByteArray lastRequest;
    // Answers in its own way instead (a redirect, a trickle, an endless body).
    std::function<void(QTcpSocket*)> respond;

private:
    void OnRequest(QTcpSocket* socket)
    {
        // A request may arrive in pieces, so the bytes are collected until the blank line that
        // ends the header. "GET /api/ver" alone gets no answer yet.
        lastRequest += socket->readAll();
        if (!lastRequest.contains("\r\n\r\n") || silent) return;
        if (respond) {
            respond(socket);
            return;
        }
        QByteArray reply = "HTTP/1.1 " + QByteArray::number(status) + " X\r\nContent-Type: application/json\r\n"
                         + "Content-Length: " + QByteArray::number(body.size()) + "\r\nConnection: close\r\n\r\n" + body;
        socket->write(reply);
        // Closes only after the queued reply has been written, so the body is not cut short.
        socket->disconnectFromHost();
    }

    QTcpServer* server_;
};

// Stands in for the system's opener: it keeps each address in order and reports success, so no
// browser starts during a test.
struct RecordingOpener : IShellOpener {
    QList<QUrl> opened;
    bool OpenUrl(const QUrl& url) override
    {
        opened << url;
        return true;
    }
};

// Joins the parts without escaping. The version goes in raw, so the caller brings the quotes:
// R"("2.3")" gives a JSON string and "null" gives a JSON null. The address and notes are quoted
// here and must hold no quotes or backslashes of their own.
QByteArray Document(const char* version, const char* url = "https://example.com/download", const char* notes = "Fixes")
{
    return QByteArray(R"({"version":)") + version + R"(,"url":")" + url + R"(","releaseNotes":")" + notes + R"("})";
}

// One check with a recorded dialog that answers `yes`.
struct Check {
    std::shared_ptr<RecordingOpener> opener = std::make_shared<RecordingOpener>();
    // Each question adds two entries, so a size of 2 means one question and 0 means none.
    QStringList asked; // version, notes
    // Read when the question comes, so it can be set between construction and Run.
    bool yes = false;
    // Declared last and so destroyed first, while the fields its callback writes to still exist.
    // The callback holds this, so a Check must stay where it was built.
    std::unique_ptr<UpdateChecker> checker;

    // The defaults are long enough for a local server that answers; the timing tests shorten one
    // of them. The callback records the question and answers it at once, before it returns.
    Check(const QString& address, std::chrono::milliseconds timeout = 5s, std::chrono::milliseconds deadline = 30s)
    {
        UpdateCheckOptions options;
        options.UpdateAddress = address;
        options.TransferTimeout = timeout;
        options.Deadline = deadline;
        checker = std::make_unique<UpdateChecker>(options, opener,
                                                  [this](const QString& version, const QString& notes, auto answer) {
                                                      asked << version << notes;
                                                      answer(yes);
                                                  });
    }

    // Runs the check to its end; false when it sent nothing.
    bool Run()
    {
        // The spy is in place before the check starts, so an end signalled during the call itself
        // is counted. wait() looks only for a further signal, which is why the count is tested
        // first.
        QSignalSpy finished(checker.get(), &UpdateChecker::finished);
        if (!checker->CheckForUpdatesAsync()) return false;
        EXPECT_TRUE(finished.count() > 0 || finished.wait(10000));
        return true;
    }
};

} // namespace

TEST(UpdateCheck, OnlyANewerParsableVersionOffersTheUpdate)
{
    const struct {
        const char* name;
        int status;
        QByteArray body;
        bool offered;
    } cases[] = {
        {"2.2.3", 200, Document(R"("2.2.3")"), true},
        {"2.3", 200, Document(R"("2.3")"), true},
        {"2.2.2.0", 200, Document(R"("2.2.2.0")"), true},
        {"2.2", 200, Document(R"("2.2")"), false},
        {"2.2.2", 200, Document(R"("2.2.2")"), false},
        {"null version", 200, Document("null"), false},
        {"v2.3", 200, Document(R"("v2.3")"), false},
        {"2.3-beta", 200, Document(R"("2.3-beta")"), false},
        {"component above 2^31", 200, Document(R"("2.2147483648")"), false},
        {"no releaseNotes", 200, R"({"version":"2.3","url":"https://example.com/d"})", false},
        {"status 500", 500, Document(R"("2.3")"), false},
        {"bad JSON", 200, "{\"version\":", false},
        {"array root", 200, R"(["2.3"])", false},
        {"body over the cap", 200, Document(R"("2.3")", "https://example.com/d", QByteArray(70 * 1024, 'x').constData()), false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Each row gets a new server and checker, so the recorded request and question belong to
        // that row alone.
        VersionServer server;
        server.status = c.status;
        server.body = c.body;
        Check check(server.Address());
        std::string console = kvtest::Console([&] { EXPECT_TRUE(check.Run()); });
        EXPECT_EQ(console, ""); // failures are silent
        // The checker was given only scheme, host and port, so the path in the request is its own
        // addition.
        EXPECT_TRUE(server.lastRequest.startsWith("GET /api/version HTTP/1.1\r\n")) << server.lastRequest.left(40).toStdString();
        EXPECT_EQ(!check.asked.isEmpty(), c.offered);
        if (c.offered) {
            // Entry 1 holds the notes. value() gives an empty string when nothing was asked, so a
            // failed row does not crash the test.
            EXPECT_EQ(check.asked.value(1), QStringLiteral("Fixes"));
        }
    }
}

TEST(UpdateCheck, ASilentServerTimesOutWithoutAnOffer)
{
    VersionServer server;
    server.silent = true;
    // Only the 200 ms transfer timeout can end this check in time: the deadline stays at 30 s and
    // Run waits no more than 10 s. The single connection shows that the request did go out.
    Check check(server.Address(), 200ms);
    EXPECT_TRUE(check.Run());
    EXPECT_EQ(server.connections, 1);
    EXPECT_TRUE(check.asked.isEmpty());
}

TEST(UpdateCheck, OnlyAnOpenableDownloadAddressIsOfferedAndOpenedOnYes)
{
    // The rows that expect no question still have yes set, so a question asked by mistake would be
    // answered with Yes and an opened address would show up in the list.
    const struct {
        const char* url;
        bool yes;
        bool asked;
        bool opened;
    } cases[] = {
        {"https://example.com/download", true, true, true},
        {"https://example.com/download", false, true, false},
        {"http://127.0.0.1/download", true, true, true}, // the update address is loopback http
        // A question whose Yes could not open anything is not asked.
        {"http://example.com/download", true, false, false},
        {"file:///usr/bin/xterm", true, false, false},
        {"javascript:alert(1)", true, false, false},
        {"", true, false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.url) + (c.yes ? " yes" : " no"));
        VersionServer server;
        server.body = Document(R"("2.3")", c.url);
        Check check(server.Address());
        check.yes = c.yes;
        EXPECT_TRUE(check.Run());
        EXPECT_EQ(check.asked.size(), c.asked ? 2 : 0);
        // The whole list is compared, so a second opening of the same address fails as well.
        EXPECT_EQ(check.opener->opened, c.opened ? QList<QUrl>{QUrl(QString::fromUtf8(c.url))} : QList<QUrl>{});
    }
}

// An address of this machine that is not a loopback one, or none.
QString NonLoopbackAddress()
{
    // Only IPv4 is taken, because the target listens on AnyIPv4 and the address goes into a URL
    // without the brackets IPv6 needs. The first match wins.
    for (const QHostAddress& address : QNetworkInterface::allAddresses())
        if (address.protocol() == QAbstractSocket::IPv4Protocol && !address.isLoopback()) return address.toString();
    return {};
}

TEST(UpdateCheck, EachRedirectIsCheckedBeforeItIsFollowed)
{
    const QString outside = NonLoopbackAddress();
    if (outside.isEmpty()) GTEST_SKIP() << "this machine has no address beside the loopback one";
    // The target listens on every address, so a request that went out would be seen.
    auto* anyAddress = new QTcpServer;
    // Listening starts before the server is handed over, so the VersionServer constructor leaves
    // it on all addresses instead of binding it to loopback.
    ASSERT_TRUE(anyAddress->listen(QHostAddress::AnyIPv4, 0));
    VersionServer target;
    target.body = Document(R"("2.3")");
    VersionServer targetOutside(anyAddress);
    targetOutside.body = Document(R"("2.3")");

    const struct {
        const char* name;
        QString location;
        int targetConnections;
        int outsideConnections;
        bool offered;
    } cases[] = {
        {"to loopback http", target.Address() + "/api/version", 1, 0, true},
        {"to plain http elsewhere",
         QStringLiteral("http://%1:%2/api/version").arg(outside).arg(anyAddress->serverPort()), 0, 0, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Both targets live through all rows and their counters keep growing, so each row compares
        // the increase.
        const int targetBefore = target.connections, outsideBefore = targetOutside.connections;
        VersionServer redirecting;
        redirecting.respond = [&](QTcpSocket* socket) {
            socket->write("HTTP/1.1 302 Found\r\nLocation: " + c.location.toUtf8()
                          + "\r\nContent-Length: 0\r\nConnection: close\r\n\r\n");
            socket->disconnectFromHost();
        };
        Check check(redirecting.Address());
        EXPECT_TRUE(check.Run());
        // Gives a connection that is still on its way time to reach a target and be counted, which
        // the expected zeros depend on.
        QTest::qWait(50);
        EXPECT_EQ(target.connections - targetBefore, c.targetConnections);
        EXPECT_EQ(targetOutside.connections - outsideBefore, c.outsideConnections);
        EXPECT_EQ(!check.asked.isEmpty(), c.offered);
    }
}

TEST(UpdateCheck, AnAnswerThatTricklesInEndsAtTheDeadline)
{
    VersionServer server;
    // Declared after the server and so destroyed before it: the timer no longer fires when the
    // sockets go. The QPointer turns null if the socket is deleted earlier, and the drip then
    // writes nothing.
    QTimer drip;
    QPointer<QTcpSocket> client;
    QObject::connect(&drip, &QTimer::timeout, [&] {
        if (client) client->write(" ");
    });
    server.respond = [&](QTcpSocket* socket) {
        client = socket;
        // Promises 1000 bytes but sends one every 20 ms, so the full body would take about 20 s
        // against a deadline of 300 ms.
        socket->write("HTTP/1.1 200 OK\r\nContent-Length: 1000\r\nConnection: close\r\n\r\n");
        drip.start(20);
    };
    Check check(server.Address(), 5s, 300ms);
    QSignalSpy finished(check.checker.get(), &UpdateChecker::finished);
    QElapsedTimer clock;
    clock.start();
    ASSERT_TRUE(check.checker->CheckForUpdatesAsync());
    // Each byte comes well within the transfer timeout: only the deadline can end the check.
    EXPECT_TRUE(finished.wait(3000));
    // The lower bound sits a little under 300 ms to allow for timer tolerance; an earlier end
    // would have another cause. The upper bound is half the 5 s transfer timeout.
    EXPECT_GE(clock.elapsed(), 250);
    EXPECT_LT(clock.elapsed(), 2500);
    EXPECT_TRUE(check.asked.isEmpty());
    EXPECT_GT(server.connections, 0);
}

// Peak resident memory in kB since the last reset, and the reset.
long PeakKilobytes()
{
    // Linux only: where the file can't be opened or has no such line, the result is -1 and the
    // caller skips the memory comparison.
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly)) return -1;
    // From "VmHWM:   5120 kB" the label of six characters is cut, the spaces are trimmed and the
    // first word, 5120, is returned.
    for (const QByteArray& line : status.readAll().split('\n'))
        if (line.startsWith("VmHWM:")) return line.mid(6).trimmed().split(' ').value(0).toLong();
    return -1;
}
void ResetPeak()
{
    // Writing 5 sets the peak back to the present resident size. Without it, a larger peak from an
    // earlier test could hide growth in this one.
    QFile reset(QStringLiteral("/proc/self/clear_refs"));
    if (reset.open(QIODevice::WriteOnly)) reset.write("5");
}

TEST(UpdateCheck, AnEndlessBodyIsCutAtTheCapWithoutGrowingMemory)
{
    VersionServer server;
    QPointer<QTcpSocket> client;
    qint64 sent = 0;
    const QByteArray chunk(256 * 1024, 'x');
    // Tops up the send queue to about 1 MiB, four chunks of 256 KiB, and stops for good at 2 GiB.
    // The limit on the queue matters because the server runs in the measured process, so its own
    // backlog counts towards the peak.
    auto pour = [&] {
        // Keeps the socket full as long as the other side reads.
        while (client && client->state() == QAbstractSocket::ConnectedState && client->bytesToWrite() < 4 * chunk.size()
               && sent < (qint64(2) << 30)) {
            client->write(chunk);
            sent += chunk.size();
        }
    };
    server.respond = [&](QTcpSocket* socket) {
        client = socket;
        // Each time bytes leave the queue it is filled again. With the socket as context, the link
        // ends with the socket.
        QObject::connect(socket, &QTcpSocket::bytesWritten, socket, pour);
        // Without a Content-Length the body lasts until the connection closes, and the JSON string
        // it opens is never finished.
        socket->write("HTTP/1.1 200 OK\r\nConnection: close\r\n\r\n{\"version\":\"2.3\",\"releaseNotes\":\"");
        pour();
    };
    ResetPeak();
    const long before = PeakKilobytes();
    Check check(server.Address());
    EXPECT_TRUE(check.Run());
    const long peak = PeakKilobytes();
    EXPECT_TRUE(check.asked.isEmpty());
    if (before < 0 || peak < 0) GTEST_SKIP() << "no peak memory figures on this system";
    // The figures are in kB, so the limit is 32 MiB, far below what keeping the whole stream would
    // take.
    EXPECT_LT(peak - before, 32 * 1024) << "sent " << sent << " bytes";
}

TEST(UpdateCheck, UnsafeOrEmptyAddressesSendNothing)
{
    VersionServer server;
    server.body = Document(R"("2.3")");
    const int port = QUrl(server.Address()).port();
    const struct {
        QString address;
        bool sent;
    } cases[] = {
        {server.Address(), true},
        {QStringLiteral("http://localhost:%1").arg(port), true},
        {QStringLiteral("http://example.invalid:%1").arg(port), false},
        {QStringLiteral("ftp://127.0.0.1:%1").arg(port), false},
        {QStringLiteral("127.0.0.1:%1").arg(port), false},
        {QStringLiteral("::garbage::"), false},
        {QString(), false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.address.toStdString());
        const int before = server.connections;
        Check check(c.address);
        // Run returns false when the checker refuses to start, so the return value and the
        // connection count confirm each other.
        EXPECT_EQ(check.Run(), c.sent);
        QTest::qWait(20);
        EXPECT_EQ(server.connections - before, c.sent ? 1 : 0);
    }
}

TEST(UpdateCheck, ASelfSignedCertificateEndsTheCheck)
{
    kvtest::TempDir dir;
    const QString key = QString::fromStdString((dir / "key.pem").string());
    const QString cert = QString::fromStdString((dir / "cert.pem").string());
    QProcess openssl;
    // -nodes leaves the key unencrypted, so it loads without a passphrase. The subjectAltName
    // matches the address the check asks, so the certificate fails for being self-signed and not
    // for a wrong host.
    openssl.start(QStringLiteral("openssl"),
                  {"req", "-x509", "-newkey", "rsa:2048", "-nodes", "-days", "1", "-subj", "/CN=127.0.0.1",
                   "-addext", "subjectAltName=IP:127.0.0.1", "-keyout", key, "-out", cert});
    ASSERT_TRUE(openssl.waitForFinished(30000));
    ASSERT_EQ(openssl.exitCode(), 0) << openssl.readAllStandardError().toStdString();
    QFile keyFile(key), certFile(cert);
    ASSERT_TRUE(keyFile.open(QIODevice::ReadOnly) && certFile.open(QIODevice::ReadOnly));

    auto* tls = new QSslServer;
    QSslConfiguration configuration = QSslConfiguration::defaultConfiguration();
    configuration.setLocalCertificate(QSslCertificate(certFile.readAll()));
    configuration.setPrivateKey(QSslKey(keyFile.readAll(), QSsl::Rsa));
    tls->setSslConfiguration(configuration);
    int handshakes = 0;
    QObject::connect(tls, &QSslServer::startedEncryptionHandshake, [&] { ++handshakes; });
    VersionServer server(tls);
    server.body = Document(R"("2.3")");
    Check check(server.Address("https"));
    EXPECT_TRUE(check.Run());
    EXPECT_EQ(handshakes, 1); // the handshake was tried and refused
    EXPECT_EQ(server.connections, 0);
    EXPECT_TRUE(check.asked.isEmpty());
}

TEST(UpdateCheck, DestroyingTheCheckerMidRequestAsksNothing)
{
    VersionServer server;
    server.silent = true;
    Check check(server.Address());
    // Started directly, since Run would wait for an end that the silent server does not bring
    // about. Waiting for the connection makes sure the checker is destroyed with its request under
    // way.
    ASSERT_TRUE(check.checker->CheckForUpdatesAsync());
    KV_TRY_COMPARE(server.connections, 1, 10000);
    check.checker.reset();
    // Runs the event loop once more, so a late callback would have its chance to record a
    // question.
    QTest::qWait(20);
    EXPECT_TRUE(check.asked.isEmpty());
}

TEST(UpdateCheck, TheMainWindowOffersTheUpdateInItsLanguageAndDropsItWhenClosed)
{
    for (const char* language : {"en", "zh-CN"}) {
        SCOPED_TRACE(language);
        VersionServer server;
        server.body = Document(R"("2.3")", "https://example.com/download", "Better <b>cues</b>");
        kvtest::TestApp t;
        t.app.SetUiCultureName([] { return QStringLiteral("en-US"); });
        t.app.OnFrameworkInitializationCompleted();
        // Both settings are saved before OpenMainWindow, because opening the window starts the
        // check and applies the language. The system language is en-US in both rounds, so Chinese
        // can come only from the saved setting.
        SettingsService::SaveSetting("UpdateUrl", server.Address().toStdString());
        SettingsService::SaveSetting("Language", language); // opening a show applies the saved language
        t.app.findChild<WelcomeWindow*>()->OpenMainWindow(QStringLiteral(""));
        auto* main = t.app.findChild<MainWindow*>();
        ASSERT_TRUE(main);
        KV_TRY_VERIFY(main->findChild<UpdateDialog*>(), 10000);
        QQuickWindow* dialog = main->findChild<UpdateDialog*>()->Window();
        EXPECT_EQ(dialog->width(), 400);
        EXPECT_EQ(dialog->height(), 220);
        EXPECT_EQ(dialog->transientParent(), main->Window());
        const bool chinese = std::string(language) == "zh-CN";
        EXPECT_EQ(dialog->title(), chinese ? QString::fromUtf8("软件更新") : QStringLiteral("Software Update"));
        QObject* message = kvtest::Named(dialog, "MessageDialogText");
        ASSERT_TRUE(message);
        EXPECT_TRUE(message->property("text").toString().contains(QStringLiteral("Better <b>cues</b>")));
        // As plain text the tags in the notes are shown literally and not rendered as markup.
        EXPECT_EQ(message->property("textFormat").toInt(), Qt::PlainText);
        QObject* yes = kvtest::Named(dialog, "UpdateDialogYes");
        QObject* no = kvtest::Named(dialog, "UpdateDialogNo");
        ASSERT_TRUE(yes && no);
        EXPECT_EQ(yes->property("text").toString(), chinese ? QString::fromUtf8("是") : QStringLiteral("Yes"));
        EXPECT_EQ(no->property("text").toString(), chinese ? QString::fromUtf8("否") : QStringLiteral("No"));
        EXPECT_EQ(yes->property("width").toDouble(), 85);
        EXPECT_EQ(yes->property("height").toDouble(), 30);

        // The main window goes while the offer is open: the dialog goes with it.
        QPointer<UpdateDialog> offer = main->findChild<UpdateDialog*>();
        main->ViewModel()->SetIsDirty(false);
        main->Window()->close();
        kvtest::ProcessEvents();
        EXPECT_TRUE(offer.isNull());
        // The localisation service is shared by the whole process, so the language is put back for
        // the tests that follow.
        LocalizationService::Instance().SetCurrentLanguage("en");
    }
}

TEST(UpdateCheck, TheMainWindowClosedMidCheckShowsNoDialog)
{
    VersionServer server;
    server.silent = true;
    kvtest::TestApp t;
    t.app.SetUiCultureName([] { return QStringLiteral("en-US"); });
    t.app.OnFrameworkInitializationCompleted();
    SettingsService::SaveSetting("UpdateUrl", server.Address().toStdString());
    t.app.findChild<WelcomeWindow*>()->OpenMainWindow(QStringLiteral(""));
    auto* main = t.app.findChild<MainWindow*>();
    ASSERT_TRUE(main);
    // The window is closed only once the request has reached the silent server, so the check is
    // certainly still open.
    KV_TRY_COMPARE(server.connections, 1, 10000);
    QPointer<UpdateChecker> checker = main->findChild<UpdateChecker*>();
    EXPECT_TRUE(checker);
    main->ViewModel()->SetIsDirty(false);
    main->Window()->close();
    kvtest::ProcessEvents();
    // A null pointer shows that the checker was destroyed along with the window, so no later
    // answer can raise a dialog.
    EXPECT_TRUE(checker.isNull());
    EXPECT_FALSE(t.app.findChild<UpdateDialog*>());
}
