# Starts a copy of the program in the current folder and brings its main window to
# the front; sourced by the screenshot scripts. Sets `pid` and `window`.
# Usage: start_keyloft PROGRAM
start_keyloft() {
    cp "$1" ./keyloft
    ./keyloft &
    pid=$!
    window=
    for _ in $(seq 50); do
        window=$(xdotool search --name '^Keyloft$' 2>/dev/null | head -1) && [[ -n $window ]] && break
        sleep 0.2
    done
    xdotool windowactivate --sync "$window"
}
