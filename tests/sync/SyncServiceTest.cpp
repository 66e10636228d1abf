/*
 * Drives SyncService over real TCP connections with settings held in memory, and checks what it
 * saves, which statuses it raises, which lines it passes on and which threads it leaves. The
 * settings tests build a service from stored texts and change it through its setters; the link
 * tests pair two services, or put a RawEnd or RawListener opposite one to control the exact bytes.
 * Links progress in the background, so a test that needs a status creates a Probe before Start and
 * waits on it before the next step. Stores and logs are declared before the services that use
 * them, and probes after, so each outlives its users.
 */
#include "core/sync/SyncService.h"

#include "SyncTestSupport.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

namespace {

using namespace synctest;
using kv::SyncRole;
using kv::SyncService;
using kv::SyncStatus;

// ---- settings ---------------------------------------------------------------------------------------

TEST(SyncSettings, MissingSettingsLoadAsADisabledHostOnTheDefaultPorts)
{
    MemorySettings store;
    SyncService sync(store.Store());
    EXPECT_FALSE(sync.IsEnabled());
    EXPECT_EQ(sync.Role(), SyncRole::Host);
    EXPECT_EQ(sync.LocalPort(), 9090);
    EXPECT_EQ(sync.PartnerIp(), "127.0.0.1");
    EXPECT_EQ(sync.PartnerPort(), 9090);
    EXPECT_EQ(sync.Status(), SyncStatus::Disabled);
    // Counted with the service already built, so only a thread added by Start could raise it.
    auto threads = ThreadCount();
    sync.Start();
    EXPECT_EQ(sync.Status(), SyncStatus::Disabled);
    EXPECT_LE(ThreadCount(), threads); // nothing was started
    EXPECT_TRUE(store.SavedKeys().empty()); // loading saves nothing
}

// Each case stores one key and leaves the others missing, so the remaining columns show their
// defaults. Only the exact text True enables the link. A stored "host" or an empty role reads as
// Standby, although a missing role gives Host.
TEST(SyncSettings, StoredTextsAreReadStrictly)
{
    struct Case {
        const char* key;
        const char* stored;
        bool enabled;
        SyncRole role;
        int localPort;
    };
    // A port may have whitespace around it and one sign; other text, or a number too large such as
    // 99999999999, falls back to 9090. Loading does not check the port range: -5 and 70000 are
    // kept as they are.
    const Case cases[] = {
        {"SyncEnabled", "True", true, SyncRole::Host, 9090},
        {"SyncEnabled", "true", false, SyncRole::Host, 9090},
        {"SyncEnabled", "TRUE", false, SyncRole::Host, 9090},
        {"SyncRole", "Standby", false, SyncRole::Standby, 9090},
        {"SyncRole", "host", false, SyncRole::Standby, 9090},
        {"SyncRole", "", false, SyncRole::Standby, 9090},
        {"SyncLocalPort", "8000", false, SyncRole::Host, 8000},
        {"SyncLocalPort", " 8001 ", false, SyncRole::Host, 8001},
        {"SyncLocalPort", "\t+8002\n", false, SyncRole::Host, 8002},
        {"SyncLocalPort", "-5", false, SyncRole::Host, -5},
        {"SyncLocalPort", "70000", false, SyncRole::Host, 70000},
        {"SyncLocalPort", "port", false, SyncRole::Host, 9090},
        {"SyncLocalPort", "80 80", false, SyncRole::Host, 9090},
        {"SyncLocalPort", "8080.0", false, SyncRole::Host, 9090},
        {"SyncLocalPort", "+-1", false, SyncRole::Host, 9090},
        {"SyncLocalPort", "", false, SyncRole::Host, 9090},
        {"SyncLocalPort", "99999999999", false, SyncRole::Host, 9090},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.key) + "=[" + c.stored + "]");
        MemorySettings store{{c.key, c.stored}};
        SyncService sync(store.Store());
        EXPECT_EQ(sync.IsEnabled(), c.enabled);
        EXPECT_EQ(sync.Role(), c.role);
        EXPECT_EQ(sync.LocalPort(), c.localPort);
    }
    // The address is kept exactly as stored, spaces included, while the port beside it is trimmed:
    // " 7000" gives 7000.
    MemorySettings partner{{"SyncPartnerIp", " studio-b "}, {"SyncPartnerPort", " 7000"}};
    SyncService sync(partner.Store());
    EXPECT_EQ(sync.PartnerIp(), " studio-b ");
    EXPECT_EQ(sync.PartnerPort(), 7000);
}

