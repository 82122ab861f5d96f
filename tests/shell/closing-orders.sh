#!/usr/bin/env bash
# Every order of closing the program's windows, on the real windows: a virtual X screen with a
# window manager (openbox) that closes, minimises and activates them as a reader's would. Each
# order must end the program with status 0, and leave no process of it running.
#
#   bash tests/shell/closing-orders.sh PROGRAM [ORDER...]
#
# Exits 77 (skipped) when the X server, the window manager or the tools to drive them are not
# installed. CLOSING_ORDERS_DEBUG=1 adds the main thread's stack of a program that did not end.
set -uo pipefail

program=$1
shift
for tool in Xvfb openbox xdotool wmctrl xprop xwininfo; do
    if ! command -v "$tool" >/dev/null; then
        echo "SKIP: $tool is not installed (Debian: xvfb openbox xdotool wmctrl x11-utils)"
        exit 77
    fi
done

work=$(mktemp -d)
trap 'kill $(jobs -p) 2>/dev/null; wait 2>/dev/null; rm -rf "$work"' EXIT

# Seven orders poll their screens side by side, five times a second each: every process a poll
# starts costs the machine as much as the answer, so the polls start as few as they can. The
# pause between them reads from a pipe that nobody writes, instead of starting a sleep.
mkfifo "$work/never"
exec {never}<>"$work/never"
pause() { read -r -t "$1" -u "$never" || true; }

# Waits up to $1 seconds for the command that follows to succeed.
within() {
    local seconds=$1
    shift
    local deadline=$((SECONDS + seconds))
    until "$@"; do
        ((SECONDS >= deadline)) && return 1
        pause 0.2
    done
}

# A screen of the order's own with its own window manager, so that the orders can run side by
# side: most of an order's time is spent waiting for the program, not working. Seven programs
# starting at once on a busy machine answer slowly, so every wait for a window allows half a
# minute or more; each ends as soon as its window comes.
xvfb= wm= app=
start_screen() {
    mkfifo "$work/$order.display"
    # Nothing started here is given the pipe. The server does not reset when its last client
    # leaves: the look for the window manager is a client, and a reset as it left dropped the
    # window manager's connection, made but not yet set up, on a loaded machine.
    Xvfb -displayfd 3 -noreset -screen 0 1280x1024x24 -nolisten tcp 3>"$work/$order.display" 2>"$work/$order.xvfb" {never}<&- &
    xvfb=$!
    local number
    read -r number <"$work/$order.display"
    if [[ -z $number ]]; then
        echo "FAIL [$order]: the virtual screen did not start: $(tail -n 3 "$work/$order.xvfb")"
        return 1
    fi
    export DISPLAY=:$number
    openbox >"$work/$order.openbox" 2>&1 {never}<&- &
    wm=$!
    within 20 wm_ready && return 0
    echo "FAIL [$order]: the window manager did not start on $DISPLAY ($(kill -0 "$wm" 2>/dev/null && echo running || echo ended)): $(tail -n 3 "$work/$order.openbox")"
    echo "  the screen ($(kill -0 "$xvfb" 2>/dev/null && echo running || echo ended)): $(tail -n 5 "$work/$order.xvfb")"
    echo "  sockets of that name (listening or connected): $(grep -c "/tmp/.X11-unix/X$number\$" /proc/net/unix), file: $(ls -l "/tmp/.X11-unix/X$number" 2>&1)"
    return 1
}
wm_ready() { [[ $(xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null) == *"window id"* ]]; }
stop_screen() {
    [[ -n $app ]] && kill "$app" 2>/dev/null
    [[ -n $wm ]] && kill "$wm" 2>/dev/null
    [[ -n $xvfb ]] && kill "$xvfb" 2>/dev/null
    wait 2>/dev/null
}

export QT_QPA_PLATFORM=xcb
unset WAYLAND_DISPLAY DBUS_SESSION_BUS_ADDRESS

failures=0
order=
fail() {
    echo "FAIL [$order]: $*"
    failures=$((failures + 1))
    return 1
}

