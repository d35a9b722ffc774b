#!/bin/sh
# Checks the install rules on a build: installs it into a temporary DESTDIR
# under /usr as the Debian package does, checks that every file is where the
# machine looks for it and that the samples name only installed files, and
# runs the installed programs from a working directory outside the tree.
# A second install under a temporary prefix runs the program on the installed
# sample configuration and demo schedule.
#
# Usage: scripts/check-install.sh BUILD_DIR VERSION
# Ends with 77 (skipped) where dpkg-deb is missing: not a Debian machine.
set -e
if ! command -v dpkg-deb >/dev/null 2>&1; then
    echo "SKIP: dpkg-deb is missing: the install is checked on Debian machines only"
    exit 77
fi
src=$(cd "$(dirname "$0")/.." && pwd)
build=$(cd "$1" && pwd)
version=$2
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
status=0
fail() {
    echo "FAIL: $*"
    status=1
}

root=$tmp/root
if ! DESTDIR=$root cmake --install "$build" --prefix /usr >"$tmp/install.log" 2>&1; then
    cat "$tmp/install.log"
    exit 1
fi
examples=/usr/share/orvidian/examples
for f in /usr/bin/orvidian /usr/bin/varlo-server /usr/bin/beamline-sim \
    $examples/orvidian.cfg $examples/measdefs.cfg $examples/demo.csv $examples/demo.prm \
    $examples/README $examples/keys/Pomrix.key $examples/keys/Kivrel.key \
    $examples/keys/modeChanger.key $examples/keys/gasChanger.key \
    /usr/share/applications/orvidian.desktop \
    /usr/share/icons/hicolor/scalable/apps/orvidian.svg \
    /usr/share/icons/hicolor/64x64/apps/orvidian.png \
    /usr/share/icons/hicolor/128x128/apps/orvidian.png \
    /usr/share/doc/orvidian/README.md /usr/share/doc/orvidian/copyright \
    /usr/share/doc/orvidian/changelog.gz /usr/share/man/man1/orvidian.1.gz \
    /usr/share/man/man1/varlo-server.1.gz /usr/share/man/man1/beamline-sim.1.gz; do
    [ -f "$root$f" ] || fail "$f is not installed"
done
for f in /usr/bin/orvidian /usr/bin/varlo-server /usr/bin/beamline-sim \
    $examples/notify-file.sh $examples/notify-mail.sh; do
    [ -x "$root$f" ] || fail "$f is not executable"
done
# The samples name the installed files by their full path, never the tree's.
if grep -rlF -e "$src" -e "$build" "$root/usr/share" >"$tmp/named" 2>/dev/null; then
    fail "installed files name the source or build tree: $(cat "$tmp/named")"
fi
# Commented lines too: the operator uncomments them.
for f in orvidian.cfg demo.csv; do
    if sed "s#$examples/##g" "$root$examples/$f" | grep -e 'config/' -e 'examples/' >"$tmp/named"; then
        fail "$examples/$f names files of the tree: $(cat "$tmp/named")"
    fi
    for named in $(grep -o '/usr/share/[^ ,"]*' "$root$examples/$f" || true); do
        [ -e "$root$named" ] || fail "$examples/$f names $named, which is not installed"
    done
done
grep -q "^INCLUDE $examples/measdefs.cfg\$" "$root$examples/orvidian.cfg" ||
    fail "the installed orvidian.cfg does not include the installed measdefs.cfg"
grep -q "^KEY_ON_VARLO $examples/keys/Pomrix.key\$" "$root$examples/orvidian.cfg" ||
    fail "the installed orvidian.cfg does not name the installed key"
grep -q ",$examples/demo.prm," "$root$examples/demo.csv" ||
    fail "the installed demo.csv does not name the installed block file"
grep -qi "trying" "$root$examples/README" || fail "the README beside the keys does not say they are for trying"
desktop=$root/usr/share/applications/orvidian.desktop
grep -q "^Exec=orvidian\$" "$desktop" || fail "the desktop entry does not start orvidian"
grep -q "^Icon=orvidian\$" "$desktop" || fail "the desktop entry does not show the installed icon"
head -c 2 "$root/usr/share/doc/orvidian/changelog.gz" | od -An -tx1 | grep -q "1f 8b" ||
    fail "changelog.gz is not compressed"
gzip -dc "$root/usr/share/doc/orvidian/changelog.gz" | head -n 1 | grep -qF "orvidian ($version)" ||
    fail "the changelog's version is not $version"
# The operator's sections, without the developer's.
doc=$root/usr/share/doc/orvidian/README.md
grep -q '^## Command line$' "$doc" || fail "the installed README lacks the command line"
grep -q '^## Install$' "$doc" || fail "the installed README lacks Install"
if grep -q -e '^## Fuzzing$' -e '^## Code structure$' -e 'scripts/run.sh' "$doc"; then
    fail "the installed README holds what only a developer needs"
fi

# The installed programs, from a directory outside the tree, with a home of
# their own (no configuration there).
mkdir -p "$tmp/elsewhere" "$tmp/home"
cd "$tmp/elsewhere"
unset XDG_CONFIG_HOME
export HOME="$tmp/home"
export QT_QPA_PLATFORM=offscreen
expect() {
    name=$1
    shift
    got=$("$@" 2>&1) || fail "$name ended with a failure: $got"
    [ "$got" = "$name $version" ] || fail "$name says \"$got\", not \"$name $version\""
}
expect orvidian "$root/usr/bin/orvidian" -version
expect orvidian "$root/usr/bin/orvidian" -v
expect varlo-server "$root/usr/bin/varlo-server" --version
expect beamline-sim "$root/usr/bin/beamline-sim" --version
help=$("$root/usr/bin/orvidian" -h 2>&1) || fail "orvidian -h ended with a failure"
case "$help" in
*"Usage: orvidian"*"-autostart"*) ;;
*) fail "orvidian -h does not show the usage: $help" ;;
esac

# Installed under a prefix of its own, the program runs the installed demo
# on the installed sample configuration: every file found, none read through
# the tree. Not connected: nothing of this test reaches a message server.
prefix=$tmp/prefix
if ! cmake --install "$build" --prefix "$prefix" >"$tmp/install.log" 2>&1; then
    cat "$tmp/install.log"
    exit 1
fi
cat >"$tmp/try.cfg" <<EOT
INCLUDE $prefix/share/orvidian/examples/orvidian.cfg
CONNECT_TO_VARLO 0
EOT
"$prefix/bin/orvidian" -c "$tmp/try.cfg" -e -schedule "$prefix/share/orvidian/examples/demo.csv" \
    -autostart -autostart-timeout 0 -exit-when-done -log "$tmp/run.log" >"$tmp/out" 2>&1 || true
log=$(cat "$tmp"/run-*.log 2>/dev/null || true)
case "$log" in
*"Load Schedule File $prefix/share/orvidian/examples/demo.csv"*) ;;
*) fail "the installed demo schedule was not loaded: $log" ;;
esac
if grep -q "Can't open" "$tmp/out"; then
    fail "a file the installed configuration names cannot be read: $(cat "$tmp/out")"
fi
if printf '%s\n' "$log" | grep " ERROR " | grep -v "Autostart" >"$tmp/errors"; then
    fail "the installed demo was refused: $(cat "$tmp/errors")"
fi
[ $status -eq 0 ] && echo "installed files and programs: as expected"
exit $status
