"""A local HTTP(S) peer for the network tests. Prints its port on the first line of stdout.

Usage: http_peer.py [--files DIR] [--tls CERT KEY]
"""
import http.server
import os
import socketserver
import ssl
import sys
import threading
import time


class Handler(http.server.BaseHTTPRequestHandler):
    protocol_version = "HTTP/1.1"
    files = None
    # Trickled bodies being sent.
    trickling = 0
    lock = threading.Lock()

    def log_message(self, *args):
        pass

    def reply(self, code, body=b"", headers=()):
        self.send_response(code)
        for name, value in headers:
            self.send_header(name, value)
        self.send_header("Content-Length", str(len(body)))
        self.end_headers()
        self.wfile.write(body)

    def read_body(self):
        length = int(self.headers.get("Content-Length") or 0)
        return self.rfile.read(length) if length else b""

    def do_GET(self):
        path = self.path
        if path == "/hello":
            self.reply(200, b"hello")
        elif path == "/redirect":
            self.reply(302, b"", [("Location", "/hello")])
        elif path == "/loop":
            self.reply(302, b"", [("Location", "/loop")])
        elif path == "/nocontent":
            self.send_response(204)
            self.end_headers()
        elif path == "/missing":
            self.reply(404, b"missing")
        elif path == "/zero":
            self.reply(200, b"ab\0cd")
        elif path == "/headers":
            self.reply(200, (self.headers.get("X-Test") or "").encode())
        elif path.startswith("/slow/"):
            time.sleep(int(path[6:]) / 1000.0)
            self.reply(200, b"slow")
        elif path.startswith("/big/"):
            size = int(path[5:])
            self.send_response(200)
            self.send_header("Content-Length", str(size))
            self.end_headers()
            chunk = bytes(range(256)) * 4096
            left = size
            while left > 0:
                n = min(left, len(chunk))
                self.wfile.write(chunk[:n])
                left -= n
        elif path.startswith("/files/") and self.files:
            name = os.path.basename(path[7:])
            try:
                with open(os.path.join(self.files, name), "rb") as f:
                    data = f.read()
            except OSError:
                self.reply(404, b"no such file")
                return
            self.reply(200, data)
        elif path.startswith("/chunkedbig/"):
            # A body of the given size with no length announced, in pieces of at most 1000 bytes.
            left = int(path[12:])
            self.send_response(200)
            self.send_header("Transfer-Encoding", "chunked")
            self.end_headers()
            while left > 0:
                n = min(left, 1000)
                self.wfile.write(b"%x\r\n%s\r\n" % (n, b"c" * n))
                left -= n
            self.wfile.write(b"0\r\n\r\n")
        elif path == "/chunked":
            self.send_response(200)
            self.send_header("Transfer-Encoding", "chunked")
            self.end_headers()
            for part in (b"chunk", b"ed-", b"body"):
                self.wfile.write(b"%x\r\n%s\r\n" % (len(part), part))
            self.wfile.write(b"0\r\n\r\n")
        elif path == "/truncated":
            self.send_response(200)
            self.send_header("Content-Length", "100")
            self.end_headers()
            self.wfile.write(b"only ten b")
            self.wfile.flush()
            self.close_connection = True
        elif path.startswith("/lying/"):
            # Announces one length, sends the given number of bytes, waits (a second, or the given
            # milliseconds) and closes.
            announced, sent, *wait = path[7:].split("/")
            self.send_response(200)
            self.send_header("Content-Length", announced)
            self.end_headers()
            self.wfile.write(b"l" * int(sent))
            self.wfile.flush()
            time.sleep(int(wait[0]) / 1000.0 if wait else 1)
            self.close_connection = True
        elif path.startswith("/trickle/"):
            # A body of the given size at 100 KiB/s, until it is sent or the client goes.
            left = int(path[9:])
            self.send_response(200)
            self.send_header("Content-Length", str(left))
            self.end_headers()
            with Handler.lock:
                Handler.trickling += 1
            try:
                while left > 0:
                    n = min(left, 1024)
                    self.wfile.write(b"t" * n)
                    self.wfile.flush()
                    left -= n
                    time.sleep(0.01)
            except OSError:
                pass
            finally:
                with Handler.lock:
                    Handler.trickling -= 1
            self.close_connection = True
        elif path == "/trickling":
            with Handler.lock:
                count = Handler.trickling
            self.reply(200, str(count).encode())
        elif path == "/hang":
            self.send_response(200)
            self.send_header("Content-Length", "100")
            self.end_headers()
            self.wfile.write(b"some")
            self.wfile.flush()
            time.sleep(5)
            self.close_connection = True
        else:
            self.reply(404, b"unknown")

    def do_POST(self):
        body = self.read_body()
        if self.path == "/redirect":
            self.reply(302, b"", [("Location", "/hello")])
        else:
            self.reply(200, b"POST:" + body)

    def do_PUT(self):
        self.reply(200, b"PUT:" + self.read_body())

    def do_DELETE(self):
        self.reply(200, b"DELETE:" + self.path.encode())


class Server(socketserver.ThreadingMixIn, http.server.HTTPServer):
    daemon_threads = True
    allow_reuse_address = True


def main():
    args = sys.argv[1:]
    tls = None
    while args:
        if args[0] == "--files":
            Handler.files = args[1]
            args = args[2:]
        elif args[0] == "--tls":
            tls = (args[1], args[2])
            args = args[3:]
        else:
            sys.exit("unknown argument " + args[0])
    server = Server(("127.0.0.1", 0), Handler)
    if tls:
        context = ssl.SSLContext(ssl.PROTOCOL_TLS_SERVER)
        context.load_cert_chain(tls[0], tls[1])
        server.socket = context.wrap_socket(server.socket, server_side=True)
    print(server.server_address[1], flush=True)
    server.serve_forever()


main()
