// The Win32 clock, the log folder, the program's arguments and the connection check with Winsock
// against listeners on this machine.

#include <winsock2.h>
#include <ws2tcpip.h>

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

#include "platform/clock.h"
#include "platform/network.h"
#include "platform/paths.h"
#include "platform/program_arguments.h"

namespace kemlog::platform {
namespace {

TEST(Win32Clock, TicksFollowRealSleeps) {
  Clock& clock = SystemClock();
  EXPECT_EQ(&clock, &SystemClock());
  for (const uint32_t ms : {25u, 60u}) {
    const uint32_t before = clock.TickCount();
    clock.Sleep(ms);
    const uint32_t slept = clock.TickCount() - before;  // unsigned difference survives a wrap
    EXPECT_GE(slept, ms);
    EXPECT_LT(slept, ms + 200);
  }
}

TEST(Win32Paths, TheLogFolderIsOnDriveC) {
  EXPECT_EQ(DefaultLogFolder(), "C:\\KemLog");
  EXPECT_EQ(JoinPath(DefaultLogFolder(), "Kem_20160501_163000.gpx"), "C:\\KemLog\\Kem_20160501_163000.gpx");
}

TEST(Win32ProgramArguments, TheyComeFromTheWideCommandLine) {
  // The test program's own command line: ASCII, so the ANSI argv holds the same texts.
  const std::vector<std::string> args = ProgramArguments(__argc, __argv);
  ASSERT_EQ(args.size(), static_cast<size_t>(__argc - 1));
  for (int i = 1; i < __argc; ++i) EXPECT_EQ(args[static_cast<size_t>(i - 1)], __argv[i]);
}

// A TCP listener on a free port of the loopback interface.
struct Listener {
  SOCKET s = INVALID_SOCKET;
  uint16_t port = 0;
  explicit Listener(int backlog = 4) {
    WSADATA data{};
    if (WSAStartup(MAKEWORD(2, 2), &data) != 0) return;
    s = socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    int length = sizeof a;
    if (bind(s, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0 || listen(s, backlog) != 0 ||
        getsockname(s, reinterpret_cast<sockaddr*>(&a), &length) != 0) {
      return;
    }
    port = ntohs(a.sin_port);
  }
  ~Listener() {
    closesocket(s);
    WSACleanup();
  }
  std::string Url() const { return "http://127.0.0.1:" + std::to_string(port) + "/"; }
};

TEST(Win32ConnectionCheck, ReachesAListeningServiceAndNotAClosedPort) {
  std::string closed;
  {
    Listener l;
    ASSERT_NE(l.port, 0);
    EXPECT_TRUE(CheckServiceConnection(l.Url(), 2000));
    closed = l.Url();
  }
  const auto start = std::chrono::steady_clock::now();
  EXPECT_FALSE(CheckServiceConnection(closed, 2000));
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(1500));
}

TEST(Win32ConnectionCheck, AnUnknownHostOrABadAddressIsNotReachable) {
  EXPECT_FALSE(CheckServiceConnection("https://kemlog-map.invalid/", 500));
  EXPECT_FALSE(CheckServiceConnection("not a url", 500));
  EXPECT_FALSE(CheckServiceConnection("http://127.0.0.1:0/", 500));
}

// Connections made to a listener that never accepts, until its queue takes no more: a further
// connection attempt then goes unanswered, and the check gives up when its time is up.
TEST(Win32ConnectionCheck, AnUnansweredConnectionGivesUpWhenTheTimeIsUp) {
  Listener l(0);
  ASSERT_NE(l.port, 0);
  std::vector<SOCKET> clients;
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  a.sin_port = htons(l.port);
  for (int i = 0; i < 16; ++i) {
    const SOCKET c = socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
    u_long nonBlocking = 1;
    ioctlsocket(c, FIONBIO, &nonBlocking);
    connect(c, reinterpret_cast<sockaddr*>(&a), sizeof a);
    fd_set writable;
    FD_ZERO(&writable);
    FD_SET(c, &writable);
    timeval wait{0, 200000};
    if (select(0, nullptr, &writable, nullptr, &wait) != 1) {  // unanswered: the queue is full
      closesocket(c);
      break;
    }
    clients.push_back(c);
  }
  for (const int timeoutMs : {0, 300}) {
    const auto start = std::chrono::steady_clock::now();
    EXPECT_FALSE(CheckServiceConnection(l.Url(), timeoutMs)) << timeoutMs;
    const auto elapsed = std::chrono::steady_clock::now() - start;
    EXPECT_GE(elapsed, std::chrono::milliseconds(timeoutMs)) << timeoutMs;
    EXPECT_LT(elapsed, std::chrono::milliseconds(timeoutMs + 700)) << timeoutMs;
  }
  for (const SOCKET c : clients) closesocket(c);
}

}  // namespace
}  // namespace kemlog::platform
