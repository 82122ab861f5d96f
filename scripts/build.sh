#!/usr/bin/env bash
# Configures and builds into build/: every target, or only those named (build.sh ambervale).
set -euo pipefail
cd "$(dirname "$0")/.."
configure=(-DCMAKE_BUILD_TYPE=RelWithDebInfo)
# In CI a compiler warning fails the build; elsewhere it is only shown.
if [[ "${CI:-}" == true ]]; then
    configure+=(-DCMAKE_COMPILE_WARNING_AS_ERROR=ON)
fi
cmake -S . -B build "${configure[@]}" > /dev/null
targets=()
for target in "$@"; do
    targets+=(--target "$target")
done
cmake --build build -j"$(nproc)" "${targets[@]}"
