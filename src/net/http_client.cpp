/*
 * Runs blocking HTTP GET requests through one curl easy handle per client, and each get sets every
 * option anew. Callbacks feed header lines and body chunks into a Transfer, and a stop token can
 * abort the wait. Errors are plain texts built by http_error, so is_http_error recognises a kind
 * by its prefix.
 */
#include "net/http_client.hpp"

#include <algorithm>
#include <charconv>

#include "net/curl_library.hpp"
#include "net/http_proxy.hpp"
#include "net/http_status.hpp"

namespace zolva::net {

using base::Error;
using base::fail;
using base::Result;

namespace {

constexpr long kMaxRedirects = 10;

// Folds ASCII letters only; strings of different lengths never match.
bool equal_ignoring_case(std::string_view a, std::string_view b) {
  const auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c + 32) : c; };
  return std::ranges::equal(a, b, [&](char x, char y) { return lower(x) == lower(y); });
}

// " text/html \r" gives "text/html"; an all-blank value gives an empty view.
std::string_view trim(std::string_view text) {
  constexpr std::string_view kBlanks = " \t\r\n";
  const std::size_t first = text.find_first_not_of(kBlanks);
  if (first == std::string_view::npos) return {};
  return text.substr(first, text.find_last_not_of(kBlanks) - first + 1);
}

// What the callbacks learn while curl runs; one response head per hop of a redirect chain.
struct Transfer {
  std::optional<std::size_t> max_body;  // kept from hop to hop
  HttpResponse response;
  int hop_status = 0;
  bool hop_has_location = false;
  bool final_head_seen = false;  // the head of the response that is not followed further
  bool body_dropped = false;
};

// A 304, or a 3xx without Location, is a final answer and not a hop that curl follows.
bool is_followed_redirect(const Transfer& transfer) {
  return transfer.hop_status >= 300 && transfer.hop_status <= 399 && transfer.hop_status != 304 &&
         transfer.hop_has_location;
}

void read_header_line(Transfer& transfer, std::string_view line) {
  // Every status line starts a new hop. The Transfer is reset except for max_body, so headers of
  // redirect responses never reach the final response.
  if (line.starts_with("HTTP/")) {
    const std::size_t blank = line.find(' ');
    int status = 0;
    if (blank != std::string_view::npos) {
      // "HTTP/1.1 301 Moved" and "HTTP/2 200" both yield their code; a line without a space leaves
      // status 0.
      std::from_chars(line.data() + blank + 1, line.data() + line.size(), status);
    }
    transfer = Transfer{.max_body = transfer.max_body, .response = {}, .hop_status = status};
    return;
  }
  if (line.empty()) {
    // A blank line ends a head. A 1xx interim head or a followed redirect does not count as final.
    transfer.final_head_seen = transfer.hop_status >= 200 && !is_followed_redirect(transfer);
    return;
  }
  const std::size_t colon = line.find(':');
  if (colon == std::string_view::npos) return;
  HttpHeader header{std::string(trim(line.substr(0, colon))),
                    std::string(trim(line.substr(colon + 1)))};
  if (equal_ignoring_case(header.name, "location")) transfer.hop_has_location = true;
  transfer.response.headers.push_back(std::move(header));
}

std::size_t on_header(char* data, std::size_t size, std::size_t count, void* user) {
  std::string_view line(data, size * count);
  while (line.ends_with('\n') || line.ends_with('\r')) line.remove_suffix(1);
  read_header_line(*static_cast<Transfer*>(user), line);
  // Returning anything other than the full length would make curl abort the transfer.
  return size * count;
}

std::size_t on_body(char* data, std::size_t size, std::size_t count, void* user) {
  auto& transfer = *static_cast<Transfer*>(user);
  // Returning 0 makes curl end with CURLE_WRITE_ERROR. body_dropped lets get tell this stop from a
  // real failure and still return the status.
  if (!is_success(transfer.hop_status)) {
    // Stops the transfer: nobody reads the body of a failed status.
    transfer.body_dropped = true;
    return 0;
  }
  const std::size_t length = size * count;
  // The check subtracts to find the room left, so no sum can overflow. With a limit of 10, 8 bytes
  // held and a 3-byte chunk, 3 > 2 stops the transfer.
  if (transfer.max_body && length > *transfer.max_body - transfer.response.body.size()) {
    return 0;  // stops the transfer, which then fails as a body error
  }
  const auto* bytes = reinterpret_cast<const std::uint8_t*>(data);
  transfer.response.body.insert(transfer.response.body.end(), bytes, bytes + length);
  return length;
}

