#!/bin/sh
# Fails when a C++ source of the tree differs from what the project's .clang-format makes of it.
# Usage: check_format.sh SOURCE_DIR [clang-format]
root=${1:?source folder}
tool=${2:-clang-format}
cd "$root" || exit 1
files=$(find app config document editor pdf macros online platform vellumora_upgrade tests bench \
             tools -name '*.cpp' -o -name '*.h' | sort)
# shellcheck disable=SC2086
out=$("$tool" --dry-run --Werror $files 2>&1)
status=$?
if [ $status -ne 0 ]; then
    printf '%s\n' "$out" | grep -o '^[^:]*:[0-9]*' | sort -u -t: -k1,1 | head -50
    echo "not formatted: run $tool -i on the files above"
fi
exit $status
