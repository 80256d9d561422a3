/*
 * Checks the multicast Event: handlers run in the order they were added, the same handler may be
 * added more than once, and removal finds a handler by equality. Handlers append to g_log, which
 * each test that uses it clears first, so one list shows both order and count.
 */
#include "platform/engine/event.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace vb;

namespace {
std::vector<std::string> g_log;
void Free(int v) { g_log.push_back("free " + std::to_string(v)); }

struct Listener {
  std::string name;
  void On(int v) { g_log.push_back(name + " " + std::to_string(v)); }
};
}  // namespace

TEST(Event, RaisingWithNoSubscriberDoesNothing) {
  Event<int> e;
  // An event without handlers tests false, and raising it is harmless.
  EXPECT_FALSE(e);
  e.Invoke(1);
}

TEST(Event, TwiceAddedRunsTwiceAndRemoveTakesTheLastOccurrence) {
  g_log.clear();
  Event<int> e;
  Listener a{"a"}, b{"b"};
  e += Bind<&Listener::On>(&a);
  e += Bind<&Listener::On>(&b);
  e += Bind<&Listener::On>(&a);
  e(1);
  EXPECT_EQ(g_log, (std::vector<std::string>{"a 1", "b 1", "a 1"}));
  g_log.clear();
  e -= Bind<&Listener::On>(&a);
  e(2);
  // Removing the last "a" from a, b, a leaves a, b. Taking out the first would have left b, a.
  EXPECT_EQ(g_log, (std::vector<std::string>{"a 2", "b 2"}));
  e -= Bind<&Listener::On>(&a);
  e -= Bind<&Listener::On>(&a);  // no occurrence left: nothing
  // Free was never added, so removing it changes nothing.
  e -= &Free;
  g_log.clear();
  e(3);
  EXPECT_EQ(g_log, (std::vector<std::string>{"b 3"}));
}

TEST(Event, FreeFunctionsCompareEqualAndHandlersMayUnsubscribeWhileRaised) {
  g_log.clear();
  Event<int> e;
  e += &Free;
  Listener a{"a"};
  // The first two arguments identify the delegate. The one built inside the handler has the same
  // two and a null function, yet it removes this handler, so the function takes no part in the
  // comparison.
  e += Delegate<int>(&a, &a, [&](int v) {
    g_log.push_back("once " + std::to_string(v));
    e -= Delegate<int>(&a, &a, nullptr);
  });
  e(1);
  e(2);
  // The handler removed itself during its first call, so the second raise reaches only Free.
  EXPECT_EQ(g_log, (std::vector<std::string>{"free 1", "once 1", "free 2"}));
  e -= &Free;
  EXPECT_FALSE(e);
}
