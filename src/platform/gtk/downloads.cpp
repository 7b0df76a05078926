/*
 * Routes each download of a web context to the handlers of the window whose view started it.
 * on_download_started hangs a DownloadRoute on the download object, and the route is deleted with
 * that object. The download's own signals then share the route: decide-destination asks the
 * window's download_started handler for a path, and failed or finished report to
 * download_finished. A failure clears that handler, so a later finished stays silent.
 */
#include "platform/gtk/downloads.hpp"

#include <filesystem>
#include <memory>
#include <string>

#include "platform/gtk/glib_handles.hpp"
#include "platform/gtk/web_window.hpp"

namespace zolva::platform::gtk {

namespace {

// The handlers of the window that started a download, kept for the download's life.
struct DownloadRoute {
  WebViewHandlers handlers;
  std::string url;
  std::string destination;  // a path, once chosen
};

// Joins the suggested name to the user's download folder. With no folder it answers the bare name,
// and with no name it answers empty.
std::string proposed_path(const char* suggested_name) {
  const char* folder = g_get_user_special_dir(G_USER_DIRECTORY_DOWNLOAD);
  if (suggested_name == nullptr) return {};
  if (folder == nullptr) return suggested_name;
  return (std::filesystem::path(folder) / suggested_name).string();
}

gboolean on_decide_destination(WebKitDownload* download, gchar* suggested_name, gpointer data) {
  auto* route = static_cast<DownloadRoute*>(data);
  const std::string proposed = proposed_path(suggested_name);
  // The window's handler may replace the proposed path, and an empty answer means no destination
  // is set here.
  route->destination = route->handlers.download_started
                           ? route->handlers.download_started({route->url, proposed})
                           : proposed;
  // Answering FALSE leaves the destination to any other handler of the signal.
  if (route->destination.empty()) return FALSE;
  // Answering TRUE promises a destination; without one the download would wait for ever.
  const GCharPtr uri(g_filename_to_uri(route->destination.c_str(), nullptr, nullptr));
  if (!uri) {
    // The destination is cleared so that the download's end report carries no path.
    route->destination.clear();
    webkit_download_cancel(download);
    return TRUE;
  }
  webkit_download_set_destination(download, uri.get());
  return TRUE;
}

void finish(DownloadRoute* route, bool success) {
  if (!route->handlers.download_finished) return;
  DownloadEnd end{route->url, std::nullopt, success};
  // Only a success with a chosen destination reports a path.
  if (success && !route->destination.empty()) end.path = route->destination;
  route->handlers.download_finished(end);
}

void on_failed(WebKitDownload*, GError*, gpointer data) {
  auto* route = static_cast<DownloadRoute*>(data);
  finish(route, false);
  route->handlers.download_finished = nullptr;  // "finished" follows "failed"
}

void on_finished(WebKitDownload*, gpointer data) {
  finish(static_cast<DownloadRoute*>(data), true);
}

void on_download_started(WebKitWebContext*, WebKitDownload* download, gpointer) {
  const auto* window = window_of(webkit_download_get_web_view(download));
  // When window_of finds no window for the view, the download is left unrouted and reports
  // nothing.
  if (window == nullptr) return;
  WebKitURIRequest* request = webkit_download_get_request(download);
  const char* uri = request ? webkit_uri_request_get_uri(request) : nullptr;
  // The route holds its own handlers, taken at start. Later changes to the window's handlers do
  // not reach a download already under way.
  auto* route = new DownloadRoute{window->handlers(), uri ? uri : "", {}};
  g_object_set_data_full(G_OBJECT(download), "zolva-route", route,
                         [](gpointer data) { delete static_cast<DownloadRoute*>(data); });
  g_signal_connect(download, "decide-destination", G_CALLBACK(on_decide_destination), route);
  g_signal_connect(download, "failed", G_CALLBACK(on_failed), route);
  g_signal_connect(download, "finished", G_CALLBACK(on_finished), route);
}

}  // namespace

void route_downloads(WebKitWebContext* context) {
  g_signal_connect(context, "download-started", G_CALLBACK(on_download_started), nullptr);
}

}  // namespace zolva::platform::gtk
