"""A fake of the clinic service, served from threads of the test process.

HTTPS on 127.0.0.1:443 (the test build's service host is "localhost") and plain HTTP on
127.0.0.1:8077; on request also HTTPS on the outside address 127.0.0.2, which the program treats
as any other site (for frames and links to elsewhere that must load). It answers the ping as the test sets it, serves the login page /kycu, which
reports what it sees back to POST /report, and any page a test adds. Every response allows any
origin, since the start page asks from the program's own origin. Requests and reports are
logged; the wait_for_* methods block until a matching one arrives.

Port 443 needs root. Tests that start a FakeService hold its ports, so their file names end in
"_tls" (CTest runs them one at a time).
"""

import json
import ssl
import sys
import threading
import time
from dataclasses import dataclass, field
from enum import Enum
from http.server import BaseHTTPRequestHandler, ThreadingHTTPServer
from urllib.parse import urlsplit

from tls import require_root
from waiting import WaitTimeout

HOST = "127.0.0.1"
OUTSIDE_HOST = "127.0.0.2"
HTTPS_PORT = 443
HTTP_PORT = 8077
PRIVILEGED_PORTS_END = 1024
SERVICE_URL = "https://localhost"
WAIT_TIMEOUT = 20
NEVER = float("inf")

KYCU_PAGE = """<!doctype html>
<html lang="sq">
<head><meta charset="utf-8"><title>Zolva</title></head>
<body>
<h1>Kyçu</h1>
<script>
function report(data) {
  return fetch("/report", {
    method: "POST",
    headers: {"Content-Type": "application/json"},
    body: JSON.stringify(data),
  });
}
report({page: "kycu", href: location.href, historyLength: history.length});
{extra_script}
</script>
</body>
</html>
"""


class Ping(Enum):
    """How /api/v1/ping answers."""
    GOOD = "good"  # 200, {"app": "zolva"}
    SERVER_ERROR = "server-error"  # 500
    HTML = "html"  # 200 with an HTML page
    WRONG_CASE = "wrong-case"  # 200, {"app": "Zolva"}
    HANG = "hang"  # never answers


_PING_ANSWERS = {
    Ping.GOOD: (200, "application/json", b'{"app": "zolva", "version": "e2e"}'),
    Ping.SERVER_ERROR: (500, "application/json", b'{"error": "internal"}'),
    Ping.HTML: (200, "text/html; charset=utf-8", b"<!doctype html><title>Portal</title>"),
    Ping.WRONG_CASE: (200, "application/json", b'{"app": "Zolva"}'),
}


@dataclass(frozen=True)
class Page:
    body: bytes
    content_type: str
    status: int = 200
    headers: dict = field(default_factory=dict)
    delay: float = 0  # seconds before the answer; NEVER for a page that never answers


@dataclass(frozen=True)
class Request:
    time: float  # time.monotonic() at arrival
    scheme: str
    method: str
    path: str
    query: str
    headers: dict  # names in lower case
    body: bytes

    @property
    def origin(self):
        return self.headers.get("origin")


