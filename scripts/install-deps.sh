#!/usr/bin/env bash
# Installs the Debian packages that building (and, with --test, testing) needs, if missing.
set -euo pipefail

# dpkg-dev: cpack's dpkg-shlibdeps works out the Debian package's library dependencies with it.
# pkg-config and libxcb1-dev: windows kept out of the taskbar through the X connection.
# qt6-speech-dev and qt6-speech-speechd-plugin: Read Aloud, through the desktop's speech service.
packages=(cmake g++ make pkg-config libxcb1-dev qt6-base-dev qt6-webengine-dev qt6-speech-dev qt6-speech-speechd-plugin
          fonts-dejavu-core fonts-liberation xdg-utils dpkg-dev)
if [[ "${1:-}" == "--test" ]]; then
    # The closing-order test drives the windows under a window manager; the no-trace test
    # runs a session bus of its own. The screen reader test runs Orca on the accessibility
    # bus (at-spi2-core), sending it keys with xdotool; dbus-bin has dbus-send. The stand-in
    # speech service is a Python script. A GNOME desktop brings the Wayland plugin, orca and
    # speech-dispatcher: the tests run beside them as a reader's desktop has them.
    packages+=(poppler-utils xvfb xauth openbox xdotool wmctrl x11-utils procps dbus-daemon dbus-bin orca at-spi2-core python3
               qt6-wayland speech-dispatcher)
fi

missing=()
for package in "${packages[@]}"; do
    if ! dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed"; then
        missing+=("$package")
    fi
done
[[ ${#missing[@]} -eq 0 ]] && exit 0

as_root=()
[[ $(id -u) -ne 0 ]] && as_root=(sudo)
echo "Installing: ${missing[*]}"
"${as_root[@]}" apt-get update -qq
DEBIAN_FRONTEND=noninteractive "${as_root[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
