#!/usr/bin/env python3
"""Serves the game's site folder over HTTP: a small static server for playing and testing.

    web/serve.py SITE [--host 127.0.0.1] [--port 0] [--port-file FILE]

Binds 127.0.0.1 unless told otherwise (pass --host 0.0.0.0 to let a phone on the same network
in), picks a free port when --port is 0, and prints the address. Only files inside SITE are
served; the module goes out as application/wasm so the browser can compile it while it
downloads, and nothing is cached, so a rebuilt game is what the next reload gets.
"""
import argparse
import functools
import http.server
import os
import sys


class SiteHandler(http.server.SimpleHTTPRequestHandler):
    extensions_map = {
        **http.server.SimpleHTTPRequestHandler.extensions_map,
        ".wasm": "application/wasm",
        ".js": "text/javascript",
        ".html": "text/html; charset=utf-8",
    }

    def end_headers(self):
        self.send_header("Cache-Control", "no-store")
        self.send_header("X-Content-Type-Options", "nosniff")
        super().end_headers()

    def log_message(self, format, *args):
        if os.environ.get("WF_SERVE_QUIET") != "1":
            super().log_message(format, *args)


def main():
    parser = argparse.ArgumentParser(description="Serve the game's site folder.")
    parser.add_argument("site")
    parser.add_argument("--host", default="127.0.0.1")
    parser.add_argument("--port", type=int, default=0)
    parser.add_argument("--port-file", help="write the chosen port here once listening")
    args = parser.parse_args()
    site = os.path.abspath(args.site)
    if not os.path.isfile(os.path.join(site, "index.html")):
        sys.exit(f"serve: {site} holds no index.html (build the site first: ./wf web --build-only)")
    handler = functools.partial(SiteHandler, directory=site)
    server = http.server.ThreadingHTTPServer((args.host, args.port), handler)
    port = server.server_address[1]
    if args.port_file:
        with open(args.port_file + ".tmp", "w") as f:
            f.write(f"{port}\n")
        os.replace(args.port_file + ".tmp", args.port_file)
    shown = "127.0.0.1" if args.host in ("127.0.0.1", "0.0.0.0") else args.host
    print(f"serve: the game is at http://{shown}:{port}/", flush=True)
    if args.host == "0.0.0.0":
        print("serve: from a phone on the same network, use this machine's address with that port", flush=True)
    try:
        server.serve_forever()
    except KeyboardInterrupt:
        pass


if __name__ == "__main__":
    main()
