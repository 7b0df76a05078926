/*
 * Checks how proxy_for_scheme picks a proxy from environment variables read through a lookup
 * callback. It tries the scheme's own variable in lower case, then in upper case, then the
 * catch-all, and treats an empty value as unset. The no-proxy list is read separately, in the same
 * lower-then-upper order. Each case feeds a small map in place of the process environment, so the
 * real environment never affects the result.
 */
#include "net/http_proxy.hpp"

#include <gtest/gtest.h>

#include <map>

namespace zolva::net {
namespace {

TEST(HttpProxy, PicksTheVariableForTheSchemeThenTheCatchAll) {
  using Environment = std::map<std::string, std::string>;
  struct Case {
    std::string name;
    std::string scheme;
    Environment environment;
    // The proxy URL comes first, then the no-proxy list; an empty string in either means nothing
    // was chosen.
    ProxySettings expected;
  };
  const Case cases[] = {
      {"nothing set", "https", {}, {"", ""}},
      {"https lower case", "https", {{"https_proxy", "http://p:1"}}, {"http://p:1", ""}},
      {"https upper case", "https", {{"HTTPS_PROXY", "http://p:2"}}, {"http://p:2", ""}},
      {"lower case first",
       "https",
       {{"https_proxy", "http://lower"}, {"HTTPS_PROXY", "http://upper"}},
       {"http://lower", ""}},
      // curl itself ignores upper-case HTTP_PROXY; this client does not.
      {"HTTP_PROXY for http", "http", {{"HTTP_PROXY", "http://p:3"}}, {"http://p:3", ""}},
      {"http proxy not for https", "https", {{"http_proxy", "http://p"}}, {"", ""}},
      {"https proxy not for http", "http", {{"HTTPS_PROXY", "http://p"}}, {"", ""}},
      {"all_proxy fallback", "https", {{"ALL_PROXY", "socks5://s:1080"}}, {"socks5://s:1080", ""}},
      {"scheme variable over all_proxy",
       "http",
       {{"all_proxy", "http://all"}, {"http_proxy", "http://one"}},
       {"http://one", ""}},
      {"empty value counts as unset",
       "https",
       {{"https_proxy", ""}, {"HTTPS_PROXY", "http://p:4"}},
       {"http://p:4", ""}},
      {"no_proxy",
       "https",
       {{"https_proxy", "http://p"}, {"NO_PROXY", "localhost,.lan"}},
       {"http://p", "localhost,.lan"}},
      {"no_proxy lower case first", "https", {{"no_proxy", "a"}, {"NO_PROXY", "b"}}, {"", "a"}},
  };
  for (const Case& c : cases) {
    // Absent names return nullopt, so the code under test can tell an unset variable from one set
    // to an empty string.
    const auto lookup = [&](const char* name) -> std::optional<std::string> {
      auto found = c.environment.find(name);
      if (found == c.environment.end()) return std::nullopt;
      return found->second;
    };
    EXPECT_EQ(proxy_for_scheme(c.scheme, lookup), c.expected) << c.name;
  }
}

}  // namespace
}  // namespace zolva::net
