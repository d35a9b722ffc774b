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
