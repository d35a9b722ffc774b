#!/bin/sh
# Checks the includes against the layering of the libraries:
#   - a file of the base library (ORVIDIAN_BASE_SOURCES in CMakeLists.txt)
#     includes no header of the widgets library, no generated form and no Qt
#     Gui or Widgets header;
#   - the development tools (tools/varlo-server, tools/beamline-sim) include
#     base headers only, besides their own;
#   - the engine works on line values: exec/ includes no lines/ or ui/
#     header, and the line widgets know neither the engine nor the windows:
#     lines/ includes no ui/ or exec/ header;
#   - every include of a system header names its folder ("net/AMsg.h"); a
#     bare name is allowed only for a file beside the including one and for
#     the generated forms and meta-object code ("ui_Body.h", "tst_csv.moc").
# Each include against the rules is named with its file and line.
#
# Usage: scripts/check-layers.sh [--self-test] [root]
#   --self-test  plants wrong includes into a copy of the tree and fails
#                unless every one of them is caught.
set -e
LC_ALL=C
export LC_ALL

LAYERED="app net xray schedule widgets client lines exec ui main"
CHECKED="$LAYERED tests tools bench fuzz"
TOOLS="tools/common tools/varlo-server tools/beamline-sim"

# The files of the base library, one path a line, from CMakeLists.txt.
base_files() {
    awk '/^set\(ORVIDIAN_BASE_SOURCES/ { inList = 1; next }
         inList && /^\)/ { exit }
         inList { for (i = 1; i <= NF; i++) print $i }' "$1/CMakeLists.txt"
}

