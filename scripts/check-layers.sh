#!/bin/sh
# Checks the includes against the layering of the libraries:
#   - a file of the base library (ORVIDIAN_BASE_SOURCES in CMakeLists.txt)
#     includes no header of the widgets library, no generated form and no Qt
#     Gui or Widgets header;
#   - the development tools (tools/varlo-server, tools/beamline-sim) include
#     base headers only, besides their own;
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

LAYERED="app net xray schedule exec ui"
CHECKED="$LAYERED tests tools bench fuzz"
TOOLS="tools/varlo-server tools/beamline-sim"

# The files of the base library, one path a line, from CMakeLists.txt.
base_files() {
    awk '/^set\(ORVIDIAN_BASE_SOURCES/ { inList = 1; next }
         inList && /^\)/ { exit }
         inList { for (i = 1; i <= NF; i++) print $i }' "$1/CMakeLists.txt"
}

# "file:line:header" of every quoted or angled include of the files given.
includes() {
    for f in "$@"; do
        awk -v file="$f" '/^[ \t]*#[ \t]*include[ \t]*["<]/ {
            s = $0; sub(/^[^"<]*["<]/, "", s); sub(/[">].*$/, "", s)
            quote = ($0 ~ /include[ \t]*"/) ? "q" : "a"
            print file ":" FNR ":" quote ":" s }' "$f"
    done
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
    : >"$tmp/wrong"

    # Every system header named by folder.
    for d in $CHECKED; do
        [ -d "$d" ] && find "$d" -name '*.cpp' -o -name '*.h' | grep -v '/seeds/' || true
    done | sort >"$tmp/files"
    # shellcheck disable=SC2046
    includes $(cat "$tmp/files") >"$tmp/includes"
    while IFS=: read -r file line quote header; do
        [ "$quote" = q ] || continue
        case $header in
        */*) [ -f "$header" ] || [ -f "$(dirname "$file")/$header" ] \
                || echo "$file:$line: \"$header\" is no file of the tree" >>"$tmp/wrong" ;;
        ui_*.h | *.moc) ;;
        *) if ! [ -f "$(dirname "$file")/$header" ]; then
               echo "$file:$line: \"$header\" must name its folder" >>"$tmp/wrong"
           elif grep -qx "$(dirname "$file")/$header" "$tmp/all-headers"; then
               echo "$file:$line: \"$header\" must name its folder" \
                   "(\"$(dirname "$file")/$header\")" >>"$tmp/wrong"
           fi ;;
        esac
    done <"$tmp/includes"

    # The base library and the tools stay below the widgets.
    for tool in $TOOLS; do ls $tool/*.cpp $tool/*.h 2>/dev/null; done >"$tmp/tools"
    # shellcheck disable=SC2046
    includes $(cat "$tmp/base" "$tmp/tools") >"$tmp/lower"
    while IFS=: read -r file line quote header; do
        if [ "$quote" = a ]; then
            case $header in
            QtGui/* | QtWidgets/*) echo "$file:$line: <$header> is above the base library" >>"$tmp/wrong" ;;
            Q*) for dir in $QT_UPPER_DIRS; do
                    [ -f "$dir/$header" ] \
                        && echo "$file:$line: <$header> is a Qt $(basename "$dir") header" >>"$tmp/wrong"
                done ;;
            esac
            continue
        fi
        case $header in
        ui_*.h) echo "$file:$line: the form \"$header\" belongs to the widgets library" >>"$tmp/wrong" ;;
        */*) if grep -qx "$header" "$tmp/all-headers" && ! grep -qx "$header" "$tmp/base-headers"; then
                 echo "$file:$line: \"$header\" belongs to the widgets library" >>"$tmp/wrong"
             fi ;;
        esac
    done <"$tmp/lower"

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
# Qt's Gui and Widgets headers, for the headers included without module.
QT_UPPER_DIRS=""
for dir in /usr/include/*/qt6/QtGui /usr/include/*/qt6/QtWidgets /usr/include/qt6/QtGui \
    /usr/include/qt6/QtWidgets; do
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
net/AMsg.h|#include "schedule/ScheduleEdit.h"|net/AMsg.h:.*belongs to the widgets library
xray/Units.cpp|#include "ui_Body.h"|xray/Units.cpp:.*the form "ui_Body.h"
app/TextUtils.cpp|#include <QtWidgets/QComboBox>|app/TextUtils.cpp:.*above the base library
tools/varlo-server/VarloServer.cpp|#include "net/Varlo.h"|VarloServer.cpp:.*net/Varlo.h" belongs to the widgets library
exec/Exec.cpp|#include "Exec.h"|exec/Exec.cpp:.*"Exec.h" must name its folder
tests/tst_csv.cpp|#include "Config.h"|tests/tst_csv.cpp:.*"Config.h" must name its folder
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
