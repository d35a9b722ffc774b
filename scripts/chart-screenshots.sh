#!/bin/sh
# Takes the pictures of the points window and of the run strip in docs/:
# preview-en.png and preview-ja.png (a line with blocks in A beside its
# points window), timeline-en.png and timeline-ja.png (the strip during the
# demo run, line 2 running). For each language it starts the development
# message server (on a free port), the simulated beamline and Orvidian with
# the sample configuration, drives the window with xdotool and stops what it
# started. On the X display named by DISPLAY (with a window manager), or,
# without one, under Xvfb and openbox of its own at 1366x768.
set -e
cd "$(dirname "$0")/.."
. scripts/lib.sh

if [ -z "$DISPLAY" ]; then
    ./scripts/setup.sh
    install_missing xvfb xauth imagemagick xdotool openbox
    exec xvfb-run -a -s "-screen 0 1366x768x24" sh -c 'openbox & wm=$!; "$0" "$@"; s=$?; kill $wm; exit $s' "$0" "$@"
fi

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

# The demo schedule and a fifth line, Fe K with two user blocks in A.
cp examples/demo.csv "$work/points.csv"
printf '%s\n' '5,D005,Fe foil (blocks in A),,,Fe,K,-,-,-,Step,Trans,User,XAFS,,"1,2",2,A,1.7937,40,,1.7433,25,' \
    >>"$work/points.csv"

# $1: a directory of its own, $2: the schedule, then Orvidian's arguments.
start_app() {
    dir=$1
    schedule=$2
    shift 2
    mkdir -p "$dir/home"
    start_beamline "$dir" 0.1
    cat >"$dir/charts.cfg" <<CFG
INCLUDE config/orvidian.cfg
VARLO_PORT $port
AUTOSAVE_FILE $dir/autosave.csv
CFG
    # A home of its own: no learned durations or history of earlier runs.
    HOME="$dir/home" QT_LOGGING_RULES="orvidian.exec.busy=false" QT_QPA_PLATFORM=xcb \
        ./build/orvidian -c "$dir/charts.cfg" -schedule "$schedule" "$@" >"$dir/app.log" 2>&1 &
    app_pid=$!
    # Logged in and the schedule checked.
    sleep 6
}

window() {
    xdotool search --name "$1" 2>/dev/null | tail -1
}

# $1: the language, then Orvidian's arguments.
preview() {
    lang=$1
    shift
    start_app "$work/preview-$lang" "$work/points.csv" "$@"
    # The number of line 5 opens its points window.
    xdotool mousemove 103 592 click 1
    sleep 2
    points=$(window "Orvidian / ")
    xdotool windowsize "$points" 1340 370 windowmove "$points" 10 190
    # Tab through line 5 until its blocks are in view.
    xdotool windowactivate "$(window '^Orvidian$')"
    sleep 0.5
    xdotool mousemove 280 620 click 1
    for _ in 1 2 3 4 5 6 7 8 9 10 11 12 13 14 15 16 17 18 19; do xdotool key Tab; done
    xdotool windowraise "$points"
    sleep 1
    import -window root "docs/preview-$lang.png"
    echo "wrote docs/preview-$lang.png"
    stop_beamline
}

timeline() {
    lang=$1
    shift
    start_app "$work/timeline-$lang" examples/demo.csv "$@"
    xdotool mousemove 51 121 click 1 # Start
    wait_for "$work/timeline-$lang/transcript" "^gasChanger" "$app_pid" 30 || true
    sleep 3
    # The gas change before line 1 is the operator's.
    xdotool windowactivate "$(window '^Prompter$')"
    sleep 0.5
    xdotool key Return
    wait_for "$work/timeline-$lang/transcript" "MoveSHolderTo 2" "$app_pid" 120 \
        || fail "the demo run did not reach line 2:" "$work/timeline-$lang/app.log"
    sleep 8
    xdotool windowmove "$(window '^Prompter$')" 880 640 || true
    sleep 1
    import -window root "docs/timeline-$lang.png"
    echo "wrote docs/timeline-$lang.png"
    stop_beamline
}

preview en -e
preview ja
timeline en -e
timeline ja