TEST(SyncSettings, SettersSaveAllFiveAndRestartOnlyTheRoleTheyConcern)
{
    LogSink log;
    const int port = FreePort();
    MemorySettings store{{"SyncLocalPort", std::to_string(port)}, {"SyncPartnerPort", std::to_string(FreePort())}};
    SyncService sync(store.Store(), Options(log));
    Probe probe(sync);

    // The setter saves and also starts the link; this test never calls Start itself.
    sync.SetIsEnabled(true);
    EXPECT_EQ(store.SavedKeys(),
              (std::vector<std::string>{"SyncEnabled", "SyncRole", "SyncLocalPort", "SyncPartnerIp", "SyncPartnerPort"}));
    EXPECT_EQ(store.Value("SyncEnabled"), "True");
    EXPECT_EQ(store.Value("SyncRole"), "Host");
    EXPECT_EQ(store.Value("SyncPartnerIp"), "127.0.0.1");
    ASSERT_TRUE(probe.WaitStatus(SyncStatus::Listening));

    // An equal value does nothing at all.
    sync.SetIsEnabled(true);
    sync.SetLocalPort(port);
    // Five is the count from the first call alone; one more save of all the settings would make it
    // ten.
    EXPECT_EQ(store.SavedKeys().size(), 5u);

    // A restart would show Disconnected before the setter returns.
    probe.ClearStatuses();
    // This port serves again further down: after the switch to standby nobody answers on it, which
    // keeps the status at Disconnected.
    const int refused = FreePort();
    sync.SetPartnerIp("10.1.2.3");
    sync.SetPartnerPort(refused);
    // The partner's address and port concern only a standby, so a host saves them and goes on
    // listening undisturbed.
    EXPECT_TRUE(probe.Statuses().empty());
    EXPECT_EQ(store.Value("SyncPartnerIp"), "10.1.2.3");
    EXPECT_EQ(store.Value("SyncPartnerPort"), std::to_string(refused));
    EXPECT_EQ(sync.Status(), SyncStatus::Listening);

    const int port2 = FreePort();
    sync.SetLocalPort(port2);
    EXPECT_EQ(store.Value("SyncLocalPort"), std::to_string(port2));
    // The event is raised before the setter returns, so the first status can be read without
    // waiting. The assertion guards front() against an empty list.
    ASSERT_FALSE(probe.Statuses().empty());
    EXPECT_EQ(probe.Statuses().front(), SyncStatus::Disconnected);
    ASSERT_TRUE(probe.WaitStatus(SyncStatus::Listening));
    {
        auto peer = RawEnd::Connect(port2); // listening on the new port
        ASSERT_TRUE(probe.WaitStatus(SyncStatus::Connected));
    }

    // Set while the service is still a host, so this only saves. The standby then starts on a
    // loopback address, where a port without a listener refuses at once, instead of trying
    // 10.1.2.3.
    sync.SetPartnerIp("127.0.0.1");
    sync.SetRole(SyncRole::Standby); // restarts as a standby; nobody listens on the partner port
    EXPECT_EQ(store.Value("SyncRole"), "Standby");
    EXPECT_EQ(sync.Status(), SyncStatus::Disconnected);

    probe.ClearStatuses();
    // The mirror of the partner check above: the local port concerns only a host, so a standby
    // saves it without a restart.
    sync.SetLocalPort(FreePort());
    EXPECT_TRUE(probe.Statuses().empty());

    sync.SetIsEnabled(false);
    EXPECT_EQ(sync.Status(), SyncStatus::Disabled);
    EXPECT_EQ(store.Value("SyncEnabled"), "False");
}

