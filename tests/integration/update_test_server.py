"""A loopback HTTPS server for the updater's tests.

Usage: update_test_server.py CERT KEY ROUTES LOG
Prints the port it serves HTTPS on (127.0.0.1), then on a second line the port it serves
the same routes on in plain HTTP, then serves until it is terminated.

ROUTES is a JSON file, read again for every request, mapping a path to
{"status": 200, "headers": {...}, "body": "text"} or {..., "body_file": "/path"};
"short_body": true announces 10 bytes more than it sends, then closes the connection.
"/hop/N" answers 302 to "/hop/N-1" for N > 0 and 200 "arrived" for N = 0.
Any other path answers 404. Every request is appended to LOG as one JSON line
{"path": ..., "headers": {...}}.
"""

import json
import re
import ssl
import sys
import threading
from http.server import BaseHTTPRequestHandler, ThreadingHTTPServer

CERT, KEY, ROUTES, LOG = sys.argv[1:5]


def route_for(path):
    hop = re.fullmatch(r"/hop/(\d+)", path)
    if hop:
        left = int(hop.group(1))
        if left > 0:
            return {"status": 302, "headers": {"Location": f"/hop/{left - 1}"}, "body": ""}
        return {"status": 200, "body": "arrived"}
    with open(ROUTES, encoding="utf-8") as routes:
        return json.load(routes).get(path, {"status": 404, "body": "not here"})


class Handler(BaseHTTPRequestHandler):
    protocol_version = "HTTP/1.1"

    def do_GET(self):
        with open(LOG, "a", encoding="utf-8") as log:
            log.write(json.dumps({"path": self.path, "headers": dict(self.headers)}) + "\n")
        route = route_for(self.path)
        if "body_file" in route:
            with open(route["body_file"], "rb") as body_file:
                body = body_file.read()
        else:
            body = route.get("body", "").encode("utf-8")
        status = route.get("status", 200)
        self.send_response(status)
        for name, value in route.get("headers", {}).items():
            self.send_header(name, value)
        if status != 204:
            missing = 10 if route.get("short_body") else 0
            self.send_header("Content-Length", str(len(body) + missing))
            self.close_connection = missing > 0
        self.end_headers()
        if status != 204:
            self.wfile.write(body)

    def log_message(self, *args):
        pass


def main():
    server = ThreadingHTTPServer(("127.0.0.1", 0), Handler)
    context = ssl.SSLContext(ssl.PROTOCOL_TLS_SERVER)
    context.load_cert_chain(CERT, KEY)
    server.socket = context.wrap_socket(server.socket, server_side=True)
    plain = ThreadingHTTPServer(("127.0.0.1", 0), Handler)
    threading.Thread(target=plain.serve_forever, daemon=True).start()
    print(server.server_address[1], flush=True)
    print(plain.server_address[1], flush=True)
    server.serve_forever()


if __name__ == "__main__":
    main()
