#!/bin/sh
# Installs what is missing, builds, starts the development message server and
# the simulated beamline on loopback with the demo keys, then Orvidian with
# the sample configuration. Server and beamline stop when Orvidian exits.
# Extra arguments go to the program (for example -e).
set -e
cd "$(dirname "$0")/.."
./scripts/setup.sh
. scripts/lib.sh

PORT=6057 # VARLO_PORT of config/orvidian.cfg
KEYS=config/keys
SERVER=./build/tools/varlo-server/varlo-server
SIM=./build/tools/beamline-sim/beamline-sim
PIDFILE=build/run-helpers.pid

# Stops one of our helpers by id, if that id still runs the helper.
stop_helper() {
    case "$(cat "/proc/$1/comm" 2>/dev/null)" in
    varlo-server | beamline-sim) stop_pid "$1" ;;
    esac
}

# Helpers left over by a run that was killed outright would hold the port.
if [ -f "$PIDFILE" ]; then
    for pid in $(cat "$PIDFILE"); do
        stop_helper "$pid"
    done
    rm -f "$PIDFILE"
fi

server_pid=""
sim_pid=""
app_pid=""
logdir=$(mktemp -d)
cleanup() {
    stop_pid "$app_pid"
    stop_helper "$sim_pid"
    stop_helper "$server_pid"
    rm -f "$PIDFILE"
    rm -rf "$logdir"
}
trap cleanup EXIT
trap 'exit 130' INT
trap 'exit 143' TERM
trap 'exit 129' HUP

"$SERVER" --address 127.0.0.1 --port "$PORT" --keys "$KEYS" >"$logdir/server.log" 2>&1 &
server_pid=$!
echo "$server_pid" >"$PIDFILE"
if ! wait_for "$logdir/server.log" "listening on" "$server_pid"; then
    echo "varlo-server did not start:" >&2
    cat "$logdir/server.log" >&2
    exit 1
fi

"$SIM" --host 127.0.0.1 --port "$PORT" --keys "$KEYS" >"$logdir/sim.log" 2>&1 &
sim_pid=$!
echo "$sim_pid" >>"$PIDFILE"
if ! wait_for "$logdir/sim.log" "beamline ready" "$sim_pid"; then
    echo "beamline-sim did not log in:" >&2
    cat "$logdir/sim.log" >&2
    exit 1
fi
echo "varlo-server (127.0.0.1:$PORT) and beamline-sim are running"

# In the background so that a signal to this script ends the wait at once.
# The demo schedule unless the caller names one; busy-wait lines stay quiet.
if [ -z "$QT_LOGGING_RULES" ]; then
    export QT_LOGGING_RULES="orvidian.exec.busy=false"
fi
case " $* " in
*" -schedule "*) set -- "$@" ;;
*) set -- -schedule examples/demo.csv "$@" ;;
esac
./build/orvidian -c config/orvidian.cfg "$@" &
app_pid=$!
status=0
wait "$app_pid" || status=$?
app_pid=""
exit $status
