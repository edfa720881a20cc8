// The service's address taken from the map's URL, the same on every system.

#include <gtest/gtest.h>

#include <string>

#include "platform/network.h"

namespace kemlog::platform {
namespace {

// Each case either parses or fails as marked, and for the ones that parse the host and port must
// match: http defaults to 80 and https to 443, and brackets around an IPv6 host are dropped. The
// failing rows are another scheme, an empty host, port 0, a port above 65535, a port with trailing
// letters, an unclosed bracket and a missing scheme.
TEST(ParseServiceAddress, TakesHostAndPortFromHttpAndHttpsAddresses) {
  struct Case {
    std::string url;
    bool ok;
    ServiceAddress address;
  };
  const Case cases[] = {
      {"https://maps.googleapis.com/maps/api/js?v=3", true, {"maps.googleapis.com", 443}},
      {"http://example.org", true, {"example.org", 80}},
      {"http://127.0.0.1:8080/x", true, {"127.0.0.1", 8080}},
      {"https://[::1]:8443/", true, {"::1", 8443}},
      {"https://[::1]/", true, {"::1", 443}},
      {"http://host?query", true, {"host", 80}},
      {"ftp://example.org/", false, {}},
      {"https://", false, {}},
      {"https:///path", false, {}},
      {"http://host:0/", false, {}},
      {"http://host:65536/", false, {}},
      {"http://host:80x/", false, {}},
      {"https://[::1/", false, {}},
      {"maps.googleapis.com", false, {}},
  };
  for (const Case& c : cases) {
    ServiceAddress address;
    // The URL goes into each failure message so the failing row can be told apart.
    EXPECT_EQ(ParseServiceAddress(c.url, address), c.ok) << c.url;
    // The address is compared only for successful parses; what a failed parse leaves in it is not
    // checked.
    if (c.ok) {
      EXPECT_EQ(address, c.address) << c.url;
    }
  }
}

}  // namespace
}  // namespace kemlog::platform
