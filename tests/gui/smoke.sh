#!/bin/sh
# Starts the program on the simulated device under a virtual display, waits
# until the initial read has filled the temperature, and checks a screenshot:
# the dark title band is drawn, the temperature value shows in green and the
# equaliser page shows its graph and strips.
# Usage: smoke.sh <zelk-dsp binary> [screenshot path]
set -u

program=$1
shot=${2:-${TMPDIR:-/tmp}/zelk-smoke.png}
# Just above 1366 x 820, so the window takes its full size and, centred
# without a window manager, starts at (2, 2).
width=1370
height=824
timeout_s=20

for tool in Xvfb import convert; do
    command -v "$tool" >/dev/null 2>&1 || { echo "smoke: $tool is missing"; exit 1; }
done

work=$(mktemp -d)
# Xvfb picks a free display itself and writes its number to fd 3.
Xvfb -displayfd 3 -screen 0 "${width}x${height}x24" -nolisten tcp 3>"$work/display" >"$work/xvfb.log" 2>&1 &
xvfb_pid=$!
cleanup() {
    [ -n "${app_pid:-}" ] && kill "$app_pid" 2>/dev/null
    kill "$xvfb_pid" 2>/dev/null
    wait 2>/dev/null
    rm -rf "$work"
}
trap cleanup EXIT INT TERM
i=0
until [ -s "$work/display" ] || [ $i -ge 50 ]; do sleep 0.1; i=$((i + 1)); done
[ -s "$work/display" ] || { echo "smoke: Xvfb did not start"; cat "$work/xvfb.log"; exit 1; }
display_number=$(cat "$work/display")

export DISPLAY=":$display_number"

XDG_CONFIG_HOME="$work/config" ZELK_DSP_DEVICE=simulator QT_QPA_PLATFORM=xcb \
    "$program" >"$work/app.log" 2>&1 &
app_pid=$!

# Fraction of the pixels of a region that are near a colour.
fraction() { # region colour
    convert "$shot" -crop "$1" +repage -alpha off -fuzz 12% -transparent "$2" \
        -alpha extract -negate -format "%[fx:mean]" info:
}

elapsed=0
temperature_ok=0
while [ $elapsed -lt $timeout_s ]; do
    sleep 1
    elapsed=$((elapsed + 1))
    kill -0 "$app_pid" 2>/dev/null || { echo "smoke: the program ended early"; cat "$work/app.log"; exit 1; }
    import -window root "$shot" 2>/dev/null || continue
    # The temperature strip sits in the middle of the title row.
    green=$(fraction "1366x36+2+2" "#09ff5b")
    if awk "BEGIN { exit !($green > 0.0002) }"; then temperature_ok=1; break; fi
done

if [ $temperature_ok -ne 1 ]; then
    echo "smoke: no temperature value showed within ${timeout_s}s"
    cat "$work/app.log"
    exit 1
fi

# The title band: the window's own dark background fills most of its top rows.
band=$(fraction "1366x30+2+4" "#101010")
if ! awk "BEGIN { exit !($band > 0.5) }"; then
    echo "smoke: title band not drawn (dark fraction $band)"
    exit 1
fi
# Page 0, the equaliser: the response graph's black plot in the middle and
# the grey output strips above it.
plot=$(fraction "600x120+380+340" "#010100")
strips=$(fraction "1300x60+30+190" "#9CA4B0")
if ! awk "BEGIN { exit !($plot > 0.5 && $strips > 0.3) }"; then
    echo "smoke: equaliser page not drawn (plot $plot, strips $strips)"
    exit 1
fi
echo "smoke: title band $band, plot $plot, strips $strips, temperature shown after ${elapsed}s; screenshot $shot"
exit 0
