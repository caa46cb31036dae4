#!/usr/bin/env bash
# One entry point for a fresh Debian 12 machine:
#   scripts/vellumora.sh run    installs what is missing, builds, starts the editor
#   scripts/vellumora.sh test   installs what is missing, builds, runs every test
set -euo pipefail
cd "$(dirname "$0")/.."
root=$(pwd)
build="${VELLUMORA_BUILD_DIR:-$root/build}"

build_packages="cmake g++ make pkg-config qtbase5-dev qtbase5-dev-tools qtscript5-dev
  libqt5sql5-sqlite qttools5-dev qttools5-dev-tools libpoppler-qt5-dev libhunspell-dev
  libsynctex-dev zlib1g-dev libzip-dev fonts-dejavu-core hunspell-fr hunspell-en-us hunspell-en-gb"
run_packages="texlive-latex-base texlive-binaries latexmk subversion ca-certificates"
test_packages="$run_packages poppler-utils xvfb xauth clang-format"

install_missing() {
    local missing=()
    for p in "$@"; do
        dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
    done
    [ ${#missing[@]} -eq 0 ] && return 0
    local sudo=""
    [ "$(id -u)" -ne 0 ] && sudo="sudo"
    echo "Installing: ${missing[*]}"
    $sudo apt-get update
    DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y --no-install-recommends "${missing[@]}"
}

build_all() {
    cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
    cmake --build "$build" -j"$(nproc)"
}

case "${1:-}" in
    run)
        # shellcheck disable=SC2086
        install_missing $build_packages $run_packages
        build_all
        shift
        exec "$build/bin/Vellumora" "$@"
        ;;
    test)
        # shellcheck disable=SC2086
        install_missing $build_packages $test_packages
        build_all
        cd "$build"
        ctest --output-on-failure -j"$(nproc)"
        ;;
    *)
        echo "usage: $0 run|test" >&2
        exit 2
        ;;
esac
