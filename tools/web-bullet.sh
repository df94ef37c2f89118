#!/usr/bin/env bash
# web-bullet.sh: Bullet (linear math, collision, dynamics) compiled to WebAssembly from
# Debian's own source package, for the browser build. The result is cached:
#
#   tools/web-bullet.sh OUT     OUT/lib/libbullet.a and OUT/include/bullet/*, made once
#
# The sources are the archive's `bullet` source package, the same version as the desktop's
# libbullet-dev. Fetching them needs a deb-src entry for the archive; when there is none and
# this runs as root, one is added (/etc/apt/sources.list.d/wf-deb-src.sources) with the URIs,
# suites and key of the existing Debian entry. Compiled with emscripten's em++ at -O2,
# WF_JOBS files at a time.
set -euo pipefail

out="${1:?usage: web-bullet.sh OUT_FOLDER}"
mkdir -p "$out"
out="$(cd "$out" && pwd)"
jobs="${WF_JOBS:-$(nproc 2>/dev/null || echo 2)}"
say() { printf 'web-bullet: %s\n' "$*" >&2; }

if [[ -f "$out/lib/libbullet.a" && -f "$out/include/bullet/btBulletDynamicsCommon.h" ]]; then
    exit 0
fi
export NODE_PATH="${NODE_PATH:-/usr/share/nodejs}"
command -v em++ >/dev/null || { say "em++ is missing (Debian package emscripten)"; exit 1; }

src="$out/src"
mkdir -p "$src"
tarball="$(ls "$src"/bullet_*.orig.tar.* 2>/dev/null | head -1 || true)"
if [[ -z "$tarball" ]]; then
    if ! apt-get source --download-only --print-uris bullet >/dev/null 2>&1; then
        if [[ "$(id -u)" != 0 ]]; then
            say "apt has no source entry for Debian's archive; as root, add one (Types: deb-src) and run again"
            exit 1
        fi
        # The first Debian entry of the deb822 lists, as a source entry.
        entry="$(awk '
            /^Types:/ { deb = ($0 ~ /(^|[[:space:]])deb([[:space:]]|$)/) }
            deb && /^URIs:/ && !uris { uris = $0 }
            deb && /^Suites:/ && !suites { suites = $0 }
            deb && /^Signed-By:/ && !key { key = $0 }
            END { if (uris && suites) { print "Types: deb-src"; print uris; print suites; print "Components: main"; if (key) print key } }
        ' /etc/apt/sources.list.d/*.sources 2>/dev/null || true)"
        if [[ -z "$entry" && -f /etc/apt/sources.list ]]; then
            line="$(grep -E '^deb[[:space:]]' /etc/apt/sources.list | head -1 || true)"
            [[ -n "$line" ]] && entry="deb-src${line#deb}"
            [[ -n "$entry" ]] && { printf '%s\n' "$entry" > /etc/apt/sources.list.d/wf-deb-src.list; entry=""; }
        else
            printf '%s\n' "$entry" > /etc/apt/sources.list.d/wf-deb-src.sources
        fi
        say "added a source entry for Debian's archive; updating the package lists"
        apt-get update -qq
    fi
    say "fetching Debian's bullet sources"
    (cd "$src" && apt-get source --download-only bullet >/dev/null 2>&1) || {
        say "apt-get source bullet failed"
        exit 1
    }
    tarball="$(ls "$src"/bullet_*.orig.tar.* | head -1)"
fi

tree="$src/tree"
if [[ ! -d "$tree/src/LinearMath" ]]; then
    rm -rf "$tree"
    mkdir -p "$tree"
    tar -xf "$tarball" -C "$tree" --strip-components=1
fi

objects="$out/obj"
mkdir -p "$objects" "$out/lib"
say "compiling LinearMath, BulletCollision and BulletDynamics with em++ ($jobs at a time)"
(cd "$tree/src" && find LinearMath BulletCollision BulletDynamics -name '*.cpp' ! -name '*All.cpp' -print0) |
    xargs -0 -P "$jobs" -I{} sh -c '
        obj="$2/$(printf %s "$1" | tr / _).o"
        [ -f "$obj" ] || em++ -O2 -std=c++17 -w -I"$3/src" -c "$3/src/$1" -o "$obj.tmp" && mv "$obj.tmp" "$obj"
    ' _ {} "$objects" "$tree"
rm -f "$out/lib/libbullet.a.tmp"
emar rcs "$out/lib/libbullet.a.tmp" "$objects"/*.o
mv "$out/lib/libbullet.a.tmp" "$out/lib/libbullet.a"

# The headers as libbullet-dev lays them out (include/bullet/...).
rm -rf "$out/include"
mkdir -p "$out/include/bullet"
(cd "$tree/src" && find . -name '*.h' -print0 | xargs -0 cp --parents -t "$out/include/bullet")
say "ready: $out/lib/libbullet.a"
