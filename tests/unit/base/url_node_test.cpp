// Compares the parser with Node's built-in URL (a WHATWG parser, as in browsers) on the
// addresses this program meets: its own schemes, the service's hosts, loopback, links.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>

#include "base/url.hpp"

namespace zolva::base {
namespace {

// Node is looked for only at this absolute path, and the test is skipped when it is not there.
constexpr const char* kNode = "/usr/bin/node";

// A missing `base` means the input is parsed on its own. When `base` is present, the input is
// resolved against it.
struct Case {
  std::string input;
  std::optional<std::string> base = std::nullopt;
};

// The order of these rows is the order of Node's answers, which are matched to them by index.
const Case kCases[] = {
    // Special schemes, case, the service's hosts.
    {"http://example.com/"},
    {"HTTPS://ZOLVAMO.COM/Kycu"},
    {"https://WWW.ZOLVAMO.COM"},
    {"https://www.zolvamo.com/kycu?desktop=1"},
    {"https://api.zolvamo.com./x"},
    {"ws://h/socket"},
    {"wss://h:443/"},
    {"ftp://h:21/f"},
    {"https://bücher.example/"},
    {"https://xn--bcher-kva.example/"},
    {"https://ＺＯＬＶＡ.com/"},
    // IPv4 forms.
    {"http://127.0.0.1:8077/"},
    {"http://0x7f.1/"},
    {"http://2130706433/"},
    {"http://0177.0.0.1/"},
    {"http://127.1/"},
    {"http://127.0.0.1./"},
    {"http://256.0.0.1/"},
    {"http://1.2.3.4.5/"},
    {"http://0x100000000/"},
    {"http://1.2.3.09/"},
    // IPv6.
    {"http://[::1]/"},
    {"http://[0:0::1]:8077/"},
    {"http://[::FFFF:127.0.0.1]/"},
    {"http://[1:0:0:2::3:0]/"},
    {"http://[1:0:0:0:2:0:0:3]/"},
    {"http://[::1/"},
    {"http://[::1::]/"},
    // Ports.
    {"https://h:443/"},
    {"http://h:80/"},
    {"http://h:8077/"},
    {"http://localhost:08077/x"},
    {"https://h:/"},
    {"http://h:0/"},
    {"http://h:65535/"},
    {"http://h:65536/"},
    {"http://h:8o77/"},
    // Percent-encoding in path, query and fragment.
    {"https://h/a b/ç/%7e/%zz?q=a b'c\"d#f g`h"},
    {"zolva://localhost/a b?x y'z#w`v"},
    {"https://h/files/q%C3%ABllim.pdf"},
    {"https://h/a/./b/../c/%2e%2E/d"},
    {"https://h\\x\\y"},
    // Credentials.
    {"https://u:p@h/"},
    {"https://u@zolvamo.com/"},
    {"https://u:p:q@h@i/"},
    {"https://:@h/"},
    {"https://@h/"},
    // Non-hierarchical and local schemes.
    {"about:blank"},
    {"about:blank#top"},
    {"data:text/html,<p>Hi there</p>"},
    {"blob:https://h/x"},
    {"blob:https://h:8443/x"},
    {"blob:zolva://localhost/x"},
    {"mailto:info@zolvamo.com?subject=Hi there"},
    {"tel:+383 44 000 000"},
    {"javascript:alert(1)"},
    {"file:///C:/Users/a/x.pdf"},
    {"file://localhost/etc/hosts"},
    {"file://server/share/x"},
    {"file:c:\\x"},
    // The program's own schemes and their web forms.
    {"zolva://localhost/index.html"},
    {"zolva://localhost/index.html?x=1#y"},
    {"ZOLVA://LocalHost/"},
    {"ipc://localhost/badge"},
    {"ipc://localhost/plugin%3Aupdater%7Ccheck"},
    {"http://zolva.localhost/index.html"},
    {"http://ipc.localhost/badge"},
    {"zolva:index.html"},
    {"zolva:///index.html"},
    // Relative references.
    {"/kycu?desktop=1", "https://zolvamo.com/"},
    {"../a/./b", "https://h/c/d/e"},
    {"//other/x", "https://h/"},
    {"?q", "zolva://localhost/index.html"},
    {"#f", "about:blank"},
    {"x", "mailto:a@b"},
    {"x"},
    // Not URLs.
    {""},
    {"https://"},
    {"http://a b/"},
    {"http://a%20b/"},
    {"https://h<>/"},
};

// Embeds the cases as a JSON array of [input, base or null] pairs. JSON text is a valid JavaScript
// literal, so inputs with quotes, backslashes or non-ASCII characters reach Node unchanged. Each
// case answers eight fields, or null when the URL constructor throws, and the whole list is
// written to standard output as one JSON array.
std::string node_script() {
  nlohmann::json cases = nlohmann::json::array();
  for (const auto& c : kCases) {
    cases.push_back({c.input, c.base ? nlohmann::json(*c.base) : nlohmann::json()});
  }
  return "const cases = " + cases.dump() + R"js(;
const out = cases.map(([input, base]) => {
  try {
    const u = base === null ? new URL(input) : new URL(input, base);
    return { href: u.href, origin: u.origin, host: u.host, hostname: u.hostname,
             port: u.port, pathname: u.pathname, search: u.search, hash: u.hash };
  } catch {
    return null;
  }
});
process.stdout.write(JSON.stringify(out));
)js";
}

// One Node run for all cases; its answers in the order of `kCases`.
nlohmann::json ask_node() {
  // The process id in the file name keeps concurrent runs of the test binary from writing the same
  // script.
  const auto script = std::filesystem::temp_directory_path() /
                      ("zolva-url-node-" + std::to_string(getpid()) + ".js");
  std::ofstream(script) << node_script();
  std::string output;
  if (FILE* pipe = popen((std::string(kNode) + " " + script.string()).c_str(), "r")) {
    char chunk[4096];
    while (const std::size_t n = fread(chunk, 1, sizeof chunk, pipe)) output.append(chunk, n);
    pclose(pipe);
  }
  std::filesystem::remove(script);
  // Parsing with exceptions off answers a discarded value when the output is not JSON. That value
  // then fails the array check in the test, which prints what was read.
  return nlohmann::json::parse(output, nullptr, false);
}

// Uses the same eight keys Node fills, so a single JSON equality compares every field and a
// mismatch shows both objects.
nlohmann::json describe(const Url& url) {
  return {{"href", url.href()},         {"origin", url.origin()},  {"host", url.host_with_port()},
          {"hostname", url.hostname()}, {"port", url.port_text()}, {"pathname", url.pathname()},
          {"search", url.search()},     {"hash", url.hash()}};
}

TEST(UrlNode, AgreesWithNodeOnTheAddressesThisProgramMeets) {
  if (!std::filesystem::exists(kNode)) GTEST_SKIP() << "node is not installed";
  const auto expected = ask_node();
  ASSERT_TRUE(expected.is_array() && expected.size() == std::size(kCases)) << expected.dump();
  for (std::size_t i = 0; i < std::size(kCases); ++i) {
    const auto& c = kCases[i];
    SCOPED_TRACE("input <" + c.input + "> base <" + c.base.value_or("") + ">");
    // When a case has no base, the default `Result` is used only to pass the assertion, and the
    // parse then gets a null base.
    Result<Url> base = c.base ? parse_url(*c.base) : Result<Url>();
    ASSERT_TRUE(base.has_value());
    const auto url = parse_url(c.input, c.base ? &*base : nullptr);
    if (expected[i].is_null()) {
      // The streamed `href` is built only when the expectation fails, which is when `url` holds a
      // value.
      EXPECT_FALSE(url.has_value()) << url->href();
    } else if (url.has_value()) {
      EXPECT_EQ(describe(*url), expected[i]);
    } else {
      // Node accepted an input that the parser refused, so the parser's error and Node's answer
      // are shown together.
      ADD_FAILURE() << url.error().text << "; node: " << expected[i].dump();
    }
  }
}

}  // namespace
}  // namespace zolva::base
