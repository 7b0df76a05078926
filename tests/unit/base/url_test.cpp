#include "base/url.hpp"

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "base/percent_encoding.hpp"

namespace zolva::base {
namespace {

Url parsed(std::string_view text) {
  auto url = parse_url(text);
  EXPECT_TRUE(url.has_value()) << text;
  return url.value_or(Url{});
}

TEST(Url, RefusesBadInputWithAShortReason) {
  struct Case {
    std::string_view input;
    std::string_view base;  // empty: none
    std::string_view error;
  };
  const Case cases[] = {
      {"index.html", "", "relative URL without a base"},
      {"", "", "relative URL without a base"},
      {"index.html", "mailto:info@zolvamo.com", "relative URL with a cannot-be-a-base base"},
      {"https://", "", "empty host"},
      {"https://u:p@/x", "", "empty host"},
      {"http://:8077/", "", "empty host"},
      {"http://h:65536/", "", "invalid port number"},
      {"http://h:99999999999999999999/", "", "invalid port number"},
      {"http://h:8o77/", "", "invalid port number"},
      {"http://256.0.0.1/", "", "invalid IPv4 address"},
      {"http://1.2.3.4.5/", "", "invalid IPv4 address"},
      {"http://0x1.09/", "", "invalid IPv4 address"},
      {"http://[::1/", "", "invalid IPv6 address"},
      {"http://[1::2::3]/", "", "invalid IPv6 address"},
      {"zolva://[zolva]/", "", "invalid IPv6 address"},
      {"http://xn--a/", "", "invalid international domain name"},
      {"http://h\xFF/", "", "invalid international domain name"},  // U+FFFD
      {"http://a<b/", "", "invalid domain character"},
      {"http://a%2Fb/", "", "invalid domain character"},
      {"zolva://a b/", "", "invalid domain character"},
  };
  for (const auto& c : cases) {
    std::optional<Url> base;
    if (!c.base.empty()) base = parsed(c.base);
    const auto url = parse_url(c.input, base ? &*base : nullptr);
    ASSERT_FALSE(url.has_value()) << c.input << " gave " << url->href();
    EXPECT_EQ(url.error().text, c.error) << c.input;
  }
}

TEST(Url, TellsWhatKindOfHostItHas) {
  struct Case {
    std::string_view input;
    std::optional<std::string_view> host;
    HostKind kind;
  };
  const Case cases[] = {
      {"https://WWW.Zolvamo.com/", "www.zolvamo.com", HostKind::domain},
      {"https://bücher.example/", "xn--bcher-kva.example", HostKind::domain},
      {"http://127.0.0.1:8077/", "127.0.0.1", HostKind::ipv4},
      {"http://0x7f.1/", "127.0.0.1", HostKind::ipv4},
      {"http://[0:0::1]/", "[::1]", HostKind::ipv6},
      {"zolva://localhost/index.html", "localhost", HostKind::opaque},
      {"zolva://127.0.0.1/", "127.0.0.1", HostKind::opaque},  // only special schemes read IPv4
      {"zolva://[::1]/", "[::1]", HostKind::ipv6},
      {"file:///etc/hosts", "", HostKind::empty},
      {"file://localhost/etc/hosts", "", HostKind::empty},
      {"file://10.0.0.1/share", "10.0.0.1", HostKind::ipv4},
      {"zolva://", "", HostKind::empty},
      {"mailto:info@zolvamo.com", std::nullopt, HostKind::empty},
  };
  for (const auto& c : cases) {
    const Url url = parsed(c.input);
    EXPECT_EQ(url.host, c.host) << c.input;
    if (url.host) {
      EXPECT_EQ(url.host_kind, c.kind) << c.input;
    }
  }
}

TEST(Url, KeepsEachPartInItsField) {
  const Url url = parsed("HTTPS://u:p%40ss@Zolvamo.com:8443/a/./b/../c?x=1 2#top");
  EXPECT_EQ(url.scheme, "https");
  EXPECT_EQ(url.username, "u");
  EXPECT_EQ(url.password, "p%40ss");
  EXPECT_EQ(url.host, "zolvamo.com");
  EXPECT_EQ(url.port, 8443);
  EXPECT_EQ(url.path, (std::variant<PathSegments, std::string>(PathSegments{"a", "c"})));
  EXPECT_EQ(url.query, "x=1%202");
  EXPECT_EQ(url.fragment, "top");
  EXPECT_EQ(url.origin(), "https://zolvamo.com:8443");
  EXPECT_FALSE(url.has_opaque_path());

  // An empty query or fragment is kept in the text but not in `search` and `hash`.
  const Url empty = parsed("https://zolvamo.com?#");
  EXPECT_EQ(empty.port, std::nullopt);
  EXPECT_EQ(empty.query, "");
  EXPECT_EQ(empty.fragment, "");
  EXPECT_EQ(empty.search(), "");
  EXPECT_EQ(empty.hash(), "");
  EXPECT_EQ(empty.href(), "https://zolvamo.com/?#");

  const Url opaque = parsed("mailto:info@zolvamo.com?subject=Hi");
  EXPECT_TRUE(opaque.has_opaque_path());
  EXPECT_EQ(opaque.pathname(), "info@zolvamo.com");
  EXPECT_EQ(opaque.origin(), "null");
}

TEST(Url, ReadsInvalidUtf8AsReplacementCharacters) {
  EXPECT_EQ(parsed("https://h/a\xFF\xC3").pathname(), "/a%EF%BF%BD%EF%BF%BD");
  EXPECT_EQ(parsed("https://h/?\xE2\x82").query, "%EF%BF%BD");
}

// Replacing one part of a URL, as the URL setters and URL-pattern canonicalisation do.
TEST(Url, ReplacesOnePartFromAState) {
  struct Case {
    std::string_view start;
    std::string_view input;
    UrlState state;
    std::string_view href;   // after success
    std::string_view error;  // or the failure, with the URL unchanged
  };
  const Case cases[] = {
      {"https://h/", "http:", UrlState::scheme_start, "http://h/", ""},
      {"https://h:80/", "HTTP:", UrlState::scheme_start, "http://h/", ""},  // now the default
      {"https://h/", "zolva:", UrlState::scheme_start, "https://h/", ""},   // special stays special
      {"zolva://h/", "https:", UrlState::scheme_start, "zolva://h/", ""},
      {"https://u@h/", "file:", UrlState::scheme_start, "https://u@h/", ""},
      {"https://h/", "http", UrlState::scheme_start, "", "invalid scheme"},
      {"https://h/", "1x:", UrlState::scheme_start, "", "invalid scheme"},
      {"https://h/", "ht tp:", UrlState::scheme_start, "", "invalid scheme"},
      {"https://h/p", "Zolvamo.com:8077", UrlState::host, "https://zolvamo.com:8077/p", ""},
      {"https://h/p", "[::1]/ignored", UrlState::host, "https://[::1]/p", ""},
      {"https://h:81/p", "", UrlState::host, "", "empty host"},
      {"https://h/p", "a b", UrlState::host, "", "invalid domain character"},
      {"https://h/p", "good.com:bad", UrlState::host, "", "invalid port number"},
      {"https://h/p", "WWW.zolvamo.com", UrlState::hostname, "https://www.zolvamo.com/p", ""},
      {"https://h/p", "x.com:1", UrlState::hostname, "", "invalid domain character"},
      {"file://h/p", "localhost", UrlState::hostname, "file:///p", ""},
      {"mailto:x", "h", UrlState::host, "", "URL has an opaque path"},
      {"https://h/", "8443", UrlState::port, "https://h:8443/", ""},
      {"https://h:8443/", "443", UrlState::port, "https://h/", ""},
      {"https://h/", "8077abc", UrlState::port, "https://h:8077/", ""},
      {"https://h/", "abc", UrlState::port, "", "invalid port number"},
      {"https://h/", "65536", UrlState::port, "", "invalid port number"},
      {"https://h/a?q", "x/../y z", UrlState::path_start, "https://h/y%20z?q", ""},
      {"https://h/a", "\\b\\c", UrlState::path_start, "https://h/b/c", ""},
      {"zolva://localhost/a", "b?c#d", UrlState::path_start, "zolva://localhost/b%3Fc%23d", ""},
      {"mailto:x", "y", UrlState::path_start, "", "URL has an opaque path"},
      {"https://h/?old", "a b#c'", UrlState::query, "https://h/?a%20b%23c%27", ""},
      {"zolva://h/", "a'", UrlState::query, "zolva://h/?a'", ""},
      {"https://h/#old", "a b#`", UrlState::fragment, "https://h/#a%20b#%60", ""},
      {"mailto:old", "a b\x01", UrlState::opaque_path, "mailto:a b%01", ""},
      {"https://h/", "a", UrlState::opaque_path, "", "URL has no opaque path"},
  };
  for (const auto& c : cases) {
    const Url start = parsed(c.start);
    Url url = start;
    const auto result = parse_url_into(c.input, url, c.state);
    if (c.error.empty()) {
      EXPECT_TRUE(result.has_value()) << c.start << " + " << c.input << ": " << result.error().text;
      EXPECT_EQ(url.href(), c.href) << c.start << " + " << c.input;
    } else {
      ASSERT_FALSE(result.has_value()) << c.start << " + " << c.input << " gave " << url.href();
      EXPECT_EQ(result.error().text, c.error) << c.start << " + " << c.input;
      EXPECT_EQ(url, start) << c.start << " + " << c.input;
    }
  }
}

TEST(PercentEncoding, EncodesTheChosenSetAndDecodesValidEscapes) {
  struct Case {
    std::string_view input;
    PercentEncodeSet set;
    std::string_view encoded;
  };
  const Case cases[] = {
      {"a b/ë?&+", PercentEncodeSet::component, "a%20b%2F%C3%AB%3F%26%2B"},
      {"a b/ë?&+", PercentEncodeSet::userinfo, "a%20b%2F%C3%AB%3F&+"},
      {"a b/ë?&+", PercentEncodeSet::path, "a%20b/%C3%AB%3F&+"},
      {"a b/ë?&+'#", PercentEncodeSet::query, "a%20b/%C3%AB?&+'%23"},
      {"'", PercentEncodeSet::special_query, "%27"},
      {"`#", PercentEncodeSet::fragment, "%60#"},
      {std::string_view("\0\x7F~", 3), PercentEncodeSet::c0_control, "%00%7F~"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(percent_encode(c.input, c.set), c.encoded) << c.input;
    EXPECT_EQ(percent_decode(c.encoded), c.input) << c.encoded;
  }
  // A "%" without two hex digits after it is left alone.
  EXPECT_EQ(percent_decode("%zz%4%%41%c3%AB%"), "%zz%4%A\xC3\xAB%");
}

}  // namespace
}  // namespace zolva::base