// Called by curl at least once a second, also while it waits for the peer.
int on_progress(void* user, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
  // A nonzero return makes curl abort, so a stop request also ends a transfer that is still
  // waiting for the peer.
  return static_cast<const std::stop_token*>(user)->stop_requested() ? 1 : 0;
}

Error error_for_outcome(CURLcode code, const Transfer& transfer, std::string_view url) {
  const bool bad_address = code == CURLE_URL_MALFORMAT || code == CURLE_UNSUPPORTED_PROTOCOL;
  // A malformed or disallowed address right after a followed redirect is blamed on the redirect;
  // an https request redirected to plain http gets this kind.
  if (code == CURLE_TOO_MANY_REDIRECTS || (bad_address && is_followed_redirect(transfer))) {
    return http_error(HttpErrorKind::redirect, url);
  }
  // Any other failure after the final head, such as a body limit, a stop or a dropped connection,
  // is a body error.
  if (transfer.final_head_seen) return http_error(HttpErrorKind::body, url);
  // A bad address with no response at all is the caller's own url, such as an ftp address.
  if (bad_address) return http_error(HttpErrorKind::builder, url);
  return http_error(HttpErrorKind::request, url);
}

std::string scheme_of(std::string_view url) {
  std::string scheme(url.substr(0, url.find(':')));
  std::ranges::transform(scheme, scheme.begin(), [](char c) {
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c + 32) : c;
  });
  return scheme;
}

std::string_view kind_text(HttpErrorKind kind) {
  switch (kind) {
    case HttpErrorKind::builder:
      return "builder error";
    case HttpErrorKind::request:
      return "error sending request";
    case HttpErrorKind::redirect:
      return "error following redirect";
    case HttpErrorKind::body:
      return "request or response body error";
    case HttpErrorKind::decode:
      return "error decoding response body";
  }
  return "";
}

struct HeaderList {
  const CurlLibrary& curl;
  curl_slist* list = nullptr;
  ~HeaderList() { curl.slist_free_all(list); }
};

}  // namespace

struct HttpClient::Handle {
  const CurlLibrary& api;
  CURL* curl = nullptr;
  ~Handle() { api.easy_cleanup(curl); }
};

std::optional<std::string_view> find_header(const std::vector<HttpHeader>& headers,
                                            std::string_view name) {
  for (const HttpHeader& header : headers) {
    // The first header whose name matches in any case wins.
    if (equal_ignoring_case(header.name, name)) return header.value;
  }
  return std::nullopt;
}

Error http_error(HttpErrorKind kind, std::string_view url) {
  std::string text(kind_text(kind));
  // With a url the text is "builder error for url (x)"; with an empty url it is the kind text
  // alone.
  if (!url.empty()) text += " for url (" + std::string(url) + ")";
  return Error{std::move(text)};
}

bool is_http_error(const Error& error, HttpErrorKind kind) {
  const std::string text(kind_text(kind));
  // Accepts both forms that http_error builds, so errors made without a url still match.
  return error.text == text || error.text.starts_with(text + " for url (");
}

Result<void> error_for_status(const HttpResponse& response) {
  const int status = response.status;
  // Only 400 through 599 fail. A 404 gives "HTTP status client error (...) for url (...)", with
  // status_text's wording inside the brackets.
  if (status < 400 || status > 599) return {};
  const char* side = status < 500 ? "client" : "server";
  return fail("HTTP status " + std::string(side) + " error (" + status_text(status) +
              ") for url (" + response.url + ")");
}

Result<HttpClient> HttpClient::create(HttpClientOptions options) {
  auto api = curl_library();
  // A library that failed to load or initialise is reported as a builder error with no url.
  if (!api) return std::unexpected(http_error(HttpErrorKind::builder, ""));
  auto handle = std::make_unique<Handle>(**api);
  if ((handle->curl = (*api)->easy_init()) == nullptr) {
    return std::unexpected(http_error(HttpErrorKind::builder, ""));
  }
  return HttpClient(std::move(options), std::move(handle));
}

HttpClient::HttpClient(HttpClientOptions options, std::unique_ptr<Handle> handle)
    : options_(std::move(options)), handle_(std::move(handle)) {}
HttpClient::HttpClient(HttpClient&&) noexcept = default;
HttpClient& HttpClient::operator=(HttpClient&&) noexcept = default;
HttpClient::~HttpClient() = default;