// ---- the link ---------------------------------------------------------------------------------------

TEST(SyncLink, StandbyConnectsToHostAndReceivesItsMessages)
{
    LogSink log;
    const int port = FreePort();
    auto hs = HostSettings(port);
    auto ss = StandbySettings(port);
    SyncService host(hs.Store(), Options(log));
    SyncService standby(ss.Store(), Options(log));
    Probe hp(host), sp(standby);

    host.Start();
    // The host has to listen before the standby starts, or the first attempt is refused and the
    // test must sit through a retry pause.
    ASSERT_TRUE(hp.WaitStatus(SyncStatus::Listening));
    standby.Start();
    ASSERT_TRUE(sp.WaitStatus(SyncStatus::Connected));
    ASSERT_TRUE(hp.WaitStatus(SyncStatus::Connected));
    EXPECT_TRUE(log.WaitFor("Sync: standby connected from 127.0.0.1:"));

    host.SendMessageAsync("PLAY|A|Page 1|3");
    // An empty message travels as a bare line end and must arrive as an empty string, so three
    // messages are expected below, not two.
    host.SendMessageAsync("");
    host.SendMessageAsync("CHANGE_PAGE|B|Intro ✓");
    ASSERT_TRUE(sp.WaitMessages(3));
    EXPECT_EQ(sp.Messages(), (std::vector<std::string>{"PLAY|A|Page 1|3", "", "CHANGE_PAGE|B|Intro ✓"}));
    EXPECT_TRUE(hp.Messages().empty()); // the host hands nothing on

    // Whichever side calls it sends.
    standby.SendMessageAsync("PING");
    standby.Stop();
    // Read without waiting, because Stop sets the status before it returns.
    EXPECT_EQ(standby.Status(), SyncStatus::Disconnected);
    ASSERT_TRUE(hp.WaitStatus(SyncStatus::Listening)); // the standby left
}

TEST(SyncLink, HostAnswersExactlyPingLinesWhateverTheirEnd)
{
    const int port = FreePort();
    auto hs = HostSettings(port);
    LogSink log;
    SyncService host(hs.Store(), Options(log));
    Probe hp(host);
    host.Start();
    ASSERT_TRUE(hp.WaitStatus(SyncStatus::Listening));

    auto peer = RawEnd::Connect(port);
    ASSERT_TRUE(hp.WaitStatus(SyncStatus::Connected));
    // Only the PING lines ended by CR and by CRLF are answered: the ones before them differ by a
    // space or by case, and PONG is no request. Two answers of five bytes, "PONG" and LF, make the
    // ten waited for below, while "PI" stays pending in the host.
    peer->Write("PING \nping\n PING\nPONG\nPING\rPING\r\nPI");
    ASSERT_TRUE(peer->WaitReceived(10));
    peer->Write("NG\n\xEF\xBB\xBFPING\nPING"); // a mark after the start is text; the last line ends with the stream
    // Only the sending direction is closed: the host sees the end of the stream, yet its last
    // answer can still come back.
    peer->ShutdownSend();
    ASSERT_TRUE(peer->WaitClosed());
    // Four answers: two from the first write, one from "PI" joined with "NG" across the writes,
    // and one from the last PING, which has no line end.
    EXPECT_EQ(peer->Received(), "PONG\nPONG\nPONG\nPONG\n");
    EXPECT_TRUE(hp.WaitStatus(SyncStatus::Listening));
    EXPECT_TRUE(hp.Messages().empty());
}

