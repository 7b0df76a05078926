/*
 * Compiles origin patterns with compile_origin_pattern and tests them against URLs parsed by
 * base::parse_url. The matches helper records a failed compile or parse as a test failure and then
 * returns false, so a broken case can never pass as a match. The cases cover the four remote grant
 * origins, patterns that leave the path, query or port open, and sources that must fail to
 * compile.
 */
#include "config/permission_origin.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/url.hpp"
#include "config/build_settings.hpp"

namespace zolva::config {
namespace {

bool matches(const std::string& pattern_text, const std::string& address) {
  const auto pattern = compile_origin_pattern(pattern_text);
  EXPECT_TRUE(pattern.has_value()) << pattern_text << ": " << pattern.error().text;
  const auto url = base::parse_url(address);
  EXPECT_TRUE(url.has_value()) << address;
  // Short-circuits before either expected value is dereferenced when the compile or the parse
  // failed.
  return pattern && url && (*pattern)->test(*url);
}

// The four remote origins of the grants, with what they must and must not cover.
TEST(OriginPattern, GrantOriginsCoverTheServiceOnly) {
  const std::string host(SERVICE_HOST);
  const std::string service = "https://" + host + "/*";
  const std::string www = "https://www." + host + "/*";
  const std::string loopback = "http://127.0.0.1:8077/*";
  const std::string local_name = "http://localhost:8077/*";
  struct Case {
    std::string pattern;
    std::string address;
    bool matches;
  };
  // The scheme is matched without regard to case, user info is ignored, and an explicit default
  // port counts as absent. A different port, scheme or subdomain fails, and so does a host that
  // merely begins with the service name.
  const std::vector<Case> cases = {
      {service, "https://" + host + "/", true},
      {service, "https://" + host, true},
      {service, "https://" + host + "/patients?id=7#top", true},
      {service, "https://" + host + ":443/x", true},  // the default port vanishes
      {service, "https://user:secret@" + host + "/", true},
      {service, "HTTPS://" + host + "/A", true},
      {service, "https://" + host + ":8443/", false},
      {service, "http://" + host + "/", false},
      {service, "https://app." + host + "/", false},
      {service, "https://www." + host + "/", false},
      {service, "https://" + host + ".evil.example/", false},
      {www, "https://www." + host + "/kycu?desktop=1", true},
      {www, "https://" + host + "/", false},
      {loopback, "http://127.0.0.1:8077/x", true},
      {loopback, "http://127.0.0.1:8077", true},
      {loopback, "http://127.0.0.1/", false},
      {loopback, "http://127.0.0.1:3000/", false},
      {loopback, "https://127.0.0.1:8077/", false},
      {loopback, "http://[::1]:8077/", false},
      {local_name, "http://localhost:8077", true},
      {local_name, "http://localhost:8077/a/b?c#d", true},
      {local_name, "http://localhost:3000/", false},
      {local_name, "http://localhost/", false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(matches(c.pattern, c.address), c.matches) << c.pattern << " " << c.address;
  }
}

// What an origin leaves open matches anything; what it names is kept.
TEST(OriginPattern, OpenPartsMatchAnything) {
  struct Case {
    std::string pattern;
    std::string address;
    bool matches;
  };
  // A path left out or given as a bare '/', '?' or '#' leaves that part open, but a named path or
  // query must match exactly. A port left out means the default port, so :444 fails while :80 on
  // http matches the URL without a port.
  const std::vector<Case> cases = {
      {"https://example.com", "https://example.com/any/path?q=1#f", true},
      {"https://example.com/", "https://example.com/any/path", true},
      {"https://example.com/?#", "https://example.com/x?y#z", true},
      {"https://example.com/a", "https://example.com/a?q#f", true},
      {"https://example.com/a", "https://example.com/b", false},
      {"https://example.com/a?x", "https://example.com/a?y", false},
      {"https://example.com", "https://example.com:444/", false},
      {"http://example.com:80/*", "http://example.com/", true},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(matches(c.pattern, c.address), c.matches) << c.pattern << " " << c.address;
  }
}

TEST(OriginPattern, RefusesBadSources) {
  // None of these is a well-formed origin: the first has no scheme or host, and the other two put
  // characters in the host that a host cannot hold.
  for (const std::string source : {"/just/a/path", "https://exa mple.com/*", "https://(x/*"}) {
    EXPECT_FALSE(compile_origin_pattern(source).has_value()) << source;
  }
}

}  // namespace
}  // namespace zolva::config
