/* The engine's own floor for a page command: a WebKitGTK 4.1 program whose page POSTs a small
 * JSON body to a custom scheme and waits for its tiny JSON answer, one call after the other.
 * command_roundtrip_bench.py sets it beside the program's page-command round trips.
 *
 * usage: minimal_scheme_echo CALLS WARM_UP
 * Serves its page at echo://localhost/index.html, answers every POST to
 * echo://localhost/command with "null", and prints the JSON the page POSTs to
 * echo://localhost/done ({"calls": ..., "elapsed_ms": ...} or {"error": ...}) on standard
 * output, then ends. Exit code 1 when the page does not finish within the time limit. */
#include <gtk/gtk.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <webkit2/webkit2.h>

#define SCHEME "echo"
#define TIME_LIMIT_SECONDS 600

/* The same loop as the program's benchmark page: sequential calls, the warm-up not timed. */
static const char kPage[] =
    "<!doctype html><meta charset=\"utf-8\"><title>echo</title><script>\n"
    "const query = new URLSearchParams(location.search);\n"
    "const calls = Number(query.get('calls')), warmUp = Number(query.get('warm_up'));\n"
    "async function call(i) {\n"
    "  const response = await fetch('/command', {method: 'POST',\n"
    "    headers: {'Content-Type': 'application/json'}, body: JSON.stringify({count: i % 5})});\n"
    "  if (!response.ok) throw new Error('status ' + response.status);\n"
    "  if (await response.json() !== null) throw new Error('unexpected answer');\n"
    "}\n"
    "function done(result) {\n"
    "  return fetch('/done', {method: 'POST', body: JSON.stringify(result)});\n"
    "}\n"
    "(async () => {\n"
    "  try {\n"
    "    for (let i = 0; i < warmUp; ++i) await call(i);\n"
    "    const started = performance.now();\n"
    "    for (let i = 0; i < calls; ++i) await call(i);\n"
    "    await done({calls, elapsed_ms: performance.now() - started});\n"
    "  } catch (e) {\n"
    "    await done({error: String(e)});\n"
    "  }\n"
    "})();\n"
    "</script>\n";

static void answer(WebKitURISchemeRequest* request, const char* body, const char* content_type) {
  const gsize length = strlen(body);
  GInputStream* stream = g_memory_input_stream_new_from_data(body, (gssize)length, NULL);
  WebKitURISchemeResponse* response = webkit_uri_scheme_response_new(stream, (gint64)length);
  webkit_uri_scheme_response_set_content_type(response, content_type);
  webkit_uri_scheme_request_finish_with_response(request, response);
  g_object_unref(response);
  g_object_unref(stream);
}

/* The whole request body; NULL-terminated, so it can be printed. */
static char* read_body(WebKitURISchemeRequest* request) {
  GInputStream* stream = webkit_uri_scheme_request_get_http_body(request);
  GByteArray* body = g_byte_array_new();
  guint8 chunk[4096];
  gssize got = 0;
  while (stream && (got = g_input_stream_read(stream, chunk, sizeof chunk, NULL, NULL)) > 0) {
    g_byte_array_append(body, chunk, (guint)got);
  }
  g_byte_array_append(body, (const guint8*)"", 1);
  if (stream) g_object_unref(stream);
  return (char*)g_byte_array_free(body, FALSE);
}

/* Main thread. */
static void serve(WebKitURISchemeRequest* request, gpointer user_data) {
  (void)user_data;
  const char* path = webkit_uri_scheme_request_get_path(request);
  const char* method = webkit_uri_scheme_request_get_http_method(request);
  if (g_strcmp0(method, "POST") != 0) {
    answer(request, kPage, "text/html; charset=utf-8");
    return;
  }
  /* Read like the program reads a command's arguments, though nothing is done with them. */
  char* body = read_body(request);
  answer(request, "null", "application/json");
  if (g_strcmp0(path, "/done") == 0) {
    printf("%s\n", body);
    fflush(stdout);
    gtk_main_quit();
  }
  g_free(body);
}

static gboolean give_up(gpointer user_data) {
  (void)user_data;
  fprintf(stderr, "minimal_scheme_echo: the page did not finish within %d s\n", TIME_LIMIT_SECONDS);
  exit(1);
}

static gboolean parse_count(const char* text, long* count) {
  char* end = NULL;
  *count = strtol(text, &end, 10);
  return *text != '\0' && *end == '\0' && *count >= 0 && *count <= 10000000;
}

int main(int argc, char** argv) {
  if (!gtk_init_check(&argc, &argv)) {
    fprintf(stderr, "minimal_scheme_echo: cannot open the display\n");
    return 2;
  }
  long calls = 0;
  long warm_up = 0;
  if (argc != 3 || !parse_count(argv[1], &calls) || !parse_count(argv[2], &warm_up)) {
    fprintf(stderr, "usage: %s CALLS WARM_UP   (whole numbers from 0 to 10000000)\n", argv[0]);
    return 2;
  }
  WebKitWebContext* context = webkit_web_context_get_default();
  WebKitSecurityManager* security = webkit_web_context_get_security_manager(context);
  webkit_security_manager_register_uri_scheme_as_secure(security, SCHEME);
  webkit_security_manager_register_uri_scheme_as_cors_enabled(security, SCHEME);
  webkit_web_context_register_uri_scheme(context, SCHEME, serve, NULL, NULL);

  GtkWidget* window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
  gtk_window_set_title(GTK_WINDOW(window), "minimal scheme echo");
  gtk_window_set_default_size(GTK_WINDOW(window), 1360, 860);
  g_signal_connect(window, "destroy", G_CALLBACK(gtk_main_quit), NULL);
  GtkWidget* view = webkit_web_view_new_with_context(context);
  gtk_container_add(GTK_CONTAINER(window), view);
  char* address =
      g_strdup_printf(SCHEME "://localhost/index.html?calls=%ld&warm_up=%ld", calls, warm_up);
  webkit_web_view_load_uri(WEBKIT_WEB_VIEW(view), address);
  g_free(address);
  gtk_widget_show_all(window);
  g_timeout_add_seconds(TIME_LIMIT_SECONDS, give_up, NULL);
  gtk_main();
  return 0;
}