# "file:line:q|a:header" of every quoted or angled include of the files given.
includes() {
    [ $# -gt 0 ] || return 0
    awk '/^[ \t]*#[ \t]*include[ \t]*["<]/ {
        s = $0; sub(/^[^"<]*["<]/, "", s); sub(/[">].*$/, "", s)
        quote = ($0 ~ /include[ \t]*"/) ? "q" : "a"
        print FILENAME ":" FNR ":" quote ":" s }' "$@"
}

check() {
    root=$1
    cd "$root"
    tmp=$(mktemp -d)
    base_files . | grep '\.h$' | sort >"$tmp/base-headers"
    if ! [ -s "$tmp/base-headers" ]; then
        echo "check-layers: no ORVIDIAN_BASE_SOURCES list in $root/CMakeLists.txt" >&2
        rm -rf "$tmp"
        return 1
    fi
    base_files . | sort >"$tmp/base"
    for d in $LAYERED; do ls $d/*.h 2>/dev/null; done | sort >"$tmp/all-headers"
    for d in $CHECKED; do
        [ -d "$d" ] && find "$d" -type f || true
    done | sort >"$tmp/tree"
    grep -v '/seeds/' "$tmp/tree" | grep -e '\.cpp$' -e '\.h$' >"$tmp/files" || true
    for dir in $QT_UPPER_DIRS; do
        ls "$dir" | sed "s|^|$(basename "$dir") |"
    done >"$tmp/qt-upper"

    # Every system header named by folder.
    # shellcheck disable=SC2046
    includes $(cat "$tmp/files") | awk -F: -v tree="$tmp/tree" -v headers="$tmp/all-headers" '
        BEGIN {
            while ((getline l < tree) > 0) inTree[l] = 1
            while ((getline l < headers) > 0) layered[l] = 1
        }
        $3 != "q" { next }
        {
            file = $1; h = $4; d = file; sub(/\/[^\/]*$/, "", d)
            at = file ":" $2 ": \"" h "\""
        }
        h ~ /\// {
            if (!(h in inTree) && !((d "/" h) in inTree)) print at " is no file of the tree"
            next
        }
        h ~ /^ui_.*\.h$/ || h ~ /\.moc$/ { next }
        !((d "/" h) in inTree) { print at " must name its folder"; next }
        (d "/" h) in layered { print at " must name its folder (\"" d "/" h "\")" }
    ' >"$tmp/wrong"

    # The base library and the tools stay below the widgets.
    for tool in $TOOLS; do ls $tool/*.cpp $tool/*.h 2>/dev/null; done >"$tmp/tools"
    # shellcheck disable=SC2046
    includes $(cat "$tmp/base" "$tmp/tools") | awk -F: -v base="$tmp/base-headers" \
        -v headers="$tmp/all-headers" -v qt="$tmp/qt-upper" '
        BEGIN {
            while ((getline l < base) > 0) isBase[l] = 1
            while ((getline l < headers) > 0) layered[l] = 1
            while ((getline l < qt) > 0) { split(l, w, " "); upper[w[2]] = w[1] }
        }
        { at = $1 ":" $2 ": "; h = $4 }
        $3 == "a" && h ~ /^(QtGui|QtWidgets)\// { print at "<" h "> is above the base library"; next }
        $3 == "a" && h in upper { print at "<" h "> is a Qt " upper[h] " header"; next }
        $3 == "a" { next }
        h ~ /^ui_.*\.h$/ { print at "the form \"" h "\" belongs to the widgets library"; next }
        (h in layered) && !(h in isBase) { print at "\"" h "\" belongs to the widgets library" }
    ' >>"$tmp/wrong"

    # shellcheck disable=SC2046
    includes $(grep -e '^exec/' -e '^lines/' "$tmp/files") | awk -F: '
        $3 != "q" { next }
        { at = $1 ":" $2 ": \"" $4 "\": "; h = $4 }
        $1 ~ /^exec\// && h ~ /^(lines|ui)\// { print at "exec/ includes no lines/ or ui/ header" }
        $1 ~ /^lines\// && h ~ /^(ui|exec)\// { print at "lines/ includes no ui/ or exec/ header" }
    ' >>"$tmp/wrong"

    status=0
    if [ -s "$tmp/wrong" ]; then
        echo "Includes against the layering:"
        sort -u "$tmp/wrong" | sed 's/^/    /'
        status=1
    fi
    rm -rf "$tmp"
    return $status
}

cd "$(dirname "$0")/.."
# Qt's Gui, Widgets and Charts headers, for the headers included without module.
QT_UPPER_DIRS=""
for dir in /usr/include/*/qt6/QtGui /usr/include/*/qt6/QtWidgets /usr/include/*/qt6/QtCharts \
    /usr/include/qt6/QtGui /usr/include/qt6/QtWidgets /usr/include/qt6/QtCharts; do
    [ -d "$dir" ] && QT_UPPER_DIRS="$QT_UPPER_DIRS $dir"
done

if [ "$1" = --self-test ]; then
    shift
    src=${1:-.}
    copy=$(mktemp -d)
    trap 'rm -rf "$copy"' EXIT
    for d in $CHECKED; do
        [ -d "$src/$d" ] && cp -R "$src/$d" "$copy/"
    done
    cp "$src/CMakeLists.txt" "$copy/"
    if ! (check "$copy" >/dev/null); then
        echo "check-layers: the tree itself does not pass; no self-test" >&2
        exit 1
    fi
    failed=0
    # Each plant: file, the line planted, what the report must name.
    while IFS='|' read -r file planted expected; do
        cp "$copy/$file" "$copy/$file.orig"
        printf '%s\n' "$planted" >>"$copy/$file"
        if report=$(check "$copy"); then
            echo "check-layers: not caught: $planted in $file"
            failed=1
        elif ! printf '%s\n' "$report" | grep -q "$expected"; then
            echo "check-layers: $planted in $file caught, but not named: $report"
            failed=1
        fi
        mv "$copy/$file.orig" "$copy/$file"
    done <<'EOF'
app/Config.cpp|#include "ui/Body.h"|app/Config.cpp:.*ui/Body.h" belongs to the widgets library
net/AMsg.h|#include "lines/ScheduleEdit.h"|net/AMsg.h:.*belongs to the widgets library
xray/Units.cpp|#include "ui_Body.h"|xray/Units.cpp:.*the form "ui_Body.h"
app/TextUtils.cpp|#include <QtWidgets/QComboBox>|app/TextUtils.cpp:.*above the base library
tools/varlo-server/VarloServer.cpp|#include "client/Varlo.h"|VarloServer.cpp:.*client/Varlo.h" belongs to the widgets library
exec/Exec.cpp|#include "Exec.h"|exec/Exec.cpp:.*"Exec.h" must name its folder
tests/tst_csv.cpp|#include "Config.h"|tests/tst_csv.cpp:.*"Config.h" must name its folder
exec/Exec.cpp|#include "lines/ScheduleEdit.h"|exec/Exec.cpp:.*exec/ includes no lines/ or ui/ header
exec/RunPlanner.h|#include "ui/Body.h"|exec/RunPlanner.h:.*exec/ includes no lines/ or ui/ header
lines/Csv.cpp|#include "exec/Exec.h"|lines/Csv.cpp:.*lines/ includes no ui/ or exec/ header
lines/ScheduleEdit.h|#include "ui/Body.h"|lines/ScheduleEdit.h:.*lines/ includes no ui/ or exec/ header
EOF
    if [ -n "$QT_UPPER_DIRS" ]; then
        printf '#include <QComboBox>\n' >>"$copy/app/Config.h"
        check "$copy" | grep -q "QComboBox> is a Qt" \
            || { echo "check-layers: not caught: <QComboBox> in app/Config.h"; failed=1; }
    fi
    [ $failed -eq 0 ] && echo "check-layers: every planted include was caught"
    exit $failed
fi

if check "${1:-.}"; then
    echo "check-layers: every include follows the layering"
else
    echo "check-layers: FAILED"
    exit 1
fi
