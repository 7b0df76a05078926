/*
 * Runs HttpClient against a local HTTPS test server created once for the suite, with routes set by
 * each test. get and get_url build a fresh client for every request, with the test user agent and,
 * unless told not to, the server's CA file. The cases cover status and header handling, dropped
 * bodies on error statuses, the redirect limit and the HTTPS-only redirect rule, transport
 * failures whose messages name the URL, cancellation through a stop token, truncated bodies, and
 * proxy variables. Proxy settings are cleared before the suite and after each test, so one test's
 * variables never reach another.
 */
#include "net/http_client.hpp"

#include <gtest/gtest.h>

#include <thread>

#include "../support/silent_server.hpp"
#include "update_test_server.hpp"

namespace zolva::net {
namespace {

using base::Result;

class HttpClientTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    test::clear_proxy_environment();
    server_ = new test::UpdateTestServer();
  }
  static void TearDownTestSuite() { delete server_; }
  void TearDown() override { test::clear_proxy_environment(); }

  static Result<HttpResponse> get(std::string_view path, std::vector<HttpHeader> headers = {},
                                  bool trust_test_ca = true) {
    return get_url(server_->url(path), std::move(headers), trust_test_ca);
  }

  static Result<HttpResponse> get_url(const std::string& url, std::vector<HttpHeader> headers = {},
                                      bool trust_test_ca = true) {
    HttpClientOptions options{"zolva-test/1", std::nullopt};
    if (trust_test_ca) options.trusted_ca_file = server_->ca_file();
    auto client = HttpClient::create(options);
    // A creation failure is passed through as the request's result.
    if (!client) return std::unexpected(client.error());
    return client->get(url, headers);
  }

  static inline test::UpdateTestServer* server_ = nullptr;
};

TEST_F(HttpClientTest, ReturnsStatusHeadersAndBody) {
  server_->set_routes(
      {{"/ok", {{"status", 200}, {"headers", {{"X-Thing", "a b"}}}, {"body", "hello"}}}});
  // Header lookup ignores case, since "x-thing" finds X-Thing. The server records each request, so
  // the last entry shows the user agent and the extra headers as they were sent.
  auto response = get("/ok", {{"Accept", "application/json"}, {"X-Extra", "1"}});
  ASSERT_TRUE(response.has_value()) << response.error().text;
  EXPECT_EQ(response->status, 200);
  EXPECT_EQ(response->url, server_->url("/ok"));
  EXPECT_EQ(response->header("x-thing"), "a b");
  EXPECT_EQ(std::string(response->body.begin(), response->body.end()), "hello");
  EXPECT_TRUE(error_for_status(*response).has_value());

  const nlohmann::json sent = server_->requests().back()["headers"];
  EXPECT_EQ(sent["User-Agent"], "zolva-test/1");
  EXPECT_EQ(sent["Accept"], "application/json");
  EXPECT_EQ(sent["X-Extra"], "1");
}

// The body is empty in every case: the 404 and 500 bodies are dropped and the 204 has none.
// error_for_status succeeds only for the 204, and otherwise names the class, the reason phrase and
// the URL.
TEST_F(HttpClientTest, FailedStatusesComeBackWithoutTheirBody) {
  server_->set_routes({{"/gone", {{"status", 404}, {"body", "a long explanation"}}},
                       {"/broken", {{"status", 500}, {"body", "trace"}}},
                       {"/empty", {{"status", 204}}}});
  struct Case {
    std::string path;
    int status;
    std::optional<std::string> status_error;
  };
  const Case cases[] = {
      {"/gone", 404,
       "HTTP status client error (404 Not Found) for url (" + server_->url("/gone") + ")"},
      {"/broken", 500,
       "HTTP status server error (500 Internal Server Error) for url (" + server_->url("/broken") +
           ")"},
      {"/empty", 204, std::nullopt},
  };
  for (const Case& c : cases) {
    auto response = get(c.path);
    ASSERT_TRUE(response.has_value()) << c.path << ": " << response.error().text;
    EXPECT_EQ(response->status, c.status);
    EXPECT_TRUE(response->body.empty()) << c.path;
    auto status = error_for_status(*response);
    EXPECT_EQ(status.has_value(), !c.status_error) << c.path;
    if (c.status_error) {
      EXPECT_EQ(status.error().text, *c.status_error);
    }
  }
}

// Ten redirects from /hop/10 end at /hop/0. Eleven exceed the limit, and the error names the
// starting URL.
TEST_F(HttpClientTest, FollowsTenRedirectsButNotEleven) {
  auto ten = get("/hop/10");
  ASSERT_TRUE(ten.has_value()) << ten.error().text;
  EXPECT_EQ(ten->status, 200);
  EXPECT_EQ(ten->url, server_->url("/hop/0"));
  EXPECT_EQ(std::string(ten->body.begin(), ten->body.end()), "arrived");

  auto eleven = get("/hop/11");
  ASSERT_FALSE(eleven.has_value());
  EXPECT_EQ(eleven.error().text,
            "error following redirect for url (" + server_->url("/hop/11") + ")");
}

