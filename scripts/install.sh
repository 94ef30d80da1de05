#!/usr/bin/env bash
# Installs the built plug-ins for the user running it, where Linux hosts look for them by default:
#   ~/.vst/Calvane.vst   the VST 2.4 bundle (Carla, REAPER, Bitwig Studio)
#   ~/.vst3/Calvane.vst3 the VST 3 bundle (every VST 3 host searches ~/.vst3, Ardour included)
#   ~/.lv2/Calvane.lv2   the LV2 bundle with its X11 UI (Ardour, Carla, REAPER, jalv)
#   ~/.clap/Calvane      the CLAP module with its resources beside it (Qtractor, Bitwig Studio, REAPER)
# and, when it was built, the standalone application for the desktop's application menu:
#   ~/.local/bin/calvane                                   (it reads the resources in ~/.vst/Calvane.vst)
#   ~/.local/share/applications/calvane.desktop            ($XDG_DATA_HOME when set)
#   ~/.local/share/icons/hicolor/<size>/apps/calvane.png
# Ardour searches no folder in the user's home for VST 2.4 plug-ins, so with root rights (as root, or
# through sudo) the bundle also appears in /usr/local/lib/linux_vst/Calvane.vst, a folder Ardour alone of
# these hosts searches: real folders holding links to the module and the resources in ~/.vst (Ardour does
# not follow a link to a folder). CALVANE_NO_SYSTEM_LINK=1 leaves /usr/local alone.
# Usage: scripts/install.sh [BUILD_DIR]   (default: build)
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build}

vst_bundle="$build/Calvane.vst"
vst3_bundle="$build/Calvane.vst3"
lv2_bundle="$build/lv2/Calvane.lv2"
clap_folder="$build/clap/Calvane"
[ -f "$vst_bundle/Contents/x86_64-linux/Calvane.so" ] || { echo "no VST bundle in $vst_bundle: build first" >&2; exit 1; }
[ -f "$vst3_bundle/Contents/x86_64-linux/Calvane.so" ] || { echo "no VST 3 bundle in $vst3_bundle: build first" >&2; exit 1; }
[ -f "$lv2_bundle/manifest.ttl" ] || { echo "no LV2 bundle in $lv2_bundle: build first" >&2; exit 1; }
[ -f "$clap_folder/Calvane.clap" ] || { echo "no CLAP module in $clap_folder: build first" >&2; exit 1; }

# A fresh copy each time, so a preset removed from the collection does not linger.
install_bundle() {
    local from=$1 folder=$2
    mkdir -p "$folder"
    rm -rf "$folder/$(basename "$from")"
    cp -R "$from" "$folder/"
    echo "Installed $folder/$(basename "$from")"
}
install_bundle "$vst_bundle" "$HOME/.vst"
install_bundle "$vst3_bundle" "$HOME/.vst3"
install_bundle "$lv2_bundle" "$HOME/.lv2"
install_bundle "$clap_folder" "$HOME/.clap"

# The standalone application, its icon and its menu entry (Exec names the program by its absolute path).
standalone="$build/standalone/calvane"
if [ -x "$standalone" ]; then
    data_home=${XDG_DATA_HOME:-$HOME/.local/share}
    mkdir -p "$HOME/.local/bin" "$data_home/applications"
    install -m 755 "$standalone" "$HOME/.local/bin/calvane"
    for icon in "$build"/standalone/icons/*/calvane.png; do
        size=$(basename "$(dirname "$icon")")
        install -D -m 644 "$icon" "$data_home/icons/hicolor/$size/apps/calvane.png"
    done
    # A quoted Exec argument escapes \ " ` $ with a backslash, and the key's string escapes \ again.
    exec_path=$(printf '%s' "$HOME/.local/bin/calvane" | sed -e 's/[\\"`$]/\\&/g' -e 's/\\/\\\\/g')
    cat > "$data_home/applications/calvane.desktop" <<DESKTOP
[Desktop Entry]
Type=Application
Name=Calvane
GenericName=Stereo Echo
Comment=Play through the Calvane stereo echo with JACK
Exec="$exec_path"
Icon=calvane
Terminal=false
Categories=AudioVideo;Audio;
Keywords=echo;delay;JACK;effect;guitar;
StartupWMClass=Calvane
DESKTOP
    command -v update-desktop-database >/dev/null && update-desktop-database -q "$data_home/applications" || true
    echo "Installed $HOME/.local/bin/calvane with its menu entry $data_home/applications/calvane.desktop"
else
    echo "The standalone application is not built (Debian package libjack-jackd2-dev): skipped"
fi

ardour_folder=/usr/local/lib/linux_vst
ardour_hint="Ardour: the VST 3 plug-in in $HOME/.vst3 and the LV2 plug-in in $HOME/.lv2 need no set-up; for the VST 2.4 one add $HOME/.vst in Preferences > Plugins > VST > Linux VST2 Path, then scan for plug-ins"
if [ "${CALVANE_NO_SYSTEM_LINK:-0}" = 1 ]; then
    echo "$ardour_hint"
    exit 0
fi
as_root=()
if [ "$(id -u)" -ne 0 ]; then
    if ! command -v sudo >/dev/null; then
        echo "$ardour_hint (no root rights for $ardour_folder)"
        exit 0
    fi
    # Ask for a password only when someone can type it.
    if [ -t 0 ]; then as_root=(sudo); else as_root=(sudo -n); fi
fi
target="$ardour_folder/Calvane.vst"
installed="$HOME/.vst/Calvane.vst/Contents"
# Only a folder this script made (its module is a link) is replaced; anything else there is the user's.
if [ -e "$target" ] && [ ! -L "$target/Contents/x86_64-linux/Calvane.so" ]; then
    echo "$target exists and is not Calvane's link folder: left as it is. $ardour_hint"
    exit 0
fi
if "${as_root[@]}" sh -c 'rm -rf "$1" && mkdir -p "$1/Contents/x86_64-linux" &&
        ln -s "$2/x86_64-linux/Calvane.so" "$1/Contents/x86_64-linux/Calvane.so" &&
        ln -s "$2/Resources" "$1/Contents/Resources"' sh "$target" "$installed"; then
    echo "Linked $target -> $HOME/.vst/Calvane.vst (for Ardour)"
else
    echo "$ardour_hint (could not write $ardour_folder)"
fi
