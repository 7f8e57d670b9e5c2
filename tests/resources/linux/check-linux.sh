#!/bin/sh
# Checks of what the program puts on a Linux system.
#   check-linux.sh desktop <desktop entry>       the entry passes desktop-file-validate
#   check-linux.sh metainfo <metainfo file>      the metainfo passes appstreamcli validate
#   check-linux.sh install <build dir> <version> a DESTDIR install holds every file where it belongs
#   check-linux.sh package <build dir> <cpack> <out dir>
#                                                cpack makes the Debian package in <out dir>,
#                                                and it passes the checks of `deb`
#   check-linux.sh deb <folder>                  the Debian package in <folder> holds the same
#                                                files, names the program's device in its udev
#                                                rule and reloads the rules when dpkg installs
#                                                or removes it
#   check-linux.sh lintian <folder> [hardened]   lintian finds no error and no warning in the
#                                                package in <folder> (hardened: and no missing
#                                                hardening); exits 77 when lintian is missing
set -u
here=$(cd "$(dirname "$0")" && pwd)
source_dir=$(cd "$here/../../.." && pwd)
expected="$here/installed-files.txt"
app_id=example.zelk_audio.zelk_dsp

# To stderr, so that a failure inside $(...) is seen; its caller then exits too.
fail() { echo "check-linux: $*" >&2; exit 1; }
need() { command -v "$1" >/dev/null 2>&1 || fail "$1 is missing (scripts/install-deps installs it)"; }

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT INT TERM

# The expected list without its comment lines, sorted.
expected_list() { grep -v '^#' "$expected" | sort; }

# Compares a list of installed paths (relative to the prefix) with the expected one.
compare_list() { # what, file
    expected_list >"$work/expected"
    sort "$2" >"$work/actual"
    if ! cmp -s "$work/expected" "$work/actual"; then
        echo "check-linux: $1 differs from $expected (- expected, + found):"
        diff "$work/expected" "$work/actual" | grep '^[<>]' | sed 's/^</-/; s/^>/+/'
        exit 1
    fi
}

# The value of `key` in the [Desktop Entry] group.
desktop_value() { # file, key
    sed -n "s/^$2=//p" "$1" | head -n 1
}

check_desktop() {
    need desktop-file-validate
    out=$(desktop-file-validate "$1" 2>&1) || fail "desktop-file-validate: $out"
    [ -z "$out" ] || fail "desktop-file-validate: $out"
    for lang in "" "[zh_CN]" "[ja]"; do
        for key in Name GenericName Comment; do
            awk -F= -v k="$key$lang" '$1 == k { found = 1 } END { exit !found }' "$1" \
                || fail "$1 has no $key$lang"
        done
    done
    echo "check-linux: $1 is valid"
}

check_metainfo() {
    need appstreamcli
    appstreamcli validate --no-net "$1" || fail "appstreamcli validate failed on $1"
    # Each screenshot is a shot of `make screens`: its scene must still exist.
    for scene in $(sed -n 's|.*<image>.*/\([^/]*\)\.png</image>.*|\1|p' "$1"); do
        grep -rqs --include='*.cpp' "ScreenSceneRegistration [A-Za-z_]*(\"$scene\"" "$source_dir/src" \
            || fail "the screenshot $scene.png names no scene of make screens"
    done
}

check_install() { # build dir, version
    dest="$work/dest"
    prefix=/opt/zelk-dsp
    DESTDIR="$dest" cmake --install "$1" --prefix "$prefix" >"$work/install.log" 2>&1 \
        || { cat "$work/install.log"; fail "cmake --install failed"; }
    # Nothing may land outside the prefix.
    stray=$(cd "$dest" && find . ! -type d | grep -v "^\.$prefix/" || true)
    [ -z "$stray" ] || fail "installed outside the prefix: $stray"
    root="$dest$prefix"
    (cd "$root" && find . ! -type d | sed 's|^\./||') >"$work/installed"
    compare_list "the install under $prefix" "$work/installed"

    [ -x "$root/bin/zelk-dsp" ] || fail "bin/zelk-dsp is not executable"
    desktop="$root/share/applications/$app_id.desktop"
    metainfo="$root/share/metainfo/$app_id.metainfo.xml"
    [ "$(desktop_value "$desktop" Exec)" = zelk-dsp ] || fail "the desktop entry does not start zelk-dsp"
    [ "$(desktop_value "$desktop" Icon)" = "$app_id" ] || fail "the desktop entry's icon is not $app_id"
    grep -q "<launchable type=\"desktop-id\">$app_id.desktop</launchable>" "$metainfo" \
        || fail "the metainfo does not launch $app_id.desktop"
    grep -q "<release version=\"$2\"" "$metainfo" || fail "the metainfo has no release $2 (the project's version)"
    doc="$root/share/doc/zelk-dsp"
    latest=$(gzip -dc "$doc/changelog.gz" | sed -n '1s/^zelk-dsp (\([^)]*\)).*/\1/p')
    [ "$latest" = "$2" ] || fail "the changelog's latest entry is ${latest:-unreadable}, not $2 (the project's version)"
    grep -q "^Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/" "$doc/copyright" \
        || fail "the copyright file is not in the machine-readable format"
    gzip -dc "$root/share/man/man1/zelk-dsp.1.gz" | grep -q '^\.TH ZELK\\-DSP 1 ' || fail "zelk-dsp.1.gz is no section 1 page of zelk-dsp"
    need file
    for icon in "$root"/share/icons/hicolor/*/apps/"$app_id".png; do
        size=$(basename "$(dirname "$(dirname "$icon")")")
        drawn=$(file -b "$icon" | sed -n 's/^PNG image data, \([0-9]*\) x \([0-9]*\),.*/\1x\2/p')
        [ "$drawn" = "$size" ] || fail "$icon is $drawn, not $size"
    done
    echo "check-linux: the install holds $(wc -l <"$work/installed") files where they belong"
}

