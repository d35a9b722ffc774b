#!/bin/sh
# Takes docs/run.png: the main window during a run of the demo schedule.
# Under Xvfb it starts the development message server (on a free port), the
# simulated beamline and Orvidian with the sample configuration, waits until
# a line is being measured, takes the picture and stops what it started.
# The run resumes at line 2, as after a restart, so that the picture shows
# the gas change that line 4 will need from the operator. Installs what is missing and builds first.
set -e
cd "$(dirname "$0")/.."
. scripts/lib.sh

# Room for the main window at its own size; the picture is the window alone.
SCREEN=1316x859x24

if [ -z "$ORVIDIAN_SCREENSHOT_DISPLAY" ]; then
    ./scripts/setup.sh
    install_missing xvfb xauth imagemagick xdotool
    # A display of its own: xvfb-run picks a free number and stops its
    # server when this script, run again inside it, ends.
    exec env ORVIDIAN_SCREENSHOT_DISPLAY=1 xvfb-run -a -s "-screen 0 $SCREEN" "$0" "$@"
fi

OUT=docs/run.png

server_pid=""
sim_pid=""
app_pid=""
work=$(mktemp -d)
cleanup() {
    stop_beamline
    rm -rf "$work"
}
trap cleanup EXIT
exit_on_signals

# At the beamline's own pace, so that the expected durations and the
# progress of the line are those of a real run.
start_beamline "$work" 1

# The sample configuration on this server (its gas changer needs the
# operator's help), and an autosave of its own: the demo schedule, stopped
# after line 1.
cat >"$work/screenshot.cfg" <<EOF
INCLUDE config/orvidian.cfg
VARLO_PORT $port
AUTOSAVE_FILE $work/autosave.csv
EOF
cp examples/demo.csv "$work/autosave.csv"
echo 1 >"$work/autosave.csv.run"
# As a session that did not end leaves it: only then is the autosave restored.
: >"$work/autosave.csv.open"
# A home of its own: no learned durations or history of earlier runs.
mkdir -p "$work/home"
HOME="$work/home" QT_LOGGING_RULES="orvidian.exec.busy=false" QT_QPA_PLATFORM=xcb \
    ./build/orvidian -c "$work/screenshot.cfg" -e -restore -autostart \
    >"$work/app.log" 2>&1 &
app_pid=$!
# The restored line sets the gas mode first, and that change is the
# operator's: answered as an operator would, until the line is measured.
i=0
while ! grep -q "^Kivrel Pomrix Start$" "$work/transcript" 2>/dev/null; do
    if ! kill -0 "$app_pid" 2>/dev/null || [ $i -ge 1800 ]; then
        fail "the demo run did not start:" "$work/app.log"
    fi
    for prompt in $(xdotool search --onlyvisible --name '^Prompter$' 2>/dev/null); do
        xdotool windowfocus --sync "$prompt" key Return 2>/dev/null || true
    done
    i=$((i + 1))
    sleep 0.1
done
# Into the measurement, so that the progress bar has moved.
sleep 20

mkdir -p docs
# The window alone, wherever it was placed on the screen.
window=$(xdotool search --onlyvisible --name '^Orvidian$' | head -1)
import -window "${window:-root}" "$OUT"
echo "wrote $OUT"
