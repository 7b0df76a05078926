/* The smallest WebKitGTK 4.1 program that shows the start page the way the program does: one
 * maximized window, one web view, the page's files served from a secure, CORS-enabled custom
 * scheme. startup_bench.py measures both to show what the program adds on top of the engine.
 *
 * usage: minimal_webview FOLDER
 * Serves the files of FOLDER under bench://localhost/ and opens bench://localhost/index.html.
 * Closing the window ends it. */
#include <gtk/gtk.h>
#include <stdio.h>
#include <webkit2/webkit2.h>

#define SCHEME "bench"

static const char* content_type_of(const char* path) {
  if (g_str_has_suffix(path, ".html")) return "text/html";
  if (g_str_has_suffix(path, ".js")) return "text/javascript";
  if (g_str_has_suffix(path, ".woff2")) return "font/woff2";
  return "application/octet-stream";
}

/* Main thread. The engine has already resolved any "." and ".." in the path. */
static void serve_file(WebKitURISchemeRequest* request, gpointer folder) {
  const char* path = webkit_uri_scheme_request_get_path(request);
  char* file = g_build_filename(folder, path, NULL);
  char* contents = NULL;
  gsize length = 0;
  GError* error = NULL;
  if (g_file_get_contents(file, &contents, &length, &error)) {
    GInputStream* stream = g_memory_input_stream_new_from_data(contents, (gssize)length, g_free);
    webkit_uri_scheme_request_finish(request, stream, (gint64)length, content_type_of(path));
    g_object_unref(stream);
  } else {
    webkit_uri_scheme_request_finish_error(request, error);
    g_error_free(error);
  }
  g_free(file);
}

int main(int argc, char** argv) {
  if (!gtk_init_check(&argc, &argv)) {
    fprintf(stderr, "minimal_webview: cannot open the display\n");
    return 1;
  }
  if (argc != 2) {
    fprintf(stderr, "usage: %s FOLDER\n", argv[0]);
    return 2;
  }
  WebKitWebContext* context = webkit_web_context_get_default();
  WebKitSecurityManager* security = webkit_web_context_get_security_manager(context);
  webkit_security_manager_register_uri_scheme_as_secure(security, SCHEME);
  webkit_security_manager_register_uri_scheme_as_cors_enabled(security, SCHEME);
  webkit_web_context_register_uri_scheme(context, SCHEME, serve_file, argv[1], NULL);

  GtkWidget* window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
  gtk_window_set_title(GTK_WINDOW(window), "minimal webview");
  gtk_window_set_default_size(GTK_WINDOW(window), 1360, 860);
  gtk_window_maximize(GTK_WINDOW(window));
  g_signal_connect(window, "destroy", G_CALLBACK(gtk_main_quit), NULL);
  GtkWidget* view = webkit_web_view_new_with_context(context);
  gtk_container_add(GTK_CONTAINER(window), view);
  webkit_web_view_load_uri(WEBKIT_WEB_VIEW(view), SCHEME "://localhost/index.html");
  gtk_widget_show_all(window);
  gtk_main();
  return 0;
}
