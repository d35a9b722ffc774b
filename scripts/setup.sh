#!/bin/sh
# Installs what building and testing Orvidian needs (Debian packages) and
# configures and builds it in ./build. Safe to run again.
set -e
cd "$(dirname "$0")/.."
. scripts/lib.sh

PACKAGES="cmake ninja-build g++ qt6-base-dev qt6-tools-dev qt6-tools-dev-tools qt6-l10n-tools qt6-qpa-plugins qt6-httpserver-dev qt6-websockets-dev qt6-charts-dev"
# The interface is Japanese by default; without a Japanese font it shows boxes.
PACKAGES="$PACKAGES fonts-ipafont-gothic"
# Qt's own texts (file dialogs, message boxes) in Japanese.
PACKAGES="$PACKAGES qt6-translations-l10n"
# One test runs the main window under a window manager on an X server of its own.
PACKAGES="$PACKAGES xvfb openbox xdotool x11-utils"
install_missing $PACKAGES

# CI builds with -Werror (ORVIDIAN_WERROR=ON); elsewhere a warning only warns.
cmake -S . -B build -G Ninja -DORVIDIAN_WERROR="${ORVIDIAN_WERROR:-OFF}"
cmake --build build
