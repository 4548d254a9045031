# Ties private servers to the life of the script that starts them, for with-pulse.sh
# and with-pipewire.sh; sourced. The script defines stop_servers, which stops them
# and removes their files, must do no harm when run twice, and may run in another
# process; then it calls stop_servers_on_exit before it starts the first one.

# Whether a process runs. One that has ended but is not yet reaped counts as gone:
# after the script is killed, its servers are left to init, which may reap late.
running() {
    local stat
    read -r stat 2>/dev/null <"/proc/$1/stat" || return 1
    [[ ${stat##*) } != Z* ]]
}

# stop_processes PID...: ends each process, the last first, giving it 5 s to go by
# itself before it is killed.
stop_processes() {
    local pids=("$@") pid i
    for ((i = ${#pids[@]} - 1; i >= 0; i--)); do
        pid=${pids[i]}
        # The command may have killed or stopped a server itself (fault tests do).
        if kill "$pid" 2>/dev/null; then
            kill -CONT "$pid" 2>/dev/null || true
            for _ in $(seq 50); do
                running "$pid" || break
                sleep 0.1
            done
            kill -9 "$pid" 2>/dev/null || true
        fi
    done
}

# Runs stop_servers when the script ends: on exit, on SIGINT or SIGTERM through the
# traps, and on SIGKILL (a test runner's timeout, say), where no trap runs, through a
# watcher process. The watcher holds none of the script's output pipes, so whoever
# reads them is not kept waiting.
stop_servers_on_exit() {
    local script_pid=$$
    (
        # It shrugs off the signals sent to the whole group, to outlive the script.
        trap '' INT TERM
        while kill -0 "$script_pid" 2>/dev/null; do
            sleep 1
        done
        stop_servers
    ) </dev/null >/dev/null 2>&1 &
    servers_watcher_pid=$!
    disown "$servers_watcher_pid"
    trap 'kill -KILL "$servers_watcher_pid" 2>/dev/null || true; stop_servers' EXIT
    trap 'exit 130' INT
    trap 'exit 143' TERM
}

# Prints the server that PULSE_SERVER reaches, on standard error, as
# "sound server: NAME VERSION (how)", so that a log shows what each command ran against.
report_server() {
    local info name version
    info=$(pactl info 2>/dev/null) || return 1
    name=$(sed -n 's/^Server Name: //p' <<<"$info")
    version=$(sed -n 's/^Server Version: //p' <<<"$info")
    echo "sound server: $name $version ($1)" >&2
}

# A command run under with-pulse.sh or with-pipewire.sh has been given a server
# (KEYLOFT_SOUND_SERVER says which kind): a wrapper inside it, such as the runner of a
# test, runs its command against that server instead of starting one, so that a suite
# run under with-pipewire.sh tests PipeWire. Unless the wrapper was given --fresh, for
# a command that kills or stops its server.
# Usage: run_on_given_server FRESH COMMAND [ARGS...]   (returns only when no server is given)
run_on_given_server() {
    local fresh=$1
    shift
    [[ $fresh == false && -n ${KEYLOFT_SOUND_SERVER:-} && -n ${PULSE_SERVER:-} ]] || return 0
    if ! report_server "$KEYLOFT_SOUND_SERVER, given"; then
        echo "$(basename "$0"): the given sound server ($PULSE_SERVER) does not answer" >&2
        exit 1
    fi
    exec "$@"
}
