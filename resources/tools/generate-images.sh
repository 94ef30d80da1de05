#!/bin/sh
# Builds the image generator and redraws every image in resources/Docs+PNGs (panel images and the
# manual's illustrations). Needs g++, pkg-config and the cairo and FreeType development files
# (Debian: libcairo2-dev libfreetype-dev). Extra arguments are passed on, e.g. --preview /tmp/preview.
set -eu
here=$(cd "$(dirname "$0")" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
g++ -std=c++20 -O2 -Wall -Wextra -I "$here/../../layout" -I "$here/../../params" \
    -o "$work/image_generator" "$here/ImageGenerator.cpp" \
    $(pkg-config --cflags --libs cairo freetype2)
"$work/image_generator" "$here/.." "$@"
