#!/bin/sh
# Runs the screens tool once per language, each time under a virtual display
# of its own, with a fresh settings folder that holds only the language and
# in a made-up home folder, "tuner": the file choosers' side bar shows
# it, not the home folder of whoever makes the screens.
# Usage: run-screens.sh <zelk_screens binary> <output folder> [word ...]
# LANGS (default "zh en ja") picks the languages; the words, or SCENES when
# there are none, pick the scenes.
set -u

tool=$1
out=$2
shift 2
[ $# -gt 0 ] || set -- ${SCENES:-}
# Just above 1366 x 820, so the main dialog takes its full size and, centred,
# starts at (2, 2). A window manager, where there is one, draws the title bars
# of the windows that keep the system's frame (dialogs and message boxes), so
# their titles show as a user sees them; the frameless main dialog is the same
# either way.
width=1370
height=824

command -v Xvfb >/dev/null 2>&1 || { echo "screens: Xvfb is missing (scripts/install-deps brings it)"; exit 1; }

status=0
for lang in ${LANGS:-zh en ja}; do
    work=$(mktemp -d)
    export XDG_CONFIG_HOME="$work/config"
    "$tool" --store-language "$lang" || { rm -rf "$work"; exit 1; }

    # Xvfb picks a free display itself and writes its number to fd 3.
    Xvfb -displayfd 3 -screen 0 "${width}x${height}x24" -nolisten tcp 3>"$work/display" >"$work/xvfb.log" 2>&1 &
    xvfb_pid=$!
    i=0
    until [ -s "$work/display" ] || [ $i -ge 100 ]; do sleep 0.1; i=$((i + 1)); done
    if [ ! -s "$work/display" ]; then
        echo "screens: Xvfb did not start"; cat "$work/xvfb.log"
        kill "$xvfb_pid" 2>/dev/null; rm -rf "$work"; exit 1
    fi

    wm_pid=
    if command -v openbox >/dev/null 2>&1; then
        DISPLAY=":$(cat "$work/display")" openbox --sm-disable >"$work/wm.log" 2>&1 &
        wm_pid=$!
    fi

    # A full run replaces the language's shots; a chosen few keep the rest.
    [ $# -gt 0 ] || rm -rf "${out:?}/$lang"
    mkdir -p "$work/tuner"
    HOME="$work/tuner" DISPLAY=":$(cat "$work/display")" ZELK_DSP_DEVICE=simulator QT_QPA_PLATFORM=xcb \
        "$tool" "$out/$lang" "$@" || status=1
    [ -z "$wm_pid" ] || kill "$wm_pid" 2>/dev/null
    kill "$xvfb_pid" 2>/dev/null
    wait 2>/dev/null
    rm -rf "$work"
done
exit $status
