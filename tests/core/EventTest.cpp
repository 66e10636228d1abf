/*
 * Checks that Event calls handlers in subscription order and copes with its handler list changing
 * during a raise.
 */
#include "core/util/Event.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

TEST(Event, CallsHandlersInOrderAndLetsThemLeaveWhileCalled)
{
    kv::Event<const std::string&> event;
    std::vector<std::string> calls;
    int second = 0;
    event.Subscribe([&](const std::string& s) { calls.push_back("a:" + s); });
    // The id is captured by reference because it is assigned only after Subscribe returns. Leaving
    // mid-raise must not make the event skip the handler after it.
    second = event.Subscribe([&](const std::string& s) {
        calls.push_back("b:" + s);
        event.Unsubscribe(second); // once only
    });
    event.Subscribe([&](const std::string& s) { calls.push_back("c:" + s); });

    event.Raise("1");
    event.Raise("2");
    event.Unsubscribe(12345); // unknown id: nothing
    EXPECT_EQ(calls, (std::vector<std::string>{"a:1", "b:1", "c:1", "a:2", "c:2"}));
}

TEST(Event, AHandlerAddedWhileRaisingWaitsForTheNextRaise)
{
    kv::Event<int> event;
    std::vector<int> seen;
    event.Subscribe([&](int v) {
        seen.push_back(v);
        // Only the first raise adds a handler; had it run at once, 101 would appear.
        if (v == 1) event.Subscribe([&](int w) { seen.push_back(100 + w); });
    });
    event.Raise(1);
    event.Raise(2);
    EXPECT_EQ(seen, (std::vector<int>{1, 2, 102}));
}

} // namespace