# The one .deb in a folder.
deb_in() { # folder
    set -- "$1"/*.deb
    [ -f "$1" ] || fail "no .deb in $(dirname "$1")"
    [ $# -eq 1 ] || fail "more than one .deb in $(dirname "$1"): $*"
    echo "$1"
}

# One of the program's USB ids (src/model/Constants.h) as sysfs shows it and
# udev compares it: four lower-case hex digits.
program_usb_id() { # constant name
    value=$(sed -n "s/^constexpr quint16 $1 = 0x\([0-9A-Fa-f]\{1,4\}\);.*/\1/p" "$source_dir/src/model/Constants.h")
    [ -n "$value" ] || fail "src/model/Constants.h has no $1"
    printf '%04x' "0x$value"
}

# The udev rule and the metainfo's modalias name the device the program looks
# for: a rule for any other device leaves the DSP's node root-only.
check_device_ids() { # udev rule, metainfo
    vendor=$(program_usb_id kUsbVendorId) || exit 1
    product=$(program_usb_id kUsbProductId) || exit 1
    rules=$(grep -v '^[[:space:]]*#' "$1" | grep .)
    for key in idVendor idProduct; do
        [ "$key" = idVendor ] && want=$vendor || want=$product
        found=$(echo "$rules" | grep -o "ATTRS{$key}==\"[^\"]*\"" | sed 's/.*=="\(.*\)"/\1/' | sort -u)
        [ "$found" = "$want" ] || fail "the udev rule matches $key $(echo $found), the program's device is $want"
    done
    echo "$rules" | grep -q "SUBSYSTEM==\"hidraw\".*ATTRS{idVendor}==\"$vendor\".*ATTRS{idProduct}==\"$product\".*TAG+=\"uaccess\"" \
        || fail "no rule gives the user at the seat the hidraw node of $vendor:$product"
    # A modalias writes the ids in upper case.
    modalias="usb:v$(echo "$vendor" | tr a-f A-F)p$(echo "$product" | tr a-f A-F)"
    grep -q "<modalias>$modalias" "$2" || fail "the metainfo provides no modalias $modalias*"
}

# The first argument dpkg gives each maintainer script.
dpkg_arguments() { # script name
    case "$1" in
    preinst) echo "install upgrade abort-upgrade" ;;
    postinst) echo "configure abort-upgrade abort-remove abort-deconfigure triggered reconfigure" ;;
    prerm) echo "remove upgrade deconfigure failed-upgrade" ;;
    postrm) echo "remove purge upgrade failed-upgrade abort-install abort-upgrade disappear" ;;
    esac
}

# The words a script compares its first argument with: [ "$1" = word ] and
# the labels of case "$1" in.
script_conditions() { # script
    grep -o '"\{0,1\}\$1"\{0,1\}[[:space:]]*!\{0,1\}==\{0,1\}[[:space:]]*"\{0,1\}[A-Za-z-]*' "$1" | sed 's/.*[=[:space:]"]//'
    awk '/case[[:space:]]+"?\$1"?[[:space:]]+in/ { inside = 1; next }
         /esac/ { inside = 0 }
         inside && /^[[:space:]]*[A-Za-z|-]+\)/ { sub(/^[[:space:]]*/, ""); sub(/\).*/, ""); print }' "$1" | tr '|' '\n'
}

# A condition on an argument dpkg never passes makes its branch dead code.
check_script_conditions() { # control folder
    for script in preinst postinst prerm postrm; do
        [ -f "$1/$script" ] || continue
        allowed=" $(dpkg_arguments "$script") "
        for word in $(script_conditions "$1/$script"); do
            case "$allowed" in
            *" $word "*) ;;
            *) fail "$script tests its argument for \"$word\"; dpkg calls it with one of:$allowed" ;;
            esac
        done
    done
}