TEST(SyncLink, StandbyPingsAtOnceAndHandsOnEveryLineButPong)
{
    // The listener accepts from its construction on, so the standby's first attempt succeeds and
    // no retry pause is needed.
    RawListener hostEnd;
    auto ss = StandbySettings(hostEnd.Port());
    LogSink log;
    SyncService standby(ss.Store(), Options(log));
    Probe sp(standby);
    standby.Start();
    auto peer = hostEnd.Next();
    ASSERT_TRUE(peer);
    ASSERT_TRUE(sp.WaitStatus(SyncStatus::Connected));
    ASSERT_TRUE(peer->WaitReceived(5));
    // Only the first five bytes are compared, since later pings may have arrived by now.
    EXPECT_EQ(peer->Received().substr(0, 5), "PING\n");

    // The mark at the start of the stream is skipped, which leaves a plain PONG that is swallowed
    // like the second one. The page line, the empty line, X and Y remain: four messages.
    peer->Write("\xEF\xBB\xBFPONG\nPLAY|A|p|1\n\nPONG\rX\rY\r");
    ASSERT_TRUE(sp.WaitMessages(4));
    // The LF belongs to the CR that ended Y in the previous write, so it adds no empty line and Z
    // is the fifth message.
    peer->Write("\nZ\r\nSTOP_ALL");
    ASSERT_TRUE(sp.WaitMessages(5));
    peer.reset(); // the host goes away; the unfinished last line is lost with the connection or delivered on a clean close
    ASSERT_TRUE(sp.WaitStatus(SyncStatus::Disconnected));
    auto messages = sp.Messages();
    ASSERT_GE(messages.size(), 5u);
    EXPECT_EQ(std::vector<std::string>(messages.begin(), messages.begin() + 5),
              (std::vector<std::string>{"PLAY|A|p|1", "", "X", "Y", "Z"}));
    EXPECT_LE(messages.size(), 6u);
    if (messages.size() == 6) {
        EXPECT_EQ(messages[5], "STOP_ALL");
    }
    EXPECT_TRUE(log.Lines().empty()); // the standby side writes nothing
}

TEST(SyncLink, AFailingSubscriberDoesNotEndTheLink)
{
    RawListener hostEnd;
    auto ss = StandbySettings(hostEnd.Port());
    LogSink log;
    SyncService standby(ss.Store(), Options(log));
    Probe sp(standby);
    // Throws for each line it gets. TWO reaching the probe therefore shows that the exception from
    // ONE was caught and reading went on.
    int id = standby.MessageReceived().Subscribe([](const std::string&) { throw std::runtime_error("bad message"); });
    standby.Start();
    auto peer = hostEnd.Next();
    ASSERT_TRUE(peer);
    peer->Write("ONE\nTWO\n");
    ASSERT_TRUE(sp.WaitMessages(2));
    EXPECT_TRUE(log.WaitFor("Sync message handler error: bad message"));
    EXPECT_EQ(standby.Status(), SyncStatus::Connected);
    standby.MessageReceived().Unsubscribe(id);
}

TEST(SyncLink, StandbyKeepsPingingAtItsInterval)
{
    RawListener hostEnd;
    auto ss = StandbySettings(hostEnd.Port());
    LogSink log;
    auto options = Options(log);
    options.PingInterval = 5ms;
    SyncService standby(ss.Store(), options);
    standby.Start();
    auto peer = hostEnd.Next();
    ASSERT_TRUE(peer);
    // Three pings of five bytes. The first goes out on connecting, so the other two have to come
    // from the 5 ms interval.
    ASSERT_TRUE(peer->WaitReceived(15));
    EXPECT_EQ(peer->Received().substr(0, 15), "PING\nPING\nPING\n");
}

TEST(SyncLink, StandbyRetriesUntilTheHostAppears)
{
    const int port = FreePort();
    auto ss = StandbySettings(port);
    LogSink log;
    auto options = Options(log);
    // Keeps the pause after a refused attempt short, so the test does not wait for the default
    // delay.
    options.RetryDelay = 5ms;
    SyncService standby(ss.Store(), options);
    Probe sp(standby);
    standby.Start(); // refused: nobody listens yet
    // Binds the very port the standby was given, so a later attempt finds it without another call
    // to Start.
    RawListener hostEnd(port);
    auto peer = hostEnd.Next();
    ASSERT_TRUE(peer);
    EXPECT_TRUE(sp.WaitStatus(SyncStatus::Connected));
}

