#pragma once
// HTTP GET over libcurl, the way the updater fetches its feed and packages: the system's
// proxy settings, TLS certificates and host names checked against the system trust store,
// up to 10 redirects (never from https to http), no time-out of its own. One client serves
// one request.
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <stop_token>
#include <string>
#include <string_view>
#include <vector>

#include "base/result.hpp"

namespace zolva::net {

struct HttpHeader {
  std::string name;
  std::string value;
};

// The first header of that name, compared without regard to case.
std::optional<std::string_view> find_header(const std::vector<HttpHeader>& headers,
                                            std::string_view name);

struct HttpResponse {
  int status = 0;
  std::string url;                  // where the last redirect led
  std::vector<HttpHeader> headers;  // of the final response, in arrival order
  // The whole body, grown piece by piece as it arrives. Bodies of statuses outside 200 to
  // 299 are not read at all: every caller drops those responses.
  std::vector<std::uint8_t> body;

  std::optional<std::string_view> header(std::string_view name) const {
    return find_header(headers, name);
  }
};

enum class HttpErrorKind {
  builder,   // "builder error": the client or the request could not be made
  request,   // "error sending request": no connection, name not resolved, TLS refused, ...
  redirect,  // "error following redirect": more than 10 redirects, one to a bad address, or
             // one from https to http
  body,      // "request or response body error": the transfer broke after the response head,
             // or the body was longer than allowed
  decode,    // "error decoding response body": a caller could not read the body it got
};

// The kind's text followed by " for url (<url>)", or the bare text when `url` is empty.
base::Error http_error(HttpErrorKind kind, std::string_view url);

// Whether `error` was made by `http_error` for `kind`.
bool is_http_error(const base::Error& error, HttpErrorKind kind);

// "HTTP status client error (404 Not Found) for url (<url>)" for 400 to 499,
// "HTTP status server error (...)" for 500 to 599; nothing for other statuses.
base::Result<void> error_for_status(const HttpResponse& response);

struct HttpClientOptions {
  std::string user_agent;
#ifdef ZOLVA_TEST_TRUST
  // Trust exactly this CA bundle (PEM) instead of the system store, so that tests reach a
  // loopback server with a throw-away CA. Only a test build has it.
  std::optional<std::filesystem::path> trusted_ca_file = std::nullopt;
#endif
  // A longer body fails with the body error; none: no limit.
  std::optional<std::size_t> max_body_bytes = std::nullopt;
  // Once a stop is requested, a request under way ends within about a second with the
  // request or body error.
  std::stop_token stop = {};
};

class HttpClient {
 public:
  // Fails with "builder error".
  static base::Result<HttpClient> create(HttpClientOptions options);

  HttpClient(HttpClient&&) noexcept;
  HttpClient& operator=(HttpClient&&) noexcept;
  ~HttpClient();

  // Blocks until the whole response has arrived, however long that takes: call it on a
  // worker thread, never on the main thread. Sends `headers` plus the User-Agent; curl adds
  // "Accept: */*" unless `headers` has an Accept header. Errors are `http_error` texts for
  // `url`.
  base::Result<HttpResponse> get(std::string_view url, const std::vector<HttpHeader>& headers);

 private:
  struct Handle;
  HttpClient(HttpClientOptions options, std::unique_ptr<Handle> handle);

  HttpClientOptions options_;
  std::unique_ptr<Handle> handle_;
};

}  // namespace zolva::net
