#!/usr/bin/env python3
"""Starts scripts/web-serve on a folder like the web build's page and asks it for files with
and without Accept-Encoding; exits 1 naming every answer that is wrong."""
import gzip
import http.client
import os
import shutil
import socket
import subprocess
import sys
import tempfile
import time

root = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..")
page = tempfile.mkdtemp(prefix="web-serve-check-")
files = {
    "maskrun.wasm": b"\0asm" + bytes(range(256)) * 400,
    "maskrun.data": b"level data " * 5000,
    "index.html": b"<!doctype html><title>page</title>" + b"<p>x</p>" * 500,
    "icon.png": bytes(range(256)) * 10,
}
for name, body in files.items():
    with open(os.path.join(page, name), "wb") as f:
        f.write(body)

with socket.socket() as s:
    s.bind(("127.0.0.1", 0))
    port = s.getsockname()[1]
server = subprocess.Popen([sys.executable, os.path.join(root, "scripts", "web-serve"), page, "--port", str(port)],
                          stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
problems = []
try:
    for _ in range(100):
        try:
            socket.create_connection(("127.0.0.1", port), timeout=0.2).close()
            break
        except OSError:
            time.sleep(0.05)

    # (method, path, Accept-Encoding or None, status, gzip expected, file, type)
    cases = [
        ("GET", "/maskrun.wasm", "gzip, deflate, br", 200, True, "maskrun.wasm", "application/wasm"),
        ("GET", "/maskrun.wasm", None, 200, False, "maskrun.wasm", "application/wasm"),
        ("GET", "/maskrun.wasm", "gzip;q=0, deflate", 200, False, "maskrun.wasm", "application/wasm"),
        ("GET", "/maskrun.wasm", "br", 200, False, "maskrun.wasm", "application/wasm"),
        ("GET", "/maskrun.wasm", "*", 200, True, "maskrun.wasm", "application/wasm"),
        ("GET", "/maskrun.data", "GZIP;q=0.5", 200, True, "maskrun.data", "application/octet-stream"),
        ("GET", "/", "gzip", 200, True, "index.html", "text/html"),
        ("GET", "/?v=2", None, 200, False, "index.html", "text/html"),
        ("GET", "/icon.png", "gzip", 200, False, "icon.png", "image/png"),
        ("GET", "/missing.wasm", "gzip", 404, False, None, None),
        ("HEAD", "/maskrun.data", "gzip", 200, True, "maskrun.data", "application/octet-stream"),
    ]
    for method, path, accept, status, zipped, name, ctype in cases:
        what = f"{method} {path} with Accept-Encoding {accept!r}"
        conn = http.client.HTTPConnection("127.0.0.1", port, timeout=10)
        headers = {"Accept-Encoding": accept} if accept is not None else {"Accept-Encoding": ""}
        if accept is None:
            conn.putrequest(method, path, skip_accept_encoding=True)
            conn.endheaders()
        else:
            conn.request(method, path, headers=headers)
        r = conn.getresponse()
        body = r.read()
        conn.close()
        if r.status != status:
            problems.append(f"{what}: status {r.status}, expected {status}")
            continue
        if name is None:
            continue
        encoding = r.getheader("Content-Encoding")
        if zipped != (encoding == "gzip"):
            problems.append(f"{what}: Content-Encoding {encoding!r}")
            continue
        if not (r.getheader("Content-Type") or "").startswith(ctype):
            problems.append(f"{what}: Content-Type {r.getheader('Content-Type')!r}")
        if "Accept-Encoding" not in (r.getheader("Vary") or ""):
            problems.append(f"{what}: no Vary: Accept-Encoding")
        length = int(r.getheader("Content-Length") or -1)
        if method == "HEAD":
            expected = len(gzip.compress(files[name], compresslevel=9, mtime=0))
            if body or length != expected:
                problems.append(f"{what}: {len(body)} body bytes, length {length}, expected {expected}")
            continue
        if length != len(body):
            problems.append(f"{what}: Content-Length {length} for {len(body)} bytes")
        got = gzip.decompress(body) if zipped else body
        if got != files[name]:
            problems.append(f"{what}: the content differs from the file")
        if zipped and len(body) >= len(files[name]) / 2:
            problems.append(f"{what}: {len(body)} bytes for {len(files[name])}: not compressed")
finally:
    server.terminate()
    server.wait(timeout=10)
    shutil.rmtree(page, ignore_errors=True)

for p in problems:
    print("web-serve:", p)
sys.exit(1 if problems else 0)
