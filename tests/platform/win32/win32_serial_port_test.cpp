// The Win32 serial port: the line settings and time-outs it gives the driver, and the port at work
// over two connected ports (under Wine: COM ports mapped to the two ends of a pseudo-terminal pair).

#include "platform/serial.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "platform/win32/win32_serial_settings.h"

namespace kemlog::platform {
namespace {

using Clock = std::chrono::steady_clock;
using std::chrono::milliseconds;

// ---- Line settings and time-outs -----------------------------------------------------------------

TEST(WatchLine, EveryFieldIsSetAndTheDriversOwnStayAsTheyWere) {
  for (const int fill : {0x00, 0xFF}) {
    SCOPED_TRACE(fill);
    DCB dcb;
    std::memset(&dcb, fill, sizeof dcb);
    const DCB before = dcb;
    win32::SetWatchLine(dcb, 115200);
    EXPECT_EQ(dcb.BaudRate, 115200u);
    EXPECT_EQ(dcb.ByteSize, 8);
    EXPECT_EQ(dcb.Parity, NOPARITY);
    EXPECT_EQ(dcb.StopBits, ONESTOPBIT);
    EXPECT_EQ(dcb.fBinary, 1u);
    EXPECT_EQ(dcb.fOutxCtsFlow, 0u);
    EXPECT_EQ(dcb.fOutxDsrFlow, 0u);
    EXPECT_EQ(dcb.fDtrControl, static_cast<DWORD>(DTR_CONTROL_DISABLE));
    EXPECT_EQ(dcb.fDsrSensitivity, 0u);
    EXPECT_EQ(dcb.fOutX, 0u);
    EXPECT_EQ(dcb.fInX, 0u);
    EXPECT_EQ(dcb.fNull, 0u);
    EXPECT_EQ(dcb.fRtsControl, static_cast<DWORD>(RTS_CONTROL_DISABLE));
    EXPECT_EQ(dcb.fAbortOnError, 0u);
    // Left as the driver reported them.
    EXPECT_EQ(dcb.fParity, before.fParity);
    EXPECT_EQ(dcb.fTXContinueOnXoff, before.fTXContinueOnXoff);
    EXPECT_EQ(dcb.fErrorChar, before.fErrorChar);
    EXPECT_EQ(dcb.DCBlength, before.DCBlength);
    EXPECT_EQ(dcb.XonChar, before.XonChar);
  }
  DCB slow{};
  win32::SetWatchLine(slow, 9600);
  EXPECT_EQ(slow.BaudRate, 9600u);
}

TEST(WatchLine, TimeoutsAreOneMillisecondEach) {
  const COMMTIMEOUTS t = win32::WatchTimeouts();
  EXPECT_EQ(t.ReadIntervalTimeout, 1u);
  EXPECT_EQ(t.ReadTotalTimeoutMultiplier, 1u);
  EXPECT_EQ(t.ReadTotalTimeoutConstant, 1u);
  EXPECT_EQ(t.WriteTotalTimeoutMultiplier, 1u);
  EXPECT_EQ(t.WriteTotalTimeoutConstant, 1u);
}

TEST(WatchLine, PortNamesOpenAsDeviceNames) {
  EXPECT_EQ(win32::PortDevicePath(L"COM5"), L"\\\\.\\COM5");
  EXPECT_EQ(win32::PortDevicePath(L"COM12"), L"\\\\.\\COM12");
  EXPECT_EQ(win32::PortDevicePath(L"\\\\.\\COM12"), L"\\\\.\\COM12");
}

TEST(OpenSerialPort, WhatIsNoSerialPortIsNotOpened) {
  for (const std::string& name : {std::string(), std::string("COM249"), std::string("NUL"), std::string("COM\xFF"),
                                 std::string("COM1\0", 5)}) {
    SCOPED_TRACE(::testing::PrintToString(name));
    EXPECT_EQ(OpenSerialPort(name, SerialSettings{}), nullptr);
  }
}

// ---- Two connected ports -------------------------------------------------------------------------

std::vector<uint8_t> Pattern(size_t size) {
  std::vector<uint8_t> bytes(size);
  for (size_t i = 0; i < size; ++i) bytes[i] = static_cast<uint8_t>(i * 31 + i / 256);
  return bytes;
}

double MillisecondsSince(Clock::time_point start) {
  return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

// Reads until `count` bytes came or nothing came for `quietMs`. Each read asks for a few bytes only:
// on an idle line a read of n bytes waits n + 1 ms.
std::vector<uint8_t> ReadFrom(SerialPort& port, size_t count, int quietMs = 300) {
  std::vector<uint8_t> out(count);
  size_t got = 0;
  auto last = Clock::now();
  while (got < count && MillisecondsSince(last) < quietMs) {
    const int n = port.Read(out.data() + got, std::min<size_t>(count - got, 64));
    if (n < 0) break;
    if (n > 0) last = Clock::now();
    got += static_cast<size_t>(n);
  }
  out.resize(got);
  return out;
}

class SerialPairTest : public ::testing::Test {
 protected:
  void SetUp() override {
    const char* pair = std::getenv("KEMLOG_TEST_SERIAL_PAIR");
    if (pair == nullptr || std::strchr(pair, ',') == nullptr) {
      GTEST_SKIP() << "no connected pair of ports: KEMLOG_TEST_SERIAL_PAIR=COMa,COMb (scripts/test-windows sets it)";
    }
    const std::string names(pair);
    programName_ = names.substr(0, names.find(','));
    watchName_ = names.substr(names.find(',') + 1);
    port_ = OpenSerialPort(programName_, SerialSettings{});
    watch_ = OpenSerialPort(watchName_, SerialSettings{});
    ASSERT_NE(port_, nullptr) << programName_;
    ASSERT_NE(watch_, nullptr) << watchName_;
    // Nothing from an earlier test is left on the line.
    ReadFrom(*port_, 1 << 16, 50);
    ReadFrom(*watch_, 1 << 16, 50);
  }

  void WatchSends(const std::vector<uint8_t>& bytes) {
    ASSERT_EQ(watch_->Write(bytes.data(), bytes.size()), static_cast<int>(bytes.size()));
    std::this_thread::sleep_for(milliseconds(20));
  }

  std::string programName_;
  std::string watchName_;
  std::unique_ptr<SerialPort> port_;
  std::unique_ptr<SerialPort> watch_;
};

TEST_F(SerialPairTest, BytesPassUnchangedBothWays) {
  // Line ends, NUL, XON and XOFF, DEL and high bytes: nothing is translated, stripped or obeyed.
  const std::vector<uint8_t> bytes = {'$', 'P', '\r', '\n', 0x00, 0x03, 0x11, 0x13, 0x7F, 0xFF, 0x80, '*'};
  WatchSends(bytes);
  EXPECT_EQ(ReadFrom(*port_, bytes.size()), bytes);
  ASSERT_EQ(port_->Write(bytes.data(), bytes.size()), static_cast<int>(bytes.size()));
  EXPECT_EQ(ReadFrom(*watch_, bytes.size()), bytes);
  EXPECT_TRUE(ReadFrom(*watch_, 1, 50).empty()) << "nothing more, in particular no echo";
}

TEST_F(SerialPairTest, AnEmptyOneByteReadReturnsNothingAfterAboutTwoMilliseconds) {
  std::vector<double> times;
  for (int i = 0; i < 40; ++i) {
    uint8_t byte = 0;
    const auto start = Clock::now();
    ASSERT_EQ(port_->Read(&byte, 1), 0);
    times.push_back(MillisecondsSince(start));
  }
  std::sort(times.begin(), times.end());
  EXPECT_LT(times[times.size() / 2], 15.0);
  EXPECT_GE(times[times.size() / 2], 1.0) << "the read waited for its time-out";
}

TEST_F(SerialPairTest, OneByteReadsDeliverALongStreamInOrder) {
  const std::vector<uint8_t> data = Pattern(20000);  // several loads of the port's own buffer
  std::thread watch([&] { EXPECT_EQ(watch_->Write(data.data(), data.size()), static_cast<int>(data.size())); });
  std::vector<uint8_t> got;
  const auto start = Clock::now();
  for (int idle = 0; got.size() < data.size() && idle < 500;) {
    uint8_t byte = 0;
    const int n = port_->Read(&byte, 1);
    ASSERT_GE(n, 0);
    if (n == 0) ++idle;
    else got.push_back(byte);
  }
  const double elapsed = MillisecondsSince(start);
  watch.join();
  EXPECT_EQ(got, data);
  EXPECT_LT(elapsed, 5000.0) << "one-byte reads are slow";
}

TEST_F(SerialPairTest, ALargeWriteArrivesWhole) {
  const std::vector<uint8_t> data = Pattern(100000);
  std::vector<uint8_t> received;
  std::thread watch([&] { received = ReadFrom(*watch_, data.size(), 1000); });
  EXPECT_EQ(port_->Write(data.data(), data.size()), static_cast<int>(data.size()));
  watch.join();
  EXPECT_EQ(received, data);
}

// Bytes that wait (in the driver, or already taken into the port's own buffer by an earlier read)
// are dropped by a purge and by DiscardInput; what comes after them is read.
TEST_F(SerialPairTest, PurgeAndDiscardInputDropWhatWaits) {
  for (const bool purge : {false, true}) {
    SCOPED_TRACE(purge ? "Purge" : "DiscardInput");
    WatchSends(Pattern(500));
    uint8_t first = 0;
    ASSERT_EQ(port_->Read(&first, 1), 1);
    EXPECT_EQ(first, Pattern(1)[0]);
    if (purge) port_->Purge();
    else port_->DiscardInput();
    WatchSends({'Z', 'Y'});
    EXPECT_EQ(ReadFrom(*port_, 2), (std::vector<uint8_t>{'Z', 'Y'}));
  }
}

TEST_F(SerialPairTest, TheLastWriteBeforeTheCloseStillGoesOut) {
  const std::vector<uint8_t> command = {'$', 'P', 'K', 'R', 'V', '0', '0', '1', '\r', '\n'};
  ASSERT_EQ(port_->Write(command.data(), command.size()), static_cast<int>(command.size()));
  port_.reset();
  EXPECT_EQ(ReadFrom(*watch_, command.size()), command);
}

// (The port is opened for this program alone; Wine does not keep others out of a COM port, so that
// part is Windows's own and not checked here.)
TEST_F(SerialPairTest, APortOpensAgainAfterItsClose) {
  port_.reset();
  port_ = OpenSerialPort(programName_, SerialSettings{});
  ASSERT_NE(port_, nullptr);
  WatchSends({'o', 'k'});
  EXPECT_EQ(ReadFrom(*port_, 2), (std::vector<uint8_t>{'o', 'k'}));
}

}  // namespace
}  // namespace kemlog::platform