TEST(SyncLink, StandbyReachesTheHostByName)
{
    RawListener hostEnd;
    // The listener is IPv4 only, so where the name also resolves to an IPv6 address the standby
    // has to get on to the IPv4 one.
    auto ss = StandbySettings(hostEnd.Port(), "localhost");
    LogSink log;
    SyncService standby(ss.Store(), Options(log));
    Probe sp(standby);
    standby.Start();
    auto peer = hostEnd.Next();
    ASSERT_TRUE(peer);
    EXPECT_TRUE(sp.WaitStatus(SyncStatus::Connected));
}

TEST(SyncLink, SecondStandbyReplacesTheFirst)
{
    LogSink log;
    const int port = FreePort();
    auto hs = HostSettings(port);
    auto s1s = StandbySettings(port);
    auto s2s = StandbySettings(port);
    // The replaced standby's pause before it tries again is cut short (the test waits for it),
    // yet long enough for the second standby to get its message first.
    kv::SyncOptions quickRetry = Options(log);
    quickRetry.RetryDelay = std::chrono::milliseconds(500);
    SyncService host(hs.Store(), Options(log));
    SyncService first(s1s.Store(), quickRetry);
    SyncService second(s2s.Store(), quickRetry);
    Probe hp(host), p1(first), p2(second);

    host.Start();
    ASSERT_TRUE(hp.WaitStatus(SyncStatus::Listening));
    first.Start();
    ASSERT_TRUE(p1.WaitStatus(SyncStatus::Connected));
    ASSERT_TRUE(hp.WaitStatus(SyncStatus::Connected));
    // Drops the events of the start, so that any status found below comes from the change of
    // standby.
    hp.ClearStatuses();

    second.Start();
    ASSERT_TRUE(p2.WaitStatus(SyncStatus::Connected));
    ASSERT_TRUE(p1.WaitStatus(SyncStatus::Disconnected)); // its connection was closed by the host
    EXPECT_EQ(host.Status(), SyncStatus::Connected);
    EXPECT_TRUE(hp.Statuses().empty()); // the replaced standby's end changed nothing on the host

    // Sent while the first standby is still in its 500 ms pause, so the second is the one
    // connected.
    host.SendMessageAsync("STOP_ALL");
    ASSERT_TRUE(p2.WaitMessages(1));
    EXPECT_EQ(p2.Messages(), std::vector<std::string>{"STOP_ALL"});

    // The replaced standby keeps trying and, once back, replaces the second in turn.
    ASSERT_TRUE(p1.WaitStatus(SyncStatus::Connected));
    ASSERT_TRUE(p2.WaitStatus(SyncStatus::Disconnected));
    EXPECT_EQ(host.Status(), SyncStatus::Connected);
    // The second standby is now in its own 500 ms pause; after that it would come back and replace
    // the first again.
    host.SendMessageAsync("PLAY|A|Page 1|0");
    ASSERT_TRUE(p1.WaitMessages(1));
    EXPECT_EQ(p1.Messages(), std::vector<std::string>{"PLAY|A|Page 1|0"});
    // Still only its earlier message: the host sends to the newest connection, not to both.
    EXPECT_EQ(p2.Messages(), std::vector<std::string>{"STOP_ALL"});
}

TEST(SyncLink, NothingIsSentUnlessEnabledAndConnected)
{
    const int port = FreePort();
    auto hs = HostSettings(port);
    LogSink log;
    SyncService host(hs.Store(), Options(log));
    Probe hp(host);

    MemorySettings disabledStore;
    SyncService disabled(disabledStore.Store(), Options(log));
    disabled.SendMessageAsync("PLAY|A|p|1"); // Disabled: completes at once

    host.Start();
    ASSERT_TRUE(hp.WaitStatus(SyncStatus::Listening));
    // Dropped rather than queued: the peer that connects next must not receive it.
    host.SendMessageAsync("LOST WHILE LISTENING");

    auto peer = RawEnd::Connect(port);
    ASSERT_TRUE(hp.WaitStatus(SyncStatus::Connected));
    host.SendMessageAsync("PAUSE_ALL\nSTOP_ALL"); // one message may not pose as two
    host.SendMessageAsync("RESUME_ALL");
    // "RESUME_ALL" and its LF are eleven bytes. It was sent last, so the exact comparison also
    // shows that neither earlier message of this host went out before it.
    ASSERT_TRUE(peer->WaitReceived(11));
    EXPECT_EQ(peer->Received(), "RESUME_ALL\n");
    // The refused two-line message is reported through the log; the caller gets no exception.
    EXPECT_TRUE(log.WaitFor("Sync Send Error: "));
}

