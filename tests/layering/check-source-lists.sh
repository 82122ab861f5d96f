#!/usr/bin/env bash
# Every source file of a library is in its folder's CMakeLists.txt, and every test unit in
# tests/CMakeLists.txt: a file left out of these lists is not built, and nothing else says so.
#
#   bash tests/layering/check-source-lists.sh SOURCE_DIR
set -euo pipefail
shopt -s nullglob
cd "$1"

# Whether the list file names the file as a word of its own.
listed() {
    grep -qE "(^|[[:space:]])${1//./\\.}([[:space:]]|\$)" "$2"
}

status=0
for folder in common view faithbar about commands shell; do
    for file in "$folder"/*.cpp "$folder"/*.h "$folder"/*/*.cpp "$folder"/*/*.h; do
        if ! listed "${file#"$folder"/}" "$folder/CMakeLists.txt"; then
            echo "$file is not listed in $folder/CMakeLists.txt"
            status=1
        fi
    done
done
for file in tests/*/tst_*.cpp; do
    if ! listed "${file#tests/}" tests/CMakeLists.txt; then
        echo "$file is not listed in tests/CMakeLists.txt"
        status=1
    fi
done
[[ $status == 0 ]] && echo "every source file and test unit is listed"
exit $status