// An HTTPS redirect to plain HTTP is refused, while a plain-HTTP address that redirects to HTTPS
// is followed.
TEST_F(HttpClientTest, RedirectsNeverLeaveHttps) {
  server_->set_routes(
      {{"/ok", {{"body", "arrived"}}},
       {"/to-plain", {{"status", 302}, {"headers", {{"Location", server_->plain_url("/ok")}}}}},
       {"/to-secure", {{"status", 302}, {"headers", {{"Location", server_->url("/ok")}}}}}});
  auto down = get("/to-plain");
  ASSERT_FALSE(down.has_value());
  EXPECT_EQ(down.error().text,
            "error following redirect for url (" + server_->url("/to-plain") + ")");

  auto up = get_url(server_->plain_url("/to-secure"));
  ASSERT_TRUE(up.has_value()) << up.error().text;
  EXPECT_EQ(up->url, server_->url("/ok"));
  EXPECT_EQ(std::string(up->body.begin(), up->body.end()), "arrived");
}

// Three failures before any response: an untrusted certificate, a refused port, and an unsupported
// scheme, which fails at the building stage.
TEST_F(HttpClientTest, TransportFailuresNameTheAddress) {
  // No test CA: the server's certificate is not trusted by the system store.
  auto untrusted = get("/ok", {}, false);
  ASSERT_FALSE(untrusted.has_value());
  EXPECT_EQ(untrusted.error().text, "error sending request for url (" + server_->url("/ok") + ")");

  auto client = HttpClient::create({"zolva-test/1", std::nullopt});
  ASSERT_TRUE(client.has_value());
  auto refused = client->get("https://127.0.0.1:1/latest.json", {});
  ASSERT_FALSE(refused.has_value());
  EXPECT_EQ(refused.error().text,
            "error sending request for url (https://127.0.0.1:1/latest.json)");

  auto other = HttpClient::create({"zolva-test/1", std::nullopt});
  auto scheme = other->get("ftp://127.0.0.1/x", {});
  ASSERT_FALSE(scheme.has_value());
  EXPECT_EQ(scheme.error().text, "builder error for url (ftp://127.0.0.1/x)");
}

// The silent server accepts the connection but never answers. Waiting for that connection makes
// the stop arrive during the request rather than before it. The thread is joined before response
// is read.
TEST_F(HttpClientTest, ARequestStopsWhenAskedTo) {
  test::SilentServer silent(1);
  std::stop_source stop;
  auto client = HttpClient::create({"zolva-test/1", std::nullopt, std::nullopt, stop.get_token()});
  ASSERT_TRUE(client.has_value());
  std::optional<Result<HttpResponse>> response;
  std::thread request([&] { response = client->get(silent.url("/latest.json"), {}); });
  const bool connected = silent.wait_for_connections(1);
  stop.request_stop();
  request.join();
  ASSERT_TRUE(connected);
  ASSERT_FALSE(response->has_value());
  EXPECT_EQ(response->error().text,
            "error sending request for url (" + silent.url("/latest.json") + ")");
}

// short_body makes the server send less than it announced, so the failure happens while the body
// is being read.
TEST_F(HttpClientTest, BodyCutShortIsABodyError) {
  server_->set_routes(
      {{"/short", {{"status", 200}, {"body", "part of it"}, {"short_body", true}}}});
  auto response = get("/short");
  ASSERT_FALSE(response.has_value());
  EXPECT_EQ(response.error().text,
            "request or response body error for url (" + server_->url("/short") + ")");
}

// The dead proxy on port 1 makes the request fail. Once NO_PROXY names the host, the request goes
// direct; TearDown clears both variables.
TEST_F(HttpClientTest, UsesTheProxyFromTheEnvironment) {
  server_->set_routes({{"/ok", {{"status", 200}, {"body", "direct"}}}});
  setenv("HTTPS_PROXY", "http://127.0.0.1:1", 1);
  auto through_dead_proxy = get("/ok");
  ASSERT_FALSE(through_dead_proxy.has_value());
  EXPECT_EQ(through_dead_proxy.error().text,
            "error sending request for url (" + server_->url("/ok") + ")");

  setenv("NO_PROXY", "127.0.0.1", 1);
  auto bypassed = get("/ok");
  ASSERT_TRUE(bypassed.has_value()) << bypassed.error().text;
  EXPECT_EQ(bypassed->status, 200);
}

}  // namespace
}  // namespace zolva::net
