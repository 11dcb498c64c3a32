#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 The Quillbox developers
# SPDX-License-Identifier: GPL-3.0-or-later
# Installs the Debian 12 packages Quillbox needs to build, test and run.
# Idempotent: packages already present are not touched, and nothing is printed
# when everything is installed.
set -euo pipefail

packages=(
    # toolchain
    g++ cmake ninja-build pkg-config
    # checks before the build: the layout of the sources (scripts/check-format.sh runs clang-format-14 by that name)
    # and their include layering (scripts/check-layers.py)
    clang-format-14 python3
    # Qt 6.4: Core, Gui, Widgets, DBus, Network (qt6-base-dev), Svg, platform plugins
    qt6-base-dev qt6-base-dev-tools qt6-svg-dev qt6-qpa-plugins libgl-dev
    # translations: lupdate and lrelease (qt6-l10n-tools) and the CMake package that drives them, Qt6LinguistTools
    # (qt6-tools-dev); Qt's own translations of its texts (qt6-translations-l10n), which the app loads beside its own
    qt6-l10n-tools qt6-tools-dev qt6-translations-l10n
    # the global shortcut on X11: a key grab over Qt's xcb connection, the keyboard map and keysym names
    libxcb1-dev libxcb-keysyms1-dev libxkbcommon-dev
    # strict JSON parsing of the library file
    libsimdjson-dev
    # benchmarks: Google Benchmark, and nlohmann-json as a comparison point
    libbenchmark-dev nlohmann-json3-dev
    # fault injection in the storage tests; `unshare` (util-linux) gives them a user and mount namespace to mount
    # tmpfs and bind mounts in when they do not run as root
    strace util-linux
    # the shared-library tests check out another version of the library with git, as a user keeping it in git would
    git
    # fonts for offscreen rendering; Comfortaa is the rounded family
    fonts-dejavu-core fonts-comfortaa fontconfig
    # a real desktop for the shell and end-to-end tests
    xvfb xauth trayer xdotool xclip x11-utils x11-apps imagemagick dbus dbus-x11
    # a Wayland desktop for the Wayland end-to-end test: headless sway (swaybar, its StatusNotifier tray, comes with
    # it) and its XWayland, Qt's Wayland platform for the app, and the tools that drive and read it from outside:
    # wtype (keys through the virtual keyboard protocol), wl-clipboard (wl-paste), grim (screenshots), and
    # libwayland-dev for the test's own pointer (wayland-client and wayland-scanner, which the app's clipboard keeper
    # uses as well, for the data control protocol); sway refuses to run as root, so
    # the test runs it as `nobody` through setpriv (util-linux, above)
    sway xwayland qt6-wayland wtype wl-clipboard grim libwayland-dev
    # the shell tests' services that own a name on the session bus and never answer (a StatusNotifier watcher, the
    # desktop portal): a few lines of Python on dbus-python, with no main loop to read the bus
    python3-dbus
    # the screen reader's end-to-end test: the accessibility bus and registry (at-spi2-core) and the AT-SPI client
    # library for the system's Python (python3-pyatspi)
    at-spi2-core python3-pyatspi
    # the shell's X11 tests look at the X server's windows over xcb
    libxcb1-dev
    # the window benchmark watches the real window from a second X client: DAMAGE, XTEST, key symbols
    libxcb-damage0-dev libxcb-xtest0-dev libxcb-keysyms1-dev
    # validation of the installed desktop files
    desktop-file-utils appstream
    # `cpack -G DEB`: dpkg-shlibdeps (dpkg-dev) derives the package's dependencies, and CPack needs `file` to
    # find the binaries to hand it
    dpkg-dev file
    # gio launch: the autostart test starts the login entry the way GLib-based sessions do
    libglib2.0-bin
    # the MCP server's test runs the official MCP TypeScript SDK's client (installed from npm by the test, with npm ci)
    nodejs
)

# Debian ships npm as a package of its own; a nodejs that brings its own npm (NodeSource's) conflicts with it, so it is
# added only when no npm is there.
if ! command -v npm >/dev/null 2>&1; then
    packages+=(npm)
fi

missing=()
for pkg in "${packages[@]}"; do
    if ! dpkg-query -W -f='${Status}' "$pkg" 2>/dev/null | grep -q 'install ok installed'; then
        missing+=("$pkg")
    fi
done

if ((${#missing[@]} == 0)); then
    exit 0
fi

echo "Installing missing packages: ${missing[*]}"
sudo_cmd=()
if [[ $(id -u) -ne 0 ]]; then
    sudo_cmd=(sudo)
fi
export DEBIAN_FRONTEND=noninteractive
"${sudo_cmd[@]}" apt-get update -qq
"${sudo_cmd[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