TEST(SyncLink, HostOnAPortItCannotTakeReportsAndShowsDisconnected)
{
    RawListener other; // already listening on all interfaces
    // Three ways to fail: a port already taken, one above 65535, and zero, for which the system
    // would pick a free port that no standby could know.
    for (int port : {other.Port(), 70000, 0}) {
        SCOPED_TRACE(port);
        LogSink log;
        auto hs = HostSettings(port);
        SyncService host(hs.Store(), Options(log));
        Probe hp(host);
        host.Start();
        ASSERT_TRUE(log.WaitFor("Sync Host Error: "));
        EXPECT_EQ(host.Status(), SyncStatus::Disconnected);
        // Exactly one event: Listening was never shown, and the failure did not raise Disconnected
        // twice.
        EXPECT_EQ(hp.Statuses(), std::vector<SyncStatus>{SyncStatus::Disconnected});
    }
}

TEST(SyncLink, StopLeavesNoThreadRunning)
{
    const auto before = ThreadCount();
    {
        const int port = FreePort();
        auto hs = HostSettings(port);
        auto ss = StandbySettings(port);
        // This standby never connects, so the test also covers stopping a link during an attempt
        // or a retry pause.
        auto lone = StandbySettings(FreePort()); // keeps retrying a refused port
        LogSink log;
        SyncService host(hs.Store(), Options(log));
        SyncService standby(ss.Store(), Options(log));
        SyncService retrying(lone.Store(), Options(log));
        Probe hp(host), sp(standby);
        host.Start();
        ASSERT_TRUE(hp.WaitStatus(SyncStatus::Listening));
        standby.Start();
        retrying.Start();
        ASSERT_TRUE(sp.WaitStatus(SyncStatus::Connected));
        const auto during = ThreadCount(); // one thread per running link

        host.Stop();
        standby.Stop();
        retrying.Stop();
        EXPECT_EQ(host.Status(), SyncStatus::Disconnected);
        EXPECT_EQ(standby.Status(), SyncStatus::Disconnected);
        // The three link threads must go first; the next check compares with the count from before
        // any service was built, so nothing else may remain either.
        EXPECT_TRUE(WaitThreadCountAtMost(during - 3));
        EXPECT_TRUE(WaitThreadCountAtMost(before));

        // Stopped twice, or restarted and dropped without a Stop: still clean.
        host.Stop();
        // Its host is stopped, so this link is still trying when the block ends, and the
        // destructor alone has to end its thread. The count after the block checks that.
        standby.Start();
    }
    EXPECT_TRUE(WaitThreadCountAtMost(before));
}

TEST(SyncLink, AStandbyRestartingTheLinkFromItsOwnHandlerIsSafe)
{
    RawListener hostEnd;
    auto ss = StandbySettings(hostEnd.Port());
    LogSink log;
    SyncService standby(ss.Store(), Options(log));
    Probe sp(standby);
    int restarts = 0;
    int id = standby.MessageReceived().Subscribe([&](const std::string& line) {
        // Runs inside the delivery of a message, so a Start that waited for that delivery to
        // finish would block itself. The counter limits the test to one restart.
        if (line == "RESTART" && restarts++ == 0) standby.Start();
    });
    standby.Start();
    auto peer = hostEnd.Next();
    ASSERT_TRUE(peer);
    // Both lines go out in one write, so the second may already have been read when the first
    // restarts the link.
    peer->Write("RESTART\nRESTART\n");
    ASSERT_TRUE(peer->WaitClosed()); // the restart closed the first connection
    auto again = hostEnd.Next();
    ASSERT_TRUE(again);
    EXPECT_TRUE(sp.WaitStatus(SyncStatus::Connected));
    // The handler refers to the local counter, which is destroyed before the service, so it is
    // taken off first.
    standby.MessageReceived().Unsubscribe(id);
    // The second RESTART belonged to the closed connection and must not be delivered after the
    // restart.
    EXPECT_EQ(sp.Messages(), std::vector<std::string>{"RESTART"});
}

