#!/bin/sh
# Checks of what the program puts on a Linux system.
#   check-linux.sh desktop <desktop entry>       the entry passes desktop-file-validate
#   check-linux.sh metainfo <metainfo file>      the metainfo passes appstreamcli validate
#   check-linux.sh install <build dir> <version> a DESTDIR install holds every file where it belongs
#   check-linux.sh package <build dir> <cpack>   the Debian package holds the same files
set -u
here=$(cd "$(dirname "$0")" && pwd)
source_dir=$(cd "$here/../../.." && pwd)
expected="$here/installed-files.txt"
app_id=example.zelk_audio.zelk_dsp

fail() { echo "check-linux: $*"; exit 1; }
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
    need file
    for icon in "$root"/share/icons/hicolor/*/apps/"$app_id".png; do
        size=$(basename "$(dirname "$(dirname "$icon")")")
        drawn=$(file -b "$icon" | sed -n 's/^PNG image data, \([0-9]*\) x \([0-9]*\),.*/\1x\2/p')
        [ "$drawn" = "$size" ] || fail "$icon is $drawn, not $size"
    done
    echo "check-linux: the install holds $(wc -l <"$work/installed") files where they belong"
}

check_package() { # build dir, cpack
    need dpkg-deb
    need dpkg-shlibdeps
    (cd "$1" && "$2" --config CPackConfig.cmake -B "$work/package") >"$work/cpack.log" 2>&1 \
        || { cat "$work/cpack.log"; fail "cpack failed"; }
    deb=$(ls "$work"/package/*.deb 2>/dev/null | head -n 1)
    [ -n "$deb" ] || fail "cpack made no .deb"
    # Files and links only, relative to /usr.
    dpkg-deb -c "$deb" | awk '$1 !~ /^d/ { print $6 }' | sed 's|^\./usr/||' >"$work/packaged"
    compare_list "the package $(basename "$deb")" "$work/packaged"
    depends=$(dpkg-deb -f "$deb" Depends)
    for lib in libqt5widgets5 libhidapi-hidraw0 libudev1 qttranslations5-l10n; do
        echo "$depends" | grep -q "$lib" || fail "Depends lacks $lib: $depends"
    done
    dpkg-deb -e "$deb" "$work/control"
    for script in postinst postrm; do
        [ -x "$work/control/$script" ] || fail "the package has no executable $script"
        grep -q "udevadm control --reload-rules" "$work/control/$script" || fail "$script does not reload the udev rules"
    done
    echo "check-linux: $(basename "$deb") holds $(wc -l <"$work/packaged") files; Depends: $depends"
}

case "${1:-}" in
desktop) check_desktop "$2" ;;
metainfo) check_metainfo "$2" ;;
install) check_install "$2" "$3" ;;
package) check_package "$2" "$3" ;;
*) echo "usage: check-linux.sh desktop|metainfo|install|package ..."; exit 2 ;;
esac
