#!/usr/bin/env bash
# Runs one test program with a private, temporary profile: HOME, XDG folders and a runtime dir.
set -u
xvfb=0
if [ "${1:-}" = "--xvfb" ]; then xvfb=1; shift; fi
tmp=$(mktemp -d "${TMPDIR:-/tmp}/vellumora-test.XXXXXX")
trap 'rm -rf "$tmp"' EXIT
mkdir -p "$tmp/home" "$tmp/config" "$tmp/data" "$tmp/cache" "$tmp/runtime"
chmod 700 "$tmp/runtime"
export HOME="$tmp/home" XDG_CONFIG_HOME="$tmp/config" XDG_DATA_HOME="$tmp/data"
export XDG_CACHE_HOME="$tmp/cache" XDG_RUNTIME_DIR="$tmp/runtime" TMPDIR="$tmp"
export LC_ALL=C.UTF-8 LANG=C.UTF-8
if [ "$xvfb" = 1 ]; then
    xvfb-run -a -s "-screen 0 1600x1200x24" "$@"
    exit $?
fi
export QT_QPA_PLATFORM=offscreen
"$@"