Result<HttpResponse> HttpClient::get(std::string_view url, const std::vector<HttpHeader>& headers) {
  const CurlLibrary& api = handle_->api;
  CURL* curl = handle_->curl;
  const std::string url_text(url);
  HeaderList header_list{api};
  for (const HttpHeader& header : headers) {
    // "Name;" is curl's way of sending a header with an empty value.
    const std::string line =
        header.value.empty() ? header.name + ";" : header.name + ": " + header.value;
    header_list.list = api.slist_append(header_list.list, line.c_str());
  }
  // Chosen for the first address; a redirect to another scheme keeps it.
  const std::string scheme = scheme_of(url);
  const ProxySettings proxy = proxy_for_scheme(scheme);
  // Lives on this stack frame; the callbacks get its address and run only inside easy_perform
  // below.
  Transfer transfer{.max_body = options_.max_body_bytes, .response = {}};

  api.easy_setopt(curl, CURLOPT_URL, url_text.c_str());
  api.easy_setopt(curl, CURLOPT_HTTPGET, 1L);
  // A first address that is neither http nor https fails before any connection is made.
  api.easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "http,https");
  // A secure request stays secure: a redirect to plain http fails.
  api.easy_setopt(curl, CURLOPT_REDIR_PROTOCOLS_STR, scheme == "https" ? "https" : "http,https");
  api.easy_setopt(curl, CURLOPT_FOLLOWLOCATION, 1L);
  api.easy_setopt(curl, CURLOPT_MAXREDIRS, kMaxRedirects);
  api.easy_setopt(curl, CURLOPT_USERAGENT, options_.user_agent.c_str());
  api.easy_setopt(curl, CURLOPT_HTTPHEADER, header_list.list);
  // An empty proxy turns off curl's own reading of the environment, which skips HTTP_PROXY.
  api.easy_setopt(curl, CURLOPT_PROXY, proxy.proxy.c_str());
  api.easy_setopt(curl, CURLOPT_NOPROXY, proxy.no_proxy.c_str());
  // A proxy's answer to CONNECT is no response of the server's.
  api.easy_setopt(curl, CURLOPT_SUPPRESS_CONNECT_HEADERS, 1L);
  api.easy_setopt(curl, CURLOPT_SSL_VERIFYPEER, 1L);
  // The value 2 makes curl check that the certificate's name matches the host.
  api.easy_setopt(curl, CURLOPT_SSL_VERIFYHOST, 2L);
#ifdef ZOLVA_TEST_TRUST
  const std::string ca_file = options_.trusted_ca_file.value_or("").string();
  if (options_.trusted_ca_file) api.easy_setopt(curl, CURLOPT_CAINFO, ca_file.c_str());
#endif
  // Worker threads must not get signals from the resolver. The only time limit left is the
  // system's own for an unanswered connection attempt.
  api.easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
  api.easy_setopt(curl, CURLOPT_HEADERFUNCTION, on_header);
  api.easy_setopt(curl, CURLOPT_HEADERDATA, &transfer);
  api.easy_setopt(curl, CURLOPT_WRITEFUNCTION, on_body);
  api.easy_setopt(curl, CURLOPT_WRITEDATA, &transfer);
  api.easy_setopt(curl, CURLOPT_NOPROGRESS, 0L);
  api.easy_setopt(curl, CURLOPT_XFERINFOFUNCTION, on_progress);
  // The client's stop token, which on_progress reads through this pointer.
  api.easy_setopt(curl, CURLOPT_XFERINFODATA, &options_.stop);

  const CURLcode code = api.easy_perform(curl);
  // A write error that on_body caused by dropping a failed status's body is not a failure here.
  // The response comes back with its status, its headers and an empty body, for error_for_status
  // to judge.
  if (code != CURLE_OK && !(code == CURLE_WRITE_ERROR && transfer.body_dropped)) {
    return std::unexpected(error_for_outcome(code, transfer, url));
  }
  char* effective_url = nullptr;
  api.easy_getinfo(curl, CURLINFO_EFFECTIVE_URL, &effective_url);
  // The status of the last hop, the one that was not followed further.
  transfer.response.status = transfer.hop_status;
  // The address after any redirects, or the requested url when curl reports none.
  transfer.response.url = effective_url != nullptr ? effective_url : url_text;
  return std::move(transfer.response);
}

}  // namespace zolva::net
