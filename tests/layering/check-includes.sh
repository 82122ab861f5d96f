#!/usr/bin/env bash
# The folders depend one way. Each line of `allowed` names a folder and the folders of ours
# that its sources may include from; an include that reaches anywhere else is reported.
#
#   bash tests/layering/check-includes.sh SOURCE_DIR
set -euo pipefail
cd "$1"

declare -A allowed=(
    [common]=""
    [view]="common"
    [faithbar]="common"
    [about]="common"
    [commands]="common view about"
    [shell]="common view faithbar about commands"
)
ours="common|view|faithbar|about|commands|shell|resources|tests|bench"

status=0
for folder in "${!allowed[@]}"; do
    while IFS=: read -r file line text; do
        target=$(sed -E 's/.*#include "([^/"]+)\/.*/\1/' <<<"$text")
        if [[ $target != "$folder" && " ${allowed[$folder]} " != *" $target "* ]]; then
            echo "$file:$line: $folder/ may not include from $target/: $text"
            status=1
        fi
    done < <(grep -rnE "^#include \"($ours)/" "$folder" --include='*.h' --include='*.cpp' || true)
done
[[ $status == 0 ]] && echo "every folder includes only from the folders below it"
exit $status