TEST(SyncLink, OverlongLineEndsTheConnection)
{
    // Exactly the longest line accepted, its line end not counted; one byte more before the line
    // end is too much.
    const std::string limit(SyncService::MaxLineBytes, 'a');

    RawListener hostEnd;
    auto ss = StandbySettings(hostEnd.Port());
    LogSink log;
    SyncService standby(ss.Store(), Options(log));
    Probe sp(standby);
    standby.Start();
    auto peer = hostEnd.Next();
    ASSERT_TRUE(peer);
    ASSERT_TRUE(sp.WaitStatus(SyncStatus::Connected));
    peer->Write(limit + "\n");
    ASSERT_TRUE(sp.WaitMessages(1));
    EXPECT_EQ(sp.Messages().front().size(), SyncService::MaxLineBytes);
    // No line end follows: the connection must end as soon as the limit is passed, without waiting
    // for the rest.
    peer->Write(limit + "b");
    EXPECT_TRUE(peer->WaitClosed());
    EXPECT_TRUE(sp.WaitStatus(SyncStatus::Disconnected));
    EXPECT_TRUE(log.WaitFor("Sync: line longer than"));
    // No part of the overlong line was handed on as a message.
    EXPECT_EQ(sp.Messages().size(), 1u);

    const int port = FreePort();
    auto hs = HostSettings(port);
    SyncService host(hs.Store(), Options(log));
    Probe hp(host);
    host.Start();
    ASSERT_TRUE(hp.WaitStatus(SyncStatus::Listening));
    auto standbyEnd = RawEnd::Connect(port);
    ASSERT_TRUE(hp.WaitStatus(SyncStatus::Connected));
    standbyEnd->Write(limit + "b");
    EXPECT_TRUE(standbyEnd->WaitClosed());
    // The host keeps its listener when it drops a standby, so it returns to Listening where the
    // standby above showed Disconnected.
    EXPECT_TRUE(hp.WaitStatus(SyncStatus::Listening));
}

TEST(SyncLink, APeerThatStopsReadingIsDroppedWithoutHoldingTheSender)
{
    const int port = FreePort();
    auto hs = HostSettings(port);
    LogSink log;
    SyncService host(hs.Store(), Options(log));
    Probe hp(host);
    host.Start();
    ASSERT_TRUE(hp.WaitStatus(SyncStatus::Listening));
    // With no reader thread nothing empties this socket, so the buffers between the two ends fill
    // up.
    auto deaf = RawEnd::Connect(port, /*read=*/false);
    ASSERT_TRUE(hp.WaitStatus(SyncStatus::Connected));

    const std::string big(60 * 1024, 'x');
    // At most 2000 messages of 60 KiB, about 117 MiB, meant to exceed what the socket buffers
    // hold. The loop ends early once the status changes, and each call has to return although the
    // peer takes nothing.
    for (int i = 0; i < 2000 && host.Status() == SyncStatus::Connected; ++i) host.SendMessageAsync(big);
    EXPECT_TRUE(hp.WaitStatus(SyncStatus::Disconnected)); // a failed send shows Disconnected
    EXPECT_TRUE(log.WaitFor("Sync: peer does not read"));

    // The listener goes on: the next standby is taken.
    auto next = RawEnd::Connect(port);
    // The deaf peer is still in scope and has not closed its end, so the host must have let go of
    // it by itself.
    EXPECT_TRUE(hp.WaitStatus(SyncStatus::Connected));
}

} // namespace
