/*
 * Raises three termination signals under a watch and checks that each only makes a descriptor
 * readable until it is taken, and that default handling is in place once the watch is gone.
 */
#include "platform/signals.h"

#include <gtest/gtest.h>
#include <poll.h>

#include <csignal>

namespace diz {
namespace {

bool Readable(int fd) {
  pollfd p{fd, POLLIN, 0};
  // The zero timeout makes this a check without waiting.
  return ::poll(&p, 1, 0) == 1;
}

TEST(TerminationWatch, SignalsOnlyNotifyWhileWatched) {
  {
    os::TerminationWatch watch;
    ASSERT_GE(watch.fd(), 0);
    EXPECT_FALSE(watch.Take());
    for (int signal : {SIGTERM, SIGINT, SIGHUP}) {
      ::raise(signal);  // would end the process without the watch
      EXPECT_TRUE(Readable(watch.fd())) << signal;
      EXPECT_TRUE(watch.Take()) << signal;
      EXPECT_FALSE(watch.Take()) << signal;
      EXPECT_FALSE(Readable(watch.fd())) << signal;
    }
  }
  for (int signal : {SIGTERM, SIGINT, SIGHUP}) {
    struct sigaction action {};
    ASSERT_EQ(::sigaction(signal, nullptr, &action), 0);
    EXPECT_EQ(action.sa_handler, SIG_DFL) << signal;
  }
}

}  // namespace
}  // namespace diz
