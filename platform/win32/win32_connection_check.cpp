// The connection check with Winsock: a non-blocking TCP connect per resolved address, waited for
// with select until the time is up.

#include <winsock2.h>
#include <ws2tcpip.h>

#include <algorithm>
#include <chrono>

#include "platform/network.h"
#include "platform/win32/utf16.h"

namespace kemlog::platform {
namespace {

using SteadyClock = std::chrono::steady_clock;

// Winsock is started once for the program's life.
bool WinsockReady() {
  static const bool ready = [] {
    WSADATA data{};
    return WSAStartup(MAKEWORD(2, 2), &data) == 0;
  }();
  return ready;
}

// Milliseconds left until the deadline, rounded up; 0 once due.
long MillisecondsUntil(SteadyClock::time_point deadline) {
  const auto left = deadline - SteadyClock::now();
  if (left <= SteadyClock::duration::zero()) return 0;
  const auto ms = std::chrono::ceil<std::chrono::milliseconds>(left).count();
  return static_cast<long>(std::min<decltype(ms)>(ms, 1 << 30));
}

// Closes the socket on every path out.
struct Socket {
  SOCKET s;
  ~Socket() {
    if (s != INVALID_SOCKET) closesocket(s);
  }
};

struct AddressList {
  ADDRINFOW* list = nullptr;
  ~AddressList() {
    if (list != nullptr) FreeAddrInfoW(list);
  }
};

// Whether a connection to the address opens before the deadline.
bool ConnectBefore(const ADDRINFOW& address, SteadyClock::time_point deadline) {
  const Socket s{socket(address.ai_family, SOCK_STREAM, address.ai_protocol)};
  if (s.s == INVALID_SOCKET) return false;
  u_long nonBlocking = 1;
  if (ioctlsocket(s.s, FIONBIO, &nonBlocking) != 0) return false;
  if (connect(s.s, address.ai_addr, static_cast<int>(address.ai_addrlen)) == 0) return true;
  if (WSAGetLastError() != WSAEWOULDBLOCK) return false;
  for (;;) {
    const long left = MillisecondsUntil(deadline);
    if (left == 0) return false;
    fd_set writable;
    fd_set failed;
    FD_ZERO(&writable);
    FD_ZERO(&failed);
    FD_SET(s.s, &writable);
    FD_SET(s.s, &failed);
    timeval wait{left / 1000, (left % 1000) * 1000};
    const int ready = select(0, nullptr, &writable, &failed, &wait);
    if (ready == SOCKET_ERROR) return false;
    if (ready == 0) continue;  // the time is up, or nearly: the loop tells
    // A refusal shows in the failed set; a connection in the writable one, its error clear.
    if (FD_ISSET(s.s, &failed)) return false;
    int error = 0;
    int length = sizeof error;
    return getsockopt(s.s, SOL_SOCKET, SO_ERROR, reinterpret_cast<char*>(&error), &length) == 0 && error == 0;
  }
}

}  // namespace

bool CheckServiceConnection(std::string_view url, int timeoutMs) {
  // Name lookup counts against the time too, as far as the resolver lets it be cut short.
  const auto deadline = SteadyClock::now() + std::chrono::milliseconds(timeoutMs);
  ServiceAddress service;
  if (!ParseServiceAddress(url, service) || !WinsockReady()) return false;
  const std::optional<std::wstring> host = win32::Utf8ToWide(service.host);
  if (!host || host->find(L'\0') != std::wstring::npos) return false;
  const std::wstring port = std::to_wstring(service.port);
  ADDRINFOW hints{};
  hints.ai_family = AF_UNSPEC;
  hints.ai_socktype = SOCK_STREAM;
  AddressList addresses;
  if (GetAddrInfoW(host->c_str(), port.c_str(), &hints, &addresses.list) != 0) return false;
  for (const ADDRINFOW* a = addresses.list; a != nullptr; a = a->ai_next) {
    if (MillisecondsUntil(deadline) == 0) break;
    if (ConnectBefore(*a, deadline)) return true;
  }
  return false;
}

}  // namespace kemlog::platform
