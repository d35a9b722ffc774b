#!/bin/sh
# Builds the Debian package of Orvidian: a Release build in build-package/
# with Debian's hardening flags, the .deb made by CPack from the install
# rules, then what it holds and what lintian says of it. The package is left
# as build-package/orvidian_VERSION_ARCH.deb; install it with
#   sudo apt-get install ./build-package/orvidian_*.deb
set -e
cd "$(dirname "$0")/.."
. scripts/lib.sh
install_missing cmake ninja-build g++ qt6-base-dev qt6-tools-dev qt6-tools-dev-tools \
    qt6-l10n-tools qt6-httpserver-dev dpkg-dev lintian

BUILD=build-package
# dpkg-buildflags gives what Debian builds its packages with, here all of
# its hardening (fortified, stack-protected, relocations read-only and bound
# at start); CMake takes no CPPFLAGS.
eval "$(DEB_BUILD_MAINT_OPTIONS=hardening=+all dpkg-buildflags --export=sh)"
CXXFLAGS="$CXXFLAGS $CPPFLAGS"
export CXXFLAGS LDFLAGS
cmake -S . -B "$BUILD" -G Ninja -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX=/usr \
    -DBUILD_TESTING=OFF -DORVIDIAN_BENCH=OFF
cmake --build "$BUILD"
rm -f "$BUILD"/orvidian_*.deb
(cd "$BUILD" && cpack -G DEB)
deb=$(ls "$BUILD"/orvidian_*.deb)

echo
echo "== dpkg-deb --info $deb"
dpkg-deb --info "$deb"
echo
echo "== dpkg-deb --contents $deb"
dpkg-deb --contents "$deb"
echo
echo "== lintian $deb"
# lintian ends with a failure on an error; warnings are listed only.
if lintian "$deb"; then
    echo "lintian: no error"
else
    echo "lintian: errors (above)" >&2
    exit 1
fi
