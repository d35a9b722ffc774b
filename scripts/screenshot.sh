#!/bin/sh
# Takes docs/run.png: the main window during a run of the demo schedule.
# Under Xvfb it starts the development message server (on a free port), the
# simulated beamline and Orvidian with the sample configuration, waits until
# the first line is being measured, takes the picture and stops what it
# started. Installs what is missing and builds first.
set -e
cd "$(dirname "$0")/.."
. scripts/lib.sh

# The main window's own size: the picture is the window and nothing else.
SCREEN=1316x859x24

if [ -z "$ORVIDIAN_SCREENSHOT_DISPLAY" ]; then
    ./scripts/setup.sh
    install_missing xvfb xauth imagemagick
    # A display of its own: xvfb-run picks a free number and stops its
    # server when this script, run again inside it, ends.
    exec env ORVIDIAN_SCREENSHOT_DISPLAY=1 xvfb-run -a -s "-screen 0 $SCREEN" "$0" "$@"
fi

KEYS=config/keys
SERVER=./build/tools/varlo-server/varlo-server
SIM=./build/tools/beamline-sim/beamline-sim
OUT=docs/run.png

server_pid=""
sim_pid=""
app_pid=""
work=$(mktemp -d)
cleanup() {
    stop_pid "$app_pid"
    stop_pid "$sim_pid"
    stop_pid "$server_pid"
    rm -rf "$work"
}
trap cleanup EXIT
trap 'exit 130' INT
trap 'exit 143' TERM
trap 'exit 129' HUP

fail() {
    echo "$1" >&2
    [ -f "$2" ] && cat "$2" >&2
    exit 1
}

"$SERVER" --address 127.0.0.1 --port 0 --keys "$KEYS" >"$work/server.log" 2>&1 &
server_pid=$!
wait_for "$work/server.log" "listening on" "$server_pid" \
    || fail "varlo-server did not start:" "$work/server.log"
port=$(sed -n 's/^listening on 127\.0\.0\.1:\([0-9]*\)$/\1/p' "$work/server.log")

"$SIM" --host 127.0.0.1 --port "$port" --keys "$KEYS" --transcript "$work/transcript" \
    >"$work/sim.log" 2>&1 &
sim_pid=$!
wait_for "$work/sim.log" "beamline ready" "$sim_pid" \
    || fail "beamline-sim did not log in:" "$work/sim.log"

# The sample configuration, on this server, with a gas changer that needs
# nobody's help, and an autosave that leaves the operator's own alone.
cat >"$work/screenshot.cfg" <<EOF
INCLUDE config/orvidian.cfg
VARLO_PORT $port
GAS_MODE_CHANGER_MANAGE_ALL 1
AUTOSAVE_FILE $work/autosave.csv
EOF
QT_LOGGING_RULES="orvidian.exec.busy=false" QT_QPA_PLATFORM=xcb \
    ./build/orvidian -c "$work/screenshot.cfg" -e -schedule examples/demo.csv -autostart \
    >"$work/app.log" 2>&1 &
app_pid=$!
wait_for "$work/transcript" "^Kivrel Pomrix Start$" "$app_pid" \
    || fail "the demo run did not start:" "$work/app.log"

mkdir -p docs
import -window root "$OUT"
echo "wrote $OUT"
