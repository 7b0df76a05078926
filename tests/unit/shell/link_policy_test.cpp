/*
 * Checks is_internal_url against a table of addresses. Each address is first parsed with
 * base::parse_url, so an address that fails to parse stops the test instead of counting as
 * external. The service host comes from the build settings, so the table follows whatever host is
 * configured.
 */
#include "shell/link_policy.hpp"

#include <gtest/gtest.h>

#include <algorithm>

#include "config/build_settings.hpp"

namespace zolva::shell {
namespace {

// Upper-cases the ASCII letters so one case can show that host matching ignores case. The cast to
// unsigned char keeps std::toupper defined for bytes above 127.
std::string upper(std::string text) {
  std::ranges::transform(text, text.begin(), [](unsigned char c) { return std::toupper(c); });
  return text;
}

TEST(LinkPolicy, InternalAddresses) {
  const std::string host(config::SERVICE_HOST);
  // Only the bare host and its www form count as the service. Another subdomain such as app.,
  // schemes like ftp, ws and wss, file addresses and the IPv6 loopback are all expected to be
  // external.
  const struct {
    std::string address;
    bool internal;
  } cases[] = {
      {"https://" + host + "/kycu?desktop=1", true},
      {"HTTPS://WWW." + upper(host) + "/PATH", true},
      {"https://" + host + ":8443/x", true},
      {"http://" + host + "/", true},
      {"https://user:secret@" + host + "/", true},
      {"https://app." + host + "/", false},
      {"http://localhost:3000/", true},
      {"http://127.0.0.1:8077/x", true},
      {"http://[::1]:8077/", false},
      {"http://zolva.localhost/", true},
      {"zolva://localhost/index.html", true},
      {"about:blank", true},
      {"about:srcdoc", true},
      {"data:text/plain,hi", true},
      {"blob:https://example.com/1", true},
      {"asset://localhost/x", true},
      {"https://example.com/", false},
      {"file:///etc/passwd", false},
      {"ftp://" + host + "/", false},
      {"ws://localhost/", false},
      {"wss://" + host + "/", false},
      {"mailto:info@" + host, false},
      {"tel:+355691234567", false},
  };
  // Each address is streamed into the failure message, so a failing row names itself.
  for (const auto& c : cases) {
    auto url = base::parse_url(c.address);
    ASSERT_TRUE(url.has_value()) << c.address;
    EXPECT_EQ(is_internal_url(*url), c.internal) << c.address;
  }
}

}  // namespace
}  // namespace zolva::shell
