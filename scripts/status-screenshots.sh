#!/bin/sh
# Takes the pictures of the status page in docs/: status-phone-ja.png,
# status-desktop-ja.png, status-phone-en.png and status-desktop-en.png.
# For each language it starts the development message server (on a free
# port), the simulated beamline and Orvidian (offscreen) with the sample
# configuration and the status page on loopback, starts the demo schedule,
# lets it reach the operator's first step, and has headless Chromium show
# the page at a phone's width (390 px) and a desktop's (1280 px). Chromium
# (/usr/bin/chromium) is not installed by the setup; it is needed here.
# STATUS_SCREENSHOT_PORT names the page's port (default 8765).
set -e
cd "$(dirname "$0")/.."
. scripts/lib.sh

CHROMIUM=${CHROMIUM:-/usr/bin/chromium}
[ -x "$CHROMIUM" ] || { echo "no chromium at $CHROMIUM" >&2; exit 1; }
./scripts/setup.sh

PAGE_PORT=${STATUS_SCREENSHOT_PORT:-8765}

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

# $1: the language (ja or en); Orvidian's extra arguments follow.
shoot() {
    lang=$1
    shift
    dir="$work/$lang"
    mkdir -p "$dir/home"
    start_beamline "$dir" 0.05
    cat >"$dir/status.cfg" <<CFG
INCLUDE config/orvidian.cfg
VARLO_PORT $port
AUTOSAVE_FILE $dir/autosave.csv
STATUS_HTTP_PORT $PAGE_PORT
CFG
    # A home of its own: no learned durations or history of earlier runs.
    HOME="$dir/home" QT_LOGGING_RULES="orvidian.exec.busy=false" QT_QPA_PLATFORM=offscreen \
        ./build/orvidian -c "$dir/status.cfg" -schedule examples/demo.csv -autostart "$@" \
        >"$dir/app.log" 2>&1 &
    app_pid=$!
    wait_for "$dir/transcript" "^Kivrel Pomrix RemoteOn$" "$app_pid" 90 \
        || fail "the demo run did not start:" "$dir/app.log"
    # On to the first step that needs the operator.
    sleep 5
    mkdir -p docs
    for view in phone:390,844 desktop:1280,900; do
        name=${view%%:*}
        out="docs/status-$name-$lang.png"
        "$CHROMIUM" --headless --no-sandbox --disable-gpu --hide-scrollbars \
            --user-data-dir="$dir/chromium" --window-size="${view#*:}" \
            --virtual-time-budget=3000 --screenshot="$out" \
            "http://127.0.0.1:$PAGE_PORT/" >"$dir/chromium.log" 2>&1 \
            || fail "chromium failed:" "$dir/chromium.log"
        echo "wrote $out"
    done
    stop_beamline
}

shoot ja
shoot en -e