class FakeService:
    def __init__(self, certificates=None, https_port=HTTPS_PORT, http_port=HTTP_PORT,
                 outside_https_port=None):
        """certificates (from tls.make_certificates) enable HTTPS; http_port=None disables HTTP;
        outside_https_port serves the same pages over HTTPS on OUTSIDE_HOST as well."""
        self.ping = Ping.GOOD
        self.kycu_script = ""  # JavaScript run by /kycu after its first report
        self._listeners = [("https", HOST, https_port)] if certificates else []
        self._listeners += [("http", HOST, http_port)] if http_port else []
        if certificates and outside_https_port:
            self._listeners.append(("https", OUTSIDE_HOST, outside_https_port))
        self._certificates = certificates
        self._pages = {}
        self._requests = []
        self._reports = []
        self._changed = threading.Condition()
        self._stopping = threading.Event()
        self._servers = []

    def __enter__(self):
        if any(port < PRIVILEGED_PORTS_END for _, _, port in self._listeners):
            require_root("serve the fake service on a port below 1024")
        try:
            for scheme, host, port in self._listeners:
                self._servers.append(self._start_server(scheme, host, port))
        except BaseException:
            self.__exit__(None, None, None)
            raise
        return self

    def __exit__(self, *exc_info):
        self._stopping.set()
        for server, thread in self._servers:
            server.shutdown()
            server.server_close()
            thread.join()
        self._servers.clear()
        return False

    def http_url(self, host=HOST):
        return f"http://{host}:{self._port('http', HOST)}"

    def outside_url(self):
        """The address of the outside HTTPS listener, e.g. "https://127.0.0.2:8443"."""
        return f"https://{OUTSIDE_HOST}:{self._port('https', OUTSIDE_HOST)}"

    def add_page(self, path, body, content_type="text/html; charset=utf-8", status=200,
                 headers=None, delay=0):
        """Serves body at path (any query) on every listener, e.g. a download with a
        Content-Disposition header, `delay` seconds after the request came (NEVER: not at all
        while the service runs)."""
        if isinstance(body, str):
            body = body.encode("utf-8")
        with self._changed:
            self._pages[path] = Page(body, content_type, status, dict(headers or {}), delay)

    def requests(self):
        with self._changed:
            return list(self._requests)

    def reports(self):
        """Bodies POSTed to /report, parsed from JSON, oldest first."""
        with self._changed:
            return list(self._reports)

    def wait_for_request(self, predicate=lambda request: True, timeout=WAIT_TIMEOUT):
        """The first logged Request for which predicate holds, waiting for it if need be."""
        return self._wait_for(self._requests, predicate, timeout, "a request")

    def wait_for_report(self, predicate=lambda report: True, timeout=WAIT_TIMEOUT):
        return self._wait_for(self._reports, predicate, timeout, "a report")

    # -- internals --------------------------------------------------------------------------

    def _wait_for(self, log, predicate, timeout, what):
        def first_match():  # a list, so that a falsy entry (an empty report) still counts
            return [entry for entry in log if predicate(entry)][:1]

        with self._changed:
            found = self._changed.wait_for(first_match, timeout)
            if not found:
                raise WaitTimeout(f"timed out after {timeout:g} s waiting for {what}; log: {log}")
        return found[0]

    def _port(self, scheme, host):
        return next(port for listener_scheme, listener_host, port in self._listeners
                    if (listener_scheme, listener_host) == (scheme, host))

    def _start_server(self, scheme, host, port):
        server = _Server((host, port), _Handler)
        server.service = self
        server.scheme = scheme
        if scheme == "https":
            context = ssl.SSLContext(ssl.PROTOCOL_TLS_SERVER)
            context.load_cert_chain(self._certificates.server_certificate,
                                    self._certificates.server_key)
            # The handshake happens in the request's own thread, so a slow or failing client
            # cannot stall the accept loop.
            server.socket = context.wrap_socket(server.socket, server_side=True,
                                                do_handshake_on_connect=False)
        thread = threading.Thread(target=server.serve_forever, name=f"fake-service-{scheme}",
                                  daemon=True)
        thread.start()
        return server, thread

    def _log(self, log, entry):
        with self._changed:
            log.append(entry)
            self._changed.notify_all()

    def _serve(self, request):
        """(status, content type or None, body, extra headers) for a request, or None to stay
        silent."""
        self._log(self._requests, request)
        if request.method == "OPTIONS":
            return 204, None, b"", {
                "Access-Control-Allow-Methods": "GET, POST, OPTIONS",
                "Access-Control-Allow-Headers":
                    request.headers.get("access-control-request-headers", "*"),
                "Access-Control-Max-Age": "600",
            }
        if request.method == "POST" and request.path == "/report":
            self._log(self._reports, _parse_report(request.body))
            return 204, None, b"", {}
        if request.path == "/api/v1/ping":
            if self.ping is Ping.HANG:
                self._stopping.wait()
                return None
            return (*_PING_ANSWERS[self.ping], {})
        if request.path == "/kycu":
            page = KYCU_PAGE.replace("{extra_script}", self.kycu_script)
            return 200, "text/html; charset=utf-8", page.encode("utf-8"), {}
        with self._changed:
            page = self._pages.get(request.path)
        if page is None:
            return 404, "text/plain; charset=utf-8", b"not here", {}
        if page.delay and self._stopping.wait(None if page.delay == NEVER else page.delay):
            return None
        return page.status, page.content_type, page.body, page.headers


def _parse_report(body):
    try:
        return json.loads(body)
    except ValueError:
        return {"unreadable": body.decode("utf-8", "replace")}


class _Server(ThreadingHTTPServer):
    def handle_error(self, request, client_address):
        # Clients that hang up or refuse the certificate are part of the tests, not faults here.
        if not isinstance(sys.exception(), OSError):
            super().handle_error(request, client_address)


class _Handler(BaseHTTPRequestHandler):
    server_version = "ZolvaFakeService/1.0"

    def _handle(self):
        url = urlsplit(self.path)
        length = int(self.headers.get("Content-Length") or 0)
        request = Request(time.monotonic(), self.server.scheme, self.command, url.path, url.query,
                          {name.lower(): value for name, value in self.headers.items()},
                          self.rfile.read(length) if length else b"")
        answer = self.server.service._serve(request)
        if answer is None:
            return
        status, content_type, body, headers = answer
        self.send_response(status)
        self.send_header("Access-Control-Allow-Origin", "*")
        self.send_header("Cache-Control", "no-store")
        self.send_header("Content-Length", str(len(body)))
        if content_type:
            self.send_header("Content-Type", content_type)
        for name, value in headers.items():
            self.send_header(name, value)
        self.end_headers()
        self.wfile.write(body)

    do_GET = do_POST = do_OPTIONS = _handle

    def log_message(self, format, *args):  # the request log replaces the console log
        pass
