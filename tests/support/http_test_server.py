#!/usr/bin/env python3
"""A small HTTP(S) server for the download tests, on 127.0.0.1 only.

Prints the port it listens on (chosen by the system) as its first line, then
serves until its standard input closes. Paths:
  /data/<name>?size=N        N bytes (byte i is i % 251) with Content-Length
  /nolength/<name>?size=N    the same bytes without a length; the end of the
                             body is the end of the connection
  /status/<code>/<name>      an empty response with that status
  /redirect/<name>?size=N    302 to /data/<name>?size=N
  /slow/<name>?size=N&ms=M   N bytes with their length, 1024 at a time, M ms apart
  /cut/<name>?size=N         announces N bytes, sends half, closes
  /lying/<name>?size=N       announces N bytes, sends twice as many
  /negative/<name>?size=N    announces -N bytes, sends N, closes
  /text/<name>?t=T           the bytes of T (percent-decoded) as the body
  /file/<path>               a file below the --root folder
  /echo/<name>               POST: "type=<Content-Type>;body=<body>"
"""
import argparse
import http.server
import socketserver
import ssl
import sys
import threading
import time
import urllib.parse


def pattern(size):
    block = bytes(i % 251 for i in range(251))
    return (block * (size // 251 + 1))[:size]


class Handler(http.server.BaseHTTPRequestHandler):
    protocol_version = "HTTP/1.1"
    root = "."

    def log_message(self, format, *args):
        pass

    def send_empty(self, status):
        self.send_response(status)
        self.send_header("Content-Length", "0")
        self.end_headers()

    def send_body(self, body, length=None, content_type="application/octet-stream"):
        self.send_response(200)
        self.send_header("Content-Type", content_type)
        self.send_header("Content-Length", str(len(body) if length is None else length))
        self.end_headers()
        self.wfile.write(body)

    def do_GET(self):
        url = urllib.parse.urlsplit(self.path)
        query = urllib.parse.parse_qs(url.query)
        size = int(query.get("size", ["1000"])[0])
        parts = url.path.split("/")
        kind = parts[1] if len(parts) > 1 else ""
        if kind == "data":
            self.send_body(pattern(size))
        elif kind == "nolength":
            self.send_response(200)
            self.send_header("Connection", "close")
            self.end_headers()
            self.wfile.write(pattern(size))
            self.close_connection = True
        elif kind == "status":
            self.send_empty(int(parts[2]))
        elif kind == "redirect":
            self.send_response(302)
            self.send_header("Location", "/data/" + parts[2] + "?size=%d" % size)
            self.send_header("Content-Length", "0")
            self.end_headers()
        elif kind == "slow":
            delay = int(query.get("ms", ["50"])[0]) / 1000.0
            self.send_response(200)
            self.send_header("Content-Length", str(size))
            self.end_headers()
            body = pattern(size)
            try:
                for start in range(0, size, 1024):
                    self.wfile.write(body[start:start + 1024])
                    self.wfile.flush()
                    time.sleep(delay)
            except (BrokenPipeError, ConnectionResetError, ssl.SSLError):
                pass
            self.close_connection = True
        elif kind == "stall":
            # Says nothing at all (before any reply, or after half the body)
            # for s seconds.
            seconds = float(query.get("s", ["20"])[0])
            if query.get("half"):
                self.send_response(200)
                self.send_header("Content-Length", str(size))
                self.end_headers()
                self.wfile.write(pattern(size // 2))
                self.wfile.flush()
            time.sleep(seconds)
            self.close_connection = True
        elif kind == "cut":
            self.send_response(200)
            self.send_header("Content-Length", str(size))
            self.end_headers()
            self.wfile.write(pattern(size // 2))
            self.close_connection = True
        elif kind == "lying":
            self.send_body(pattern(size * 2), length=size)
            self.close_connection = True
        elif kind == "negative":
            self.send_body(pattern(size), length=-size)
            self.close_connection = True
        elif kind == "text":
            text = urllib.parse.unquote_to_bytes(url.query.partition("t=")[2])
            self.send_body(text, content_type="text/plain")
        elif kind == "file":
            try:
                with open(self.root + "/" + "/".join(parts[2:]), "rb") as f:
                    self.send_body(f.read())
            except OSError:
                self.send_empty(404)
        else:
            self.send_empty(404)

    def do_POST(self):
        length = int(self.headers.get("Content-Length", "0"))
        body = self.rfile.read(length)
        reply = b"type=" + self.headers.get("Content-Type", "").encode() + b";body=" + body
        self.send_body(reply, content_type="text/plain")


class Server(socketserver.ThreadingMixIn, http.server.HTTPServer):
    daemon_threads = True
    allow_reuse_address = False


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--root", default=".")
    parser.add_argument("--cert")
    parser.add_argument("--key")
    args = parser.parse_args()
    Handler.root = args.root
    server = Server(("127.0.0.1", 0), Handler)
    if args.cert:
        context = ssl.SSLContext(ssl.PROTOCOL_TLS_SERVER)
        context.load_cert_chain(args.cert, args.key)
        server.socket = context.wrap_socket(server.socket, server_side=True)
    print(server.server_address[1], flush=True)
    threading.Thread(target=server.serve_forever, daemon=True).start()
    sys.stdin.read()
    server.shutdown()


if __name__ == "__main__":
    main()
