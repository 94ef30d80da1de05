#!/bin/sh
# Checks of the built LV2 bundle with the LV2 tools, as a CTest entry.
#
#   lv2_validate.sh sord    BUNDLE   sord_validate on the bundle's Turtle with the LV2 schemas
#                                    (the vocabulary bundles of Debian lv2-dev, /usr/lib/lv2)
#   lv2_validate.sh lv2info BUNDLE   lv2ls lists the plug-in; lv2info shows 39 control inputs, stereo
#                                    audio, the two event ports and the panel's two message ports, the two
#                                    meter outputs, urid:map, the state interface, 52 presets,
#                                    and the X11 UI when the bundle carries its module
# Exit 0 when the check holds, 1 when it fails, 77 when the tool or the schemas are missing.
set -u
URI="https://quillmark.com/lv2/calvane"
MODE="${1:-}"; BUNDLE="${2:-}"
[ -n "$MODE" ] && [ -d "$BUNDLE" ] || { echo "usage: lv2_validate.sh sord|lv2info BUNDLE"; exit 64; }
SCHEMA_ROOT="${LV2_SCHEMA_ROOT:-/usr/lib/lv2}"

case "$MODE" in
sord)
    command -v sord_validate >/dev/null 2>&1 || { echo "sord_validate missing (apt-get install sordi): skipped"; exit 77; }
    # The vocabulary bundles are the ones Debian's lv2-dev installs; plug-in bundles beside them are not
    # ours to judge. A schema root given by hand is taken whole.
    bundles=$(dpkg -L lv2-dev 2>/dev/null | grep -E "^$SCHEMA_ROOT/[^/]+\.lv2\$")
    [ -n "$bundles" ] || bundles=$(ls -d "$SCHEMA_ROOT"/*.lv2 2>/dev/null)
    schemas=""
    for dir in $bundles; do
        for ttl in "$dir"/*.ttl; do
            [ -f "$ttl" ] && [ "$ttl" != "$dir/manifest.ttl" ] && schemas="$schemas $ttl"
        done
    done
    [ -n "$schemas" ] || { echo "no LV2 schemas in $SCHEMA_ROOT (apt-get install lv2-dev): skipped"; exit 77; }
    # shellcheck disable=SC2086
    output=$(sord_validate $schemas "$BUNDLE"/*.ttl 2>&1)
    status=$?
    echo "$output" | tail -n 20
    if [ $status -ne 0 ] || ! echo "$output" | grep -q "Found 0 errors"; then
        echo "FAIL: sord_validate reports errors"
        exit 1
    fi
    echo "sord_validate: no errors"
    ;;
lv2info)
    command -v lv2info >/dev/null 2>&1 && command -v lv2ls >/dev/null 2>&1 ||
        { echo "lv2info/lv2ls missing (apt-get install lilv-utils): skipped"; exit 77; }
    parent=$(cd "$BUNDLE/.." && pwd)
    export LV2_PATH="$parent:$SCHEMA_ROOT"
    lv2ls | grep -qx "$URI" || { echo "FAIL: lv2ls does not list $URI"; exit 1; }
    info=$(lv2info "$URI") || { echo "FAIL: lv2info $URI"; exit 1; }
    status=0
    expect() { # description, expected count, actual count
        if [ "$2" -eq "$3" ]; then echo "ok: $1 ($3)"; else echo "FAIL: $1: expected $2, found $3"; status=1; fi
    }
    # One block per port: its type lines, then symbol and name.
    ports=$(echo "$info" | awk '
        /^\tPort [0-9]+:/ { if (p) print t; p = 1; t = "" }
        /^\t\t(Type:|  )/ { t = t " " $NF }
        END { if (p) print t }')
    expect "control input ports" 39 "$(echo "$ports" | grep -c 'ControlPort.*InputPort\|InputPort.*ControlPort')"
    expect "audio input ports" 2 "$(echo "$ports" | grep 'AudioPort' | grep -c 'InputPort')"
    expect "audio output ports" 2 "$(echo "$ports" | grep 'AudioPort' | grep -c 'OutputPort')"
    expect "atom input ports" 3 "$(echo "$ports" | grep 'AtomPort' | grep -c 'InputPort')"
    expect "atom output ports" 1 "$(echo "$ports" | grep 'AtomPort' | grep -c 'OutputPort')"
    expect "control output ports" 2 "$(echo "$ports" | grep 'ControlPort' | grep -c 'OutputPort')"
    expect "presets" 52 "$(echo "$info" | awk '/^\tPresets:/ { on = 1; next } /^\t[A-Z]/ { on = 0 } on && NF' | wc -l)"
    echo "$info" | grep -q "Required Features: http://lv2plug.in/ns/ext/urid#map" ||
        { echo "FAIL: urid:map not required"; status=1; }
    echo "$info" | grep -q "Extension Data:.*http://lv2plug.in/ns/ext/state#interface" ||
        { echo "FAIL: no state interface"; status=1; }
    echo "$info" | grep -q "Name: *Calvane by Quillmark" || { echo "FAIL: plug-in name"; status=1; }
    if [ -f "$BUNDLE/CalvaneUI.so" ]; then
        uis=$(echo "$info" | awk '/^\tUIs:/ { on = 1; next } /^\t[A-Z]/ { on = 0 } on')
        echo "$uis" | grep -q "https://quillmark.com/lv2/calvane#ui" || { echo "FAIL: the UI is not listed"; status=1; }
        echo "$uis" | grep -q "Class: *http://lv2plug.in/ns/extensions/ui#X11UI" || { echo "FAIL: not an X11 UI"; status=1; }
        echo "$uis" | grep -q "Binary: *file://.*/CalvaneUI.so" || { echo "FAIL: UI binary"; status=1; }
        [ $status -eq 0 ] && echo "ok: X11 UI in CalvaneUI.so"
    fi
    [ $status -eq 0 ] && echo "lv2info: all checks hold"
    exit $status
    ;;
*)
    echo "unknown check $MODE"; exit 64 ;;
esac
