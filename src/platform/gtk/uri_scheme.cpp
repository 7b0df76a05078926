/*
 * Serves requests for a custom WebKit URI scheme. Each request's URI, method, headers, body and
 * window label are copied into a SchemeRequest and passed to the program's handler. The handler
 * answers through a callback that may run on any thread. The answer becomes a WebKit response on
 * the main thread, posted there when needed.
 */
#include "platform/gtk/uri_scheme.hpp"

#include <libsoup/soup.h>

#include <string_view>
#include <utility>

#include "platform/gtk/glib_handles.hpp"
#include "platform/gtk/gobject_ptr.hpp"
#include "platform/gtk/web_window.hpp"

namespace zolva::platform::gtk {

namespace {

std::vector<Header> request_headers(WebKitURISchemeRequest* request) {
  std::vector<Header> headers;
  SoupMessageHeaders* soup_headers = webkit_uri_scheme_request_get_http_headers(request);
  if (soup_headers == nullptr) return headers;
  // The lambda captures nothing, so it converts to the function pointer libsoup expects. Repeated
  // header names stay separate entries.
  soup_message_headers_foreach(
      soup_headers,
      [](const char* name, const char* value, gpointer out) {
        static_cast<std::vector<Header>*>(out)->push_back({name, value});
      },
      &headers);
  return headers;
}

std::vector<std::uint8_t> request_body(WebKitURISchemeRequest* request) {
  std::vector<std::uint8_t> body;
  // No stream means no body.
  GObjectPtr<GInputStream> stream(webkit_uri_scheme_request_get_http_body(request));
  if (!stream) return body;
  std::uint8_t chunk[16384];
  for (;;) {
    // Reads synchronously on the calling thread in 16 KiB chunks. A read error ends the loop like
    // end of stream, keeping what was read so far.
    const gssize got = g_input_stream_read(stream.get(), chunk, sizeof chunk, nullptr, nullptr);
    if (got <= 0) break;
    body.insert(body.end(), chunk, chunk + got);
  }
  return body;
}

std::string_view header_value(const std::vector<Header>& headers, std::string_view name) {
  for (const auto& header : headers) {
    // Names compare ignoring ASCII case, and the first match wins. The returned view points into
    // `headers`, which must outlive it.
    if (g_ascii_strcasecmp(header.name.c_str(), std::string(name).c_str()) == 0) {
      return header.value;
    }
  }
  return {};
}

void finish(WebKitURISchemeRequest* request, const SchemeResponse& answer) {
  // g_bytes_new copies the body into the response's stream.
  const BytesPtr bytes(g_bytes_new(answer.body.data(), answer.body.size()));
  GObjectPtr<GInputStream> stream(g_memory_input_stream_new_from_bytes(bytes.get()));
  GObjectPtr<WebKitURISchemeResponse> response(
      webkit_uri_scheme_response_new(stream.get(), static_cast<gint64>(answer.body.size())));
  webkit_uri_scheme_response_set_status(response.get(), static_cast<guint>(answer.status), nullptr);
  const std::string content_type(header_value(answer.headers, "Content-Type"));
  // The content type is set on the response as well as sent among the headers below.
  if (!content_type.empty()) {
    webkit_uri_scheme_response_set_content_type(response.get(), content_type.c_str());
  }
  SoupMessageHeaders* headers = soup_message_headers_new(SOUP_MESSAGE_HEADERS_RESPONSE);
  for (const auto& header : answer.headers) {
    soup_message_headers_append(headers, header.name.c_str(), header.value.c_str());
  }
  webkit_uri_scheme_response_set_http_headers(response.get(), headers);  // takes ownership
  webkit_uri_scheme_request_finish_with_response(request, response.get());
}

}  // namespace

void serve_scheme_request(WebKitURISchemeRequest* request, const SchemeHandler& handler,
                          Platform& platform) {
  SchemeRequest incoming;
  incoming.uri = webkit_uri_scheme_request_get_uri(request);
  const char* method = webkit_uri_scheme_request_get_http_method(request);
  // WebKit may give no method, and that is treated as GET.
  incoming.method = method ? method : "GET";
  incoming.headers = request_headers(request);
  incoming.body = request_body(request);
  incoming.window_label = label_of(webkit_uri_scheme_request_get_web_view(request));

  // `platform` is captured by reference below, so it must outlive every answer still due.
  auto pending = GObjectPtr<WebKitURISchemeRequest>::share(request);
  // The request moves to the main thread with the answer, so WebKit's object is never
  // released on the thread that answered.
  handler(std::move(incoming), [pending, &platform](SchemeResponse answer) mutable {
    // Moving out leaves the callback's own copy empty, so dropping the callback afterwards
    // releases nothing.
    auto taken = std::move(pending);
    // Already on the main thread, the request finishes at once without a round trip.
    if (platform.on_main_thread()) {
      finish(taken.get(), answer);
      return;
    }
    platform.post_to_main(
        [taken = std::move(taken), answer = std::move(answer)] { finish(taken.get(), answer); });
  });
}

}  // namespace zolva::platform::gtk
