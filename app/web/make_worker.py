#!/usr/bin/env python3
"""Writes the site's service worker (sw.js) from worker.js: the build's name
is a digest of every file it keeps, so that any change to the game, its data
or its page makes a new worker with a new cache.

    make_worker.py TEMPLATE SITE_DIR FILE...

FILEs are names within SITE_DIR; "./" (the page's own address) is kept too.
sw.js is written only when it changes."""
import hashlib
import json
import pathlib
import sys


def main():
    template, site = pathlib.Path(sys.argv[1]), pathlib.Path(sys.argv[2])
    files = sys.argv[3:]
    digest = hashlib.sha256()
    for name in files:
        digest.update(name.encode() + b"\0" + (site / name).read_bytes())
    text = (template.read_text(encoding="utf-8")
            .replace("@BUILD@", digest.hexdigest()[:16])
            .replace("@FILES@", json.dumps(["./"] + files)))
    out = site / "sw.js"
    if not out.exists() or out.read_text(encoding="utf-8") != text:
        out.write_text(text, encoding="utf-8")


if __name__ == "__main__":
    main()
