// The service address of the map's connection check, taken from its URL; the same on every system.

#include <charconv>

#include "platform/network.h"

namespace kemlog::platform {
namespace {

struct Scheme {
  std::string_view prefix;
  uint16_t port;
};
constexpr Scheme kSchemes[] = {{"http://", 80}, {"https://", 443}};

}  // namespace

bool ParseServiceAddress(std::string_view url, ServiceAddress& out) {
  for (const Scheme& scheme : kSchemes) {
    if (!url.starts_with(scheme.prefix)) continue;
    std::string_view rest = url.substr(scheme.prefix.size());
    rest = rest.substr(0, rest.find_first_of("/?#"));
    uint16_t port = scheme.port;
    // A bracketed IPv6 literal holds colons of its own.
    const size_t hostEnd = rest.starts_with('[') ? rest.find(']') : 0;
    if (hostEnd == std::string_view::npos) return false;
    if (const size_t colon = rest.find(':', hostEnd); colon != std::string_view::npos) {
      const std::string_view digits = rest.substr(colon + 1);
      unsigned value = 0;
      const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
      if (error != std::errc() || end != digits.data() + digits.size() || value == 0 || value > 65535) return false;
      port = static_cast<uint16_t>(value);
      rest = rest.substr(0, colon);
    }
    if (hostEnd != 0) rest = rest.substr(1, hostEnd - 1);
    if (rest.empty()) return false;
    out = ServiceAddress{std::string(rest), port};
    return true;
  }
  return false;
}

}  // namespace kemlog::platform
