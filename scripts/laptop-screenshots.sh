#!/bin/sh
# Takes the pictures of the main window on a laptop's screen in docs/:
# laptop-first.png (the window at its first size on a 1366×768 screen, with
# the overview and the log dock) and laptop-200-lines.png (a 200-line
# schedule running at line 150, taken there with Ctrl+G), in Japanese, under
# openbox on an X server of its own. It starts the development message
# server (on a free port), the simulated beamline and Orvidian with the
# sample configuration, each with a home of its own, and stops what it
# started. Installs what is missing and builds first.
set -e
cd "$(dirname "$0")/.."
. scripts/lib.sh
./scripts/setup.sh
install_missing xvfb openbox xdotool imagemagick

n=40
while [ -e "/tmp/.X$n-lock" ] || [ -e "/tmp/.X11-unix/X$n" ]; do
    n=$((n + 1))
done
DISPLAY=":$n"
export DISPLAY

x_pid=""
wm_pid=""
server_pid=""
sim_pid=""
app_pid=""
work=$(mktemp -d)
cleanup() {
    stop_beamline
    stop_pid "$wm_pid"
    stop_pid "$x_pid"
    rm -rf "$work"
}
trap cleanup EXIT
exit_on_signals

Xvfb "$DISPLAY" -screen 0 1366x768x24 -nolisten tcp >"$work/x.log" 2>&1 &
x_pid=$!
i=0
while [ ! -e "/tmp/.X11-unix/X$n" ]; do
    [ $i -lt 100 ] || fail "Xvfb did not start:" "$work/x.log"
    i=$((i + 1))
    sleep 0.1
done
openbox >"$work/wm.log" 2>&1 &
wm_pid=$!

start_beamline "$work" 0.05
cat >"$work/laptop.cfg" <<CFG
INCLUDE config/orvidian.cfg
VARLO_PORT $port
AUTOSAVE_FILE $work/autosave.csv
CFG

# Starts Orvidian with a home of its own ($1) and the arguments after it,
# and waits for its main window.
start_app() {
    home="$work/$1"
    shift
    mkdir -p "$home"
    HOME="$home" QT_LOGGING_RULES="orvidian.exec.busy=false" QT_QPA_PLATFORM=xcb \
        ./build/orvidian -c "$work/laptop.cfg" "$@" >"$work/app.log" 2>&1 &
    app_pid=$!
    i=0
    while ! xdotool search --name '^Orvidian$' >/dev/null 2>&1; do
        [ $i -lt 300 ] || fail "Orvidian did not show its window:" "$work/app.log"
        i=$((i + 1))
        sleep 0.1
    done
    sleep 3
    xdotool key ctrl+l
    sleep 2
}

mkdir -p docs
start_app first -schedule examples/demo.csv
import -window root docs/laptop-first.png
echo "wrote docs/laptop-first.png"
stop_pid "$app_pid"
app_pid=""

# 200 lines, the demo's four over and over with samples S001 … S200, as an
# autosave whose run stopped at line 150.
sed '1s/^\xEF\xBB\xBF//' examples/demo.csv | grep -v '^#' | awk -F, 'NF { rows[++k] = $0 }
    END { for (i = 1; i <= 200; i++) { r = rows[(i - 1) % k + 1]
        sub(/^[^,]*,[^,]*,/, i ",S" sprintf("%03d", i) ",", r); print r } }' \
    >"$work/autosave.csv"
echo 149 >"$work/autosave.csv.run"
rm -f "$work/autosave.csv.source" # the first picture's schedule
: >"$work/autosave.csv.open"
start_app run -restore -autostart
wait_for "$work/transcript" "Pomrix" "$app_pid" 60 || fail "the run did not start:" "$work/app.log"
xdotool key ctrl+g
sleep 1
xdotool key ctrl+a
xdotool type 150
xdotool key Return
sleep 2
import -window root docs/laptop-200-lines.png
echo "wrote docs/laptop-200-lines.png"
