#!/usr/bin/env python3
"""Build steps of the browser edition's page.

    assemble.py single --page index.html --style style.css --script page.js
                       --module diz.js --wasm diz.wasm --icon icon.svg --out diz.html
    assemble.py worker --template sw.js --folder WEB --out WEB/sw.js FILE...

single: one self-contained HTML file. The page and the style sheet lose their
comments; the style sheet, the icon (as a data URL), the module and the
page's script go into index.html, and the module's WebAssembly as a data
block (<script type="application/gzip" id="DizWasm">, which no script engine
parses: the WebAssembly gzip-compressed, in base64; page.js, right after it
and the page's policy, inflates and compiles it); the manifest's link, of no
use to a file opened from disk, goes, and
the page's Content-Security-Policy becomes one that allows exactly the
inline scripts and style by their SHA-256 hashes, WebAssembly, and no
connection at all. For example a page whose script is `alert(1)` gets
script-src 'sha256-bhHHL3z2vDgxUt0W3dWQOrprscmda2Y5pLsLg4GF+pI='.

worker: the service worker from its template, with the page's files (as
given, relative to --folder) and a version: the first 16 hex digits of the
SHA-256 of those files' names and bytes, so every change of the build gives
the worker (and its cache) a new name; --folder's index.html then asks for
its script, style, module, icon and manifest with "?v=" and that version,
and the worker keeps those files under these versioned names.
"""

import argparse
import base64
import gzip
import hashlib
import json
import os
import re
import shutil
import subprocess
import sys

# The files index.html asks for by the build's version.
VERSIONED = ["diz.js", "diz.wasm", "page.js", "style.css", "icon.svg", "manifest.webmanifest"]


def read_text(path):
    with open(path, encoding="utf-8") as f:
        return f.read()


def sha256_source(text):
    """The CSP source that allows an inline element holding exactly text."""
    digest = hashlib.sha256(text.encode("utf-8")).digest()
    return "'sha256-%s'" % base64.b64encode(digest).decode("ascii")


def inline_script(text):
    # "</script" inside would end the element early; "<\/" means the same in
    # JavaScript strings and regular expressions, where alone it can occur.
    return text.replace("</script", "<\\/script")


def replace_once(html, pattern, replacement):
    result, count = re.subn(pattern, lambda m: replacement, html, flags=re.S)
    if count != 1:
        sys.exit("assemble.py: expected one match of %r in the page, found %d" % (pattern, count))
    return result


def gzipped(path):
    """The file's bytes in gzip's format: by zopfli where it is installed (its
    deflate a twentieth smaller than zlib's at level 9, any gzip reader
    inflates it), else by zlib."""
    zopfli = shutil.which("zopfli")
    if zopfli:
        return subprocess.run([zopfli, "-c", path], check=True, stdout=subprocess.PIPE).stdout
    with open(path, "rb") as f:
        return gzip.compress(f.read(), 9, mtime=0)


def without_comments(html, style):
    """The page without its comments, the style sheet without its comments and
    the white space around its braces and semicolons: what a browser reads of
    them is the same."""
    html = re.sub(r"<!--.*?-->\n?", "", html, flags=re.S)
    style = re.sub(r"/\*.*?\*/", "", style, flags=re.S)
    style = re.sub(r"\s*([{};])\s*", r"\1", style).strip() + "\n"
    return html, style


def single(args):
    html, style = without_comments(read_text(args.page), read_text(args.style))
    module = inline_script(read_text(args.module))
    script = inline_script(read_text(args.script))
    with open(args.icon, "rb") as f:
        icon = "data:image/svg+xml;base64," + base64.b64encode(f.read()).decode("ascii")
    # Compressed, the WebAssembly takes less than half the room in the file
    # that its bytes in base64 would, and the file gzip-compresses to a
    # quarter less.
    wasm = base64.b64encode(gzipped(args.wasm)).decode("ascii")

    html = html.replace('"icon.svg"', '"%s"' % icon)
    policy = ("default-src 'none'; script-src %s %s 'wasm-unsafe-eval'; style-src %s; "
              "img-src data:; connect-src 'none'; base-uri 'none'; object-src 'none'"
              % (sha256_source(module), sha256_source(script), sha256_source(style)))
    # The page's script as early as the policy allows (right after it), to
    # open the storage and compile the WebAssembly while the rest is read; the
    # module's once the body is parsed, as the deferred one is.
    html = replace_once(html, r'<meta http-equiv="Content-Security-Policy" content="[^"]*">\n',
                        '<meta http-equiv="Content-Security-Policy" content="%s">\n' % policy +
                        '<script type="application/gzip" id="DizWasm">' + wasm + "</script>\n" +
                        "<script>" + script + "</script>\n")
    html = replace_once(html, r'<link rel="manifest"[^>]*>\n', "")
    html = replace_once(html, r'<link rel="stylesheet" href="style.css">',
                        "<style>" + style + "</style>")
    html = replace_once(html, r'<script src="diz.js" defer></script>\n', "")
    html = replace_once(html, r'<script src="page.js" async></script>\n', "")
    html = replace_once(html, r"</body>", "<script>" + module + "</script>\n</body>")
    with open(args.out, "w", encoding="utf-8") as f:
        f.write(html)


def worker(args):
    version = hashlib.sha256()
    for name in args.files:
        version.update(name.encode("utf-8") + b"\0")
        with open(os.path.join(args.folder, name), "rb") as f:
            version.update(f.read())
    version = version.hexdigest()[:16]
    # The page asks for its script, style and module by the version, so that
    # no browser answers a reload from the copy in its memory, and the worker
    # answers a request of its own version from its cache.
    page = os.path.join(args.folder, "index.html")
    html = read_text(page)
    html = re.sub(r'(src|href)="(%s)(\?v=[0-9a-f]*)?"' % "|".join(map(re.escape, VERSIONED)),
                  lambda m: '%s="%s?v=%s"' % (m.group(1), m.group(2), version), html)
    with open(page, "w", encoding="utf-8") as f:
        f.write(html)
    kept = ["./"] + [name + "?v=" + version if name in VERSIONED else name for name in args.files]
    text = read_text(args.template)
    text = text.replace("'@VERSION@'", json.dumps(version).replace('"', "'"))
    text = text.replace("@FILES@", json.dumps(kept))
    with open(args.out, "w", encoding="utf-8") as f:
        f.write(text)


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    steps = parser.add_subparsers(dest="step", required=True)
    one = steps.add_parser("single")
    for option in ["page", "style", "script", "module", "wasm", "icon", "out"]:
        one.add_argument("--" + option, required=True)
    sw = steps.add_parser("worker")
    for option in ["template", "folder", "out"]:
        sw.add_argument("--" + option, required=True)
    sw.add_argument("files", nargs="+")
    args = parser.parse_args()
    {"single": single, "worker": worker}[args.step](args)


if __name__ == "__main__":
    main()
