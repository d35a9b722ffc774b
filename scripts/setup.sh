#!/bin/sh
# Installs what building and testing Orvidian needs (Debian packages) and
# configures and builds it in ./build. Safe to run again.
set -e
cd "$(dirname "$0")/.."

PACKAGES="cmake ninja-build g++ qt6-base-dev qt6-tools-dev qt6-tools-dev-tools qt6-l10n-tools qt6-qpa-plugins"
# The interface is Japanese by default; without a Japanese font it shows boxes.
PACKAGES="$PACKAGES fonts-ipafont-gothic"
missing=""
for p in $PACKAGES; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing="$missing $p"
done
if [ -n "$missing" ]; then
    echo "Installing:$missing"
    SUDO=""
    [ "$(id -u)" -ne 0 ] && SUDO="sudo"
    $SUDO apt-get update
    # sudo would drop a plain variable assignment from the environment.
    $SUDO env DEBIAN_FRONTEND=noninteractive apt-get install -y $missing
fi

cmake -S . -B build -G Ninja
cmake --build build
