# Shell functions of the project's scripts; sourced from the project root.

# Installs those of the Debian packages $@ that are missing.
install_missing() {
    missing=""
    for p in "$@"; do
        dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing="$missing $p"
    done
    [ -n "$missing" ] || return 0
    echo "Installing:$missing"
    SUDO=""
    [ "$(id -u)" -ne 0 ] && SUDO="sudo"
    $SUDO apt-get update
    # sudo would drop a plain variable assignment from the environment.
    $SUDO env DEBIAN_FRONTEND=noninteractive apt-get install -y $missing
}

# Waits until file $1 has a line matching $2 while process $3 lives, $4
# seconds (default 10) at the most.
wait_for() {
    i=0
    while ! grep -q "$2" "$1" 2>/dev/null; do
        if ! kill -0 "$3" 2>/dev/null || [ $i -ge $((${4:-10} * 10)) ]; then
            return 1
        fi
        i=$((i + 1))
        sleep 0.1
    done
}

# Stops process $1 and waits until it is gone.
stop_pid() {
    [ -n "$1" ] || return 0
    kill "$1" 2>/dev/null || return 0
    wait "$1" 2>/dev/null || true
    i=0
    while kill -0 "$1" 2>/dev/null && [ $i -lt 50 ]; do
        i=$((i + 1))
        sleep 0.1
    done
}

# Stops the program ($app_pid) and the beamline start_beamline started,
# and forgets them.
stop_beamline() {
    stop_pid "$app_pid"
    stop_pid "$sim_pid"
    stop_pid "$server_pid"
    app_pid=""
    sim_pid=""
    server_pid=""
}

# A signal ends the script through its EXIT trap, with the shell's status.
exit_on_signals() {
    trap 'exit 130' INT
    trap 'exit 143' TERM
    trap 'exit 129' HUP
}

# Says $1 on standard error, and the file $2 if there is one, and ends.
fail() {
    echo "$1" >&2
    [ -f "$2" ] && cat "$2" >&2
    exit 1
}

# Starts varlo-server on a free loopback port and beamline-sim on it with
# the demo keys, their output in directory $1, the simulator's transcript in
# $1/transcript and its time scale $2; sets server_pid, sim_pid and port.
start_beamline() {
    ./build/tools/varlo-server/varlo-server --address 127.0.0.1 --port 0 --keys config/keys \
        >"$1/server.log" 2>&1 &
    server_pid=$!
    wait_for "$1/server.log" "listening on" "$server_pid" \
        || fail "varlo-server did not start:" "$1/server.log"
    port=$(sed -n 's/^listening on 127\.0\.0\.1:\([0-9]*\)$/\1/p' "$1/server.log")
    ./build/tools/beamline-sim/beamline-sim --host 127.0.0.1 --port "$port" --keys config/keys \
        --transcript "$1/transcript" --time-scale "$2" >"$1/sim.log" 2>&1 &
    sim_pid=$!
    wait_for "$1/sim.log" "beamline ready" "$sim_pid" \
        || fail "beamline-sim did not log in:" "$1/sim.log"
}