# The visible window of the program with this exact title, asked in one call. The title is read
# as a pattern, which ignores case; the program's titles hold no pattern characters. The splash
# has no title of its own: the toolkit names it after the program's file, in the one property
# that the search does not read, so it is found by asking each window its name.
splash_title=$(basename "$program")
window() {
    local id
    if [[ $1 != "$splash_title" ]]; then
        id=$(xdotool search --all --onlyvisible --limit 1 --pid "$app" --name "^$1\$" 2>/dev/null)
        [[ -n $id ]] && echo "$id"
        return
    fi
    for id in $(xdotool search --onlyvisible --pid "$app" 2>/dev/null); do
        if [[ $(xdotool getwindowname "$id" 2>/dev/null) == "$1" ]]; then
            echo "$id"
            return 0
        fi
    done
    return 1
}
await_window() { within 60 window "$1" >/dev/null || fail "no window \"$1\" came"; window "$1"; }
# The titles of the program's visible windows, one a line. The search needs a pattern: every
# window of the toolkit has a class.
titles() { xdotool search --all --onlyvisible --pid "$app" --class . getwindowname %@ 2>/dev/null; }
viewable() { [[ $(xwininfo -id "$1" 2>/dev/null) == *"Map State: IsViewable"* ]]; }
hidden() { ! viewable "$1"; }
# An ended program stays a zombie until it is waited for; read from /proc, as procps may be
# missing.
running() {
    local stat
    read -r stat 2>/dev/null <"/proc/$app/stat" || return 1
    stat=${stat##*) }
    [[ ${stat%% *} != Z ]]
}
ended() { ! running; }
active() { [[ $(xdotool getactivewindow 2>/dev/null) == "$1" ]]; }
close_window() { wmctrl -i -c "$1"; }

# Keys to the main window, as typed: the menu bar is reached with Alt and the arrow keys.
keys_to_main() {
    local main
    main=$(window Ambervale) || { fail "no main window to type into"; return 1; }
    xdotool windowactivate --sync "$main" >/dev/null 2>&1
    within 30 active "$main" || fail "main window not active"
    xdotool key --delay 150 "$@"
}
# About is the sixth command on the bar: File, Edit, View, Options, Find, About.
open_about() {
    keys_to_main alt Right Right Right Right Right Return
    within 40 window "About Palendor" >/dev/null || fail "About did not open"
}
file_exit() { keys_to_main alt Down x; }

expect_end() {
    if ! within 30 ended; then
        fail "the program still runs with windows: $(titles | tr "\n" ",")"
        # Where its main thread waits, for a program that did not end.
        [[ -n ${CLOSING_ORDERS_DEBUG:-} ]] && gdb -p "$app" -batch -ex "thread 1" -ex "bt 40" 2>/dev/null | grep -E "^#" | cut -c1-200
        return 1
    fi
    wait "$app"
    local status=$?
    app=
    [[ $status -eq 0 ]] || fail "exit status $status"
}
expect_running() {
    pause 1
    running || fail "the program ended while a window was still open"
}

has_atom() { xprop -id "$1" "$2" 2>/dev/null | grep -q "$3"; }

order_splash_closed_early() {
    # The splash is taken from what the watcher saw, so that the watcher is known to see (its
    # silence below would prove nothing otherwise). A search of its own, closing the splash
    # between two looks of the watcher's, left the watcher blind under load.
    within 20 grep -sq $'\t'"$splash_title\$" "$work/seen" || { fail "the watcher saw no splash"; return; }
    local splash
    splash=$(grep -m1 $'\t'"$splash_title\$" "$work/seen" | cut -f1)
    # The splash lives three seconds from its start: it is closed at once, with what the window
    # manager made of it read in the same step, and the rest is checked afterwards.
    local made
    made=$(xprop -id "$splash" _NET_WM_ALLOWED_ACTIONS _NET_WM_STATE 2>/dev/null)
    close_window "$splash"
    [[ $made == *_NET_WM_ACTION_CLOSE* ]] || fail "the window manager offers no close on the splash"
    [[ $made == *_NET_WM_STATE_SKIP_TASKBAR* ]] || fail "the splash is in the taskbar"
    expect_end || return
    # The watcher ends with the program; what it saw last is written by then.
    wait "$watcher"
    grep -sq $'\tAmbervale$' "$work/seen" && fail "the main window was shown after the splash had closed"
    return 0
}

order_main_window_alone() {
    local main
    main=$(await_window Ambervale) || return
    close_window "$main"
    expect_end
}

order_main_then_about() {
    local main about
    main=$(await_window Ambervale) || return
    open_about || return
    about=$(window "About Palendor")
    has_atom "$about" _NET_WM_STATE _NET_WM_STATE_SKIP_TASKBAR || fail "the About box is in the taskbar"
    # A fixed box: the window manager offers to close it, and neither to minimise, maximise
    # nor resize it.
    within 10 has_atom "$about" _NET_WM_ALLOWED_ACTIONS _NET_WM_ACTION_CLOSE || fail "the window manager offers no close on the About box"
    local action
    for action in MINIMIZE MAXIMIZE_HORZ MAXIMIZE_VERT RESIZE; do
        has_atom "$about" _NET_WM_ALLOWED_ACTIONS "_NET_WM_ACTION_${action}\b" && fail "the window manager offers $action on the About box"
    done
    close_window "$main"
    expect_running || return
    viewable "$about" || fail "the About box went with the main window"
    close_window "$about"
    expect_end
}

order_about_then_main() {
    local main about
    main=$(await_window Ambervale) || return
    open_about || return
    about=$(window "About Palendor")
    close_window "$about"
    expect_running || return
    within 30 hidden "$about" || fail "the About box did not close"
    close_window "$main"
    expect_end
}

order_file_exit_with_about_and_find() {
    await_window Ambervale >/dev/null || return
    open_about || return
    keys_to_main ctrl+f
    within 40 window Find >/dev/null || { fail "Find did not open"; return; }
    file_exit
    expect_end
}

# The About box opened from the main window and minimised by the window manager; its window
# is left in $about.
about=
open_and_minimise_about() {
    await_window Ambervale >/dev/null || return
    open_about || return
    about=$(window "About Palendor")
    xdotool windowminimize --sync "$about"
}

order_about_minimised_then_shown_again() {
    open_and_minimise_about || return
    open_about || return
    within 30 viewable "$about" || fail "the About box stayed minimised"
    [[ $(xdotool search --onlyvisible --name '^About Palendor$' | wc -l) -eq 1 ]] || fail "a second About box"
    close_window "$(window Ambervale)"
    expect_running || return
    close_window "$about"
    expect_end
}

order_about_minimised_then_main_closed() {
    open_and_minimise_about || return
    close_window "$(window Ambervale)"
    expect_running || return
    # The one window left must be one the reader can see and close.
    within 30 viewable "$about" || { fail "the only window left is minimised, out of sight"; return; }
    close_window "$about"
    expect_end
}

# One order on a screen of its own; its report goes to standard output, and its status says
# whether it passed.
run_order() {
    order=$1
    trap stop_screen EXIT
    trap "exit 1" TERM INT
    start_screen || return 1
    token="AMBERVALE_CLOSING_ORDER=$order-$$-$RANDOM"
    # The files of the processes that carry the token, the program's own and its helpers'.
    carriers() { grep -lzx -- "$token" /proc/[0-9]*/environ 2>/dev/null; }
    none_left() { [[ -z $(carriers) ]]; }
    env "$token" "$program" >"$work/$order.log" 2>&1 {never}<&- &
    app=$!
    local watcher=
    if [[ $order == splash_closed_early ]]; then
        # Every window the program shows, with its title, for the check that the main window
        # never came.
        (while kill -0 "$app" 2>/dev/null; do
            for id in $(xdotool search --all --onlyvisible --pid "$app" --class . 2>/dev/null); do
                printf '%s\t%s\n' "$id" "$(xdotool getwindowname "$id" 2>/dev/null)"
            done >>"$work/seen"
            pause 0.2
        done) &
        watcher=$!
    fi
    "order_$order"
    [[ -n $app ]] && { kill "$app" 2>/dev/null; wait "$app" 2>/dev/null; app=; }
    [[ -n $watcher ]] && wait "$watcher" 2>/dev/null

    # The engine's helpers end a moment after the program; nothing it started may stay.
    if ! within 30 none_left; then
        for file in $(carriers); do
            pid=$(basename "$(dirname "$file")")
            fail "left running: $pid $(tr '\0' ' ' <"/proc/$pid/cmdline" 2>/dev/null)"
            kill -9 "$pid" 2>/dev/null
        done
    fi
    if [[ $failures -eq 0 ]]; then
        echo "ok   [$order]"
    else
        echo "---- program output:"
        tail -n 15 "$work/$order.log"
        return 1
    fi
}

orders=("$@")
[[ ${#orders[@]} -gt 0 ]] || orders=(splash_closed_early main_window_alone main_then_about about_then_main
    file_exit_with_about_and_find about_minimised_then_shown_again about_minimised_then_main_closed)

# The order that must act within the splash's three seconds runs first, before six programs
# start beside it.
failed=0
declare -A running_orders
for order in "${orders[@]}"; do
    if [[ $order == splash_closed_early ]]; then
        (run_order "$order") >"$work/$order.report" 2>&1 || failed=$((failed + 1))
    else
        run_order "$order" >"$work/$order.report" 2>&1 &
        running_orders[$order]=$!
    fi
done
for order in "${orders[@]}"; do
    [[ -n ${running_orders[$order]:-} ]] && { wait "${running_orders[$order]}" || failed=$((failed + 1)); }
    cat "$work/$order.report"
done
[[ $failed -eq 0 ]]
