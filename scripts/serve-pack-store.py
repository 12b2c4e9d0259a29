#!/usr/bin/env python3
"""Serves a content folder's pack store over HTTP on 127.0.0.1, for trying the web pack store:

    scripts/serve-pack-store.py [--content build/content] [--port 8765] [--mirror URL]...
    build/.../beatduel --pack-store http://127.0.0.1:8765/

The tree it serves is the one any static web server, object store or CDN can hold: index.json
(written here from the packs' manifests) and packs/<name>/manifest.json beside the pack's files.
Range requests are answered, so a cut download resumes where it stopped.
"""
import argparse
import hashlib
import http.server
import json
import os
import pathlib
import re
import sys
import tempfile


def write_index(root: pathlib.Path, packs: pathlib.Path, mirrors):
    entries = []
    for folder in sorted(p for p in packs.iterdir() if p.is_dir() and not p.name.startswith(".")):
        manifest_file = folder / "manifest.json"
        if not manifest_file.is_file():
            continue
        text = manifest_file.read_bytes()
        manifest = json.loads(text)
        entries.append({
            "name": folder.name,
            # Any change to the manifest is a new version, whether or not it says so.
            "version": str(manifest.get("version") or hashlib.sha256(text).hexdigest()[:12]),
            "size": sum(f["size"] for f in manifest["files"]),
        })
    (root / "index.json").write_text(json.dumps({"packs": entries, "mirrors": mirrors}, indent=1))
    return entries


class RangeHandler(http.server.SimpleHTTPRequestHandler):
    quiet = False

    def log_message(self, *args):
        if not self.quiet:
            super().log_message(*args)

    def send_head(self):
        match = re.fullmatch(r"bytes=(\d+)-", self.headers.get("Range", ""))
        path = self.translate_path(self.path)
        if not match or not os.path.isfile(path):
            return super().send_head()
        size = os.path.getsize(path)
        start = int(match.group(1))
        if start >= size:
            self.send_error(416)
            return None
        body = open(path, "rb")
        body.seek(start)
        self.send_response(206)
        self.send_header("Content-Type", "application/octet-stream")
        self.send_header("Content-Range", f"bytes {start}-{size - 1}/{size}")
        self.send_header("Content-Length", str(size - start))
        self.end_headers()
        return body


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--content", default="build/content", help="content folder holding packs/")
    parser.add_argument("--port", type=int, default=8765)
    parser.add_argument("--quiet", action="store_true", help="no line per request")
    parser.add_argument("--mirror", action="append", default=[], help="a mirror listed in index.json")
    args = parser.parse_args()
    RangeHandler.quiet = args.quiet
    packs = pathlib.Path(args.content).resolve() / "packs"
    if not packs.is_dir():
        sys.exit(f"no pack store at {packs}")
    with tempfile.TemporaryDirectory(prefix="beatduel-pack-store-") as folder:
        root = pathlib.Path(folder)
        (root / "packs").symlink_to(packs, target_is_directory=True)
        entries = write_index(root, packs, args.mirror)
        handler = lambda *a, **k: RangeHandler(*a, directory=str(root), **k)
        server = http.server.ThreadingHTTPServer(("127.0.0.1", args.port), handler)
        print(f"serving {len(entries)} packs from {packs} at http://127.0.0.1:{server.server_port}/", flush=True)
        try:
            server.serve_forever()
        except KeyboardInterrupt:
            pass


if __name__ == "__main__":
    main()
