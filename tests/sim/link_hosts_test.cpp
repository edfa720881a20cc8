// The watch on the in-memory link, on a pseudo-terminal and on the in-process cable, read through the program's end of each.

#include <gtest/gtest.h>

#include <array>
#include <chrono>
#include <optional>
#include <string>

#include "device/sentence.h"
#include "platform/clock.h"
#include "platform/headless/memory_link.h"
#include "platform/serial.h"
#include "sim/memory_link_watch.h"
#include "sim/in_process_watch_host.h"
#if KEMLOG_PSEUDO_TERMINALS
#include "sim/pty_watch_host.h"
#endif
#include "watch_client.h"

namespace kemlog::sim {
namespace {

using testing::BodyOf;

bool WriteLine(platform::SerialPort& port, const std::string& body) {
  const std::string line = device::FormatSentence(body);
  return port.Write(reinterpret_cast<const uint8_t*>(line.data()), line.size()) == static_cast<int>(line.size());
}

// Reads byte by byte until LF; nullopt after `patience` empty reads in a row.
std::optional<std::string> ReadLine(platform::SerialPort& port, int patience) {
  std::string line;
  for (int idle = 0; idle < patience;) {
    uint8_t b = 0;
    const int n = port.Read(&b, 1);
    if (n < 0) return std::nullopt;
    if (n == 0) {
      ++idle;
      continue;
    }
    idle = 0;
    line.push_back(static_cast<char>(b));
    if (b == '\n') return line;
  }
  return std::nullopt;
}

TEST(MemoryLinkWatch, AnswersOnTheLinkAndRepeatsInVirtualTime) {
  platform::headless::VirtualClock clock;
  platform::headless::MemoryLink link(clock);
  SimulatedWatch watch(GenerateWatchLogs(3, 2, 40));
  auto port = link.OpenProgramPort();
  {
    MemoryLinkWatch peer(watch, link);
    ASSERT_TRUE(WriteLine(*port, "PKRV829"));
    EXPECT_EQ(ReadLine(*port, 1), device::FormatSentence("PKRV861,10203,161231"));

    // No answer to the 901: the watch repeats it once the clock has moved on 2 s while the
    // program waits.
    ASSERT_TRUE(WriteLine(*port, "PKRV712,0,2"));
    EXPECT_EQ(BodyOf(ReadLine(*port, 1).value_or("")), "PKRV900,712,3");
    const std::optional<std::string> head = ReadLine(*port, 1);
    ASSERT_TRUE(head.has_value());
    const uint32_t sent = clock.TickCount();
    EXPECT_EQ(ReadLine(*port, 5000), head);
    EXPECT_GE(clock.TickCount() - sent, watch.repeatAfterMs);
    EXPECT_LE(clock.TickCount() - sent, watch.repeatAfterMs + 10);
  }
  // Detached: what the program writes no longer reaches the watch.
  const int before = watch.Stats().sentencesReceived;
  ASSERT_TRUE(WriteLine(*port, "PKRV711"));
  EXPECT_EQ(ReadLine(*port, 100), std::nullopt);
  EXPECT_EQ(watch.Stats().sentencesReceived, before);
}

// Identity and a whole summary transfer through a real-time host's port.
template <typename Host>
void ExpectIdentityAndASummaryTransfer(Host& host, platform::SerialPort* port, const SimulatedWatch& watch) {
  host.WithWatch([](SimulatedWatch& w) { w.firmwareVersion = 777; });
  ASSERT_TRUE(WriteLine(*port, "PKRV829"));
  // Real time now: 1000 empty reads of about 2 ms each.
  EXPECT_EQ(ReadLine(*port, 1000), device::FormatSentence("PKRV861,777,161231"));

  // A whole summary transfer through the real line.
  ASSERT_TRUE(WriteLine(*port, "PKRV712,0,2"));
  EXPECT_EQ(BodyOf(ReadLine(*port, 1000).value_or("")), "PKRV900,712,3");
  EXPECT_EQ(BodyOf(ReadLine(*port, 1000).value_or("")).value_or("").rfind("PKRV901,128,", 0), 0u);
  ASSERT_TRUE(WriteLine(*port, "PKRV900,901,3"));
  EXPECT_EQ(BodyOf(ReadLine(*port, 1000).value_or("")).value_or("").rfind("PKRV902,0,128,", 0), 0u);
  ASSERT_TRUE(WriteLine(*port, "PKRV900,902,3"));
  std::vector<uint8_t> block;
  for (int idle = 0; block.size() < 128 && idle < 1000;) {
    uint8_t b = 0;
    const int n = port->Read(&b, 1);
    if (n == 1) block.push_back(b);
    idle = n == 1 ? 0 : idle + 1;
  }
  EXPECT_EQ(block, SummaryPayload(watch.Logs()));
  ASSERT_TRUE(WriteLine(*port, "PKRV900,902,3"));

  int completed = 0;
  for (int i = 0; i < 500 && completed == 0; ++i) {
    host.WithWatch([&](SimulatedWatch& w) { completed = w.Stats().payloadsCompleted; });
    if (completed == 0) platform::SystemClock().Sleep(2);
  }
  EXPECT_EQ(completed, 1);

}

#if KEMLOG_PSEUDO_TERMINALS
TEST(PtyWatchHost, ServesTheWatchOnAPseudoTerminal) {
  SimulatedWatch watch(GenerateWatchLogs(3, 2, 40));
  PtyWatchHost host(watch);
  if (!host.Start()) GTEST_SKIP() << "no pseudo-terminal on this machine";
  EXPECT_TRUE(host.Start());  // already serving
  ASSERT_FALSE(host.Path().empty());
  auto port = platform::OpenSerialPort(host.Path(), platform::SerialSettings{115200});
  ASSERT_NE(port, nullptr);
  ExpectIdentityAndASummaryTransfer(host, port.get(), watch);


  const auto start = std::chrono::steady_clock::now();
  host.Stop();
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(1));
  host.Stop();  // twice is harmless
}
#endif

TEST(InProcessWatchHost, ServesOnePortInRealTimeUntilUnplugged) {
  SimulatedWatch watch(GenerateWatchLogs(3, 2, 40));
  InProcessWatchHost host(watch);
  EXPECT_EQ(host.Open(), nullptr);  // not serving yet
  ASSERT_TRUE(host.Start());
  auto port = host.Open();
  ASSERT_NE(port, nullptr);
  EXPECT_EQ(host.Open(), nullptr);  // one cable
  ExpectIdentityAndASummaryTransfer(host, port.get(), watch);

  // A read with nothing to come waits about 1 ms per byte asked plus 1 ms, not longer.
  std::array<uint8_t, 20> buffer{};
  const auto asked = std::chrono::steady_clock::now();
  EXPECT_EQ(port->Read(buffer.data(), buffer.size()), 0);
  const auto waited = std::chrono::steady_clock::now() - asked;
  EXPECT_GE(waited, std::chrono::milliseconds(20));
  EXPECT_LT(waited, std::chrono::milliseconds(500));

  // Closed, the cable takes a new port, which hears nothing of the old one's answers.
  ASSERT_TRUE(WriteLine(*port, "PKRV829"));
  port.reset();
  platform::SystemClock().Sleep(20);
  port = host.Open();
  ASSERT_NE(port, nullptr);
  EXPECT_EQ(ReadLine(*port, 10), std::nullopt);

  // Unplugged: the open port fails both ways and no new one opens.
  host.Stop();
  uint8_t b = 0;
  EXPECT_EQ(port->Read(&b, 1), -1);
  EXPECT_EQ(port->Write(&b, 1), -1);
  EXPECT_EQ(host.Open(), nullptr);
}

}  // namespace
}  // namespace kemlog::sim
