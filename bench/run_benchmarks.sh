#!/bin/sh
# Runs every benchmark and prints its figures: the real program started under Xvfb until idle
# (CPU time, wall time, peak memory), typing and cursor moves in the real program against a bare
# QPlainTextEdit (needs Xvfb and xdotool), the editor's cost per typed character and per cursor
# move, the highlighter, and the log filter's throughput.
# Usage: bench/run_benchmarks.sh [build folder]   (default: build)
set -e
here=$(cd "$(dirname "$0")" && pwd)
bin=$(cd "${1:-$here/../build}" && pwd)/bin
for program in Vellumora bench_startup bench_bareeditor bench_editing bench_widgettextedit \
               bench_syntaxhighlighter bench_latexoutputfilter; do
    if [ ! -x "$bin/$program" ]; then
        echo "missing $bin/$program: build the targets Vellumora and bench_* first" >&2
        exit 1
    fi
done
# The editor benchmarks use their own temporary profile: never the user's settings.
profile=$(mktemp -d)
trap 'rm -rf "$profile"' EXIT
export HOME="$profile" XDG_CONFIG_HOME="$profile/config" XDG_DATA_HOME="$profile/data"

echo "== start of the real program until idle"
xvfb-run -a -s "-screen 0 1920x1080x24" "$bin/bench_startup" --program "$bin/Vellumora" 2>/dev/null
echo "== typing and cursor moves in the real program and in a bare QPlainTextEdit (own Xvfb)"
# It ends with 2 when a case did not become idle in time; that is a figure, not a failure.
"$bin/bench_editing" --program "$bin/Vellumora" 2>/dev/null || [ $? -eq 2 ]
echo "== editor: typed character and cursor move in the middle of 26,000 lines"
QT_QPA_PLATFORM=offscreen "$bin/bench_widgettextedit" 2>/dev/null
echo "== highlighter"
QT_QPA_PLATFORM=offscreen "$bin/bench_syntaxhighlighter" 2>/dev/null
echo "== log filter"
"$bin/bench_latexoutputfilter" 2>/dev/null
echo "== PDF view: the 26,000-line document compiled (649 pages) scrolled at zoom 2"
if [ -x "$bin/bench_pdfscroll" ]; then
    QT_QPA_PLATFORM=offscreen "$bin/bench_pdfscroll" 2>/dev/null
else
    echo "missing $bin/bench_pdfscroll: build the target bench_pdfscroll first" >&2
    exit 1
fi