# Runs a maintainer script as dpkg would, with a stand-in udevadm that notes
# its calls, and with or without a running udev (/run/udev).
run_script() { # script, argument, with-udev|without-udev
    bin="$work/bin"
    run_dir="$work/run-$3"
    mkdir -p "$bin" "$run_dir"
    [ "$3" = with-udev ] && mkdir -p "$run_dir/udev"
    printf '#!/bin/sh\necho "$*" >>"%s/udevadm.log"\n' "$work" >"$bin/udevadm"
    chmod +x "$bin/udevadm"
    sed "s|/run/udev|$run_dir/udev|g" "$1" >"$work/script"
    grep -q "$run_dir/udev" "$work/script" || fail "$(basename "$1") no longer tells a running udev by /run/udev; adapt this check"
    rm -f "$work/udevadm.log"
    PATH="$bin:$PATH" sh "$work/script" "$2" || fail "$(basename "$1") $2 ($3) exited with $?"
    touch "$work/udevadm.log"
}

check_script_reloads() { # control folder
    # dpkg calls postinst configure once the rule is in place, postrm remove once it is gone.
    for call in "postinst configure" "postrm remove"; do
        script=${call% *}
        argument=${call#* }
        run_script "$1/$script" "$argument" with-udev
        grep -qx "control --reload-rules" "$work/udevadm.log" || fail "$call does not reload the udev rules"
        grep -q "^trigger .*--subsystem-match=hidraw" "$work/udevadm.log" \
            || fail "$call does not re-trigger the hidraw devices: $(cat "$work/udevadm.log")"
        run_script "$1/$script" "$argument" without-udev
        [ ! -s "$work/udevadm.log" ] || fail "$call calls udevadm where udev is not running"
    done
}

check_deb() { # folder
    need dpkg-deb
    deb=$(deb_in "$1") || exit 1
    # Files and links only, relative to /usr.
    dpkg-deb -c "$deb" | awk '$1 !~ /^d/ { print $6 }' | sed 's|^\./usr/||' >"$work/packaged"
    compare_list "the package $(basename "$deb")" "$work/packaged"
    depends=$(dpkg-deb -f "$deb" Depends)
    for lib in libqt5widgets5 libhidapi-hidraw0 libudev1 qttranslations5-l10n; do
        echo "$depends" | grep -q "$lib" || fail "Depends lacks $lib: $depends"
    done
    dpkg-deb -x "$deb" "$work/root"
    check_device_ids "$work/root/usr/lib/udev/rules.d/70-zelk-dsp.rules" \
        "$work/root/usr/share/metainfo/$app_id.metainfo.xml"
    dpkg-deb -e "$deb" "$work/control"
    for script in postinst postrm; do
        [ -x "$work/control/$script" ] || fail "the package has no executable $script"
    done
    check_script_conditions "$work/control"
    check_script_reloads "$work/control"
    echo "check-linux: $(basename "$deb") holds $(wc -l <"$work/packaged") files; Depends: $depends"
}

check_package() { # build dir, cpack, out dir
    need dpkg-shlibdeps
    rm -rf "$3"
    (cd "$1" && "$2" --config CPackConfig.cmake -B "$3") >"$work/cpack.log" 2>&1 \
        || { cat "$work/cpack.log"; fail "cpack failed"; }
    rm -rf "$3/_CPack_Packages"
    check_deb "$3"
}

check_lintian() { # folder, [hardened]
    if ! command -v lintian >/dev/null 2>&1; then
        echo "check-linux: lintian is not installed (scripts/install-deps installs it); skipped"
        exit 77
    fi
    deb=$(deb_in "$1") || exit 1
    lintian --display-info --fail-on error,warning "$deb" >"$work/lintian" 2>&1
    status=$?
    grep -v "running with root privileges" "$work/lintian"
    [ $status -eq 0 ] || fail "lintian found errors or warnings in $(basename "$deb")"
    # Infos that a stripped install and Debian's build flags leave no room for.
    grep -q ' binary-has-unneeded-section ' "$work/lintian" && fail "the packaged program keeps sections Debian strips"
    if [ "${2:-}" = hardened ] && grep -q ' hardening-' "$work/lintian"; then
        fail "$(basename "$deb") was not built with all of dpkg-buildflags' hardening"
    fi
    echo "check-linux: lintian finds no error and no warning in $(basename "$deb")"
}

case "${1:-}" in
desktop) check_desktop "$2" ;;
metainfo) check_metainfo "$2" ;;
install) check_install "$2" "$3" ;;
package) check_package "$2" "$3" "$4" ;;
deb) check_deb "$2" ;;
lintian) check_lintian "$2" "${3:-}" ;;
*) echo "usage: check-linux.sh desktop|metainfo|install|package|deb|lintian ..."; exit 2 ;;
esac
