#!/usr/bin/env bash
# Installs what is missing, builds the reader (not the tests), and starts it.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
bash scripts/build.sh ambervale

# The web engine refuses to run as root inside its sandbox; this only affects a launch by root.
if [[ $(id -u) -eq 0 ]]; then
    export QTWEBENGINE_DISABLE_SANDBOX=1
fi
if [[ -z "${DISPLAY:-}" && -z "${WAYLAND_DISPLAY:-}" ]]; then
    echo "No display found: the reader runs on a virtual display (Xvfb), where nobody can see it." >&2
    echo "To read the book, run this script in a desktop session. Ctrl+C ends the reader." >&2
    bash scripts/install-deps.sh --test
    exec xvfb-run -a -s "-screen 0 1280x1024x24" ./build/ambervale
fi
exec ./build/ambervale
