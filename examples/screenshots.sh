#!/usr/bin/env bash
# Renders the pictures in docs/images/ on Qt's offscreen platform: the cadhost window with the
# example survey drawing (at its extents, a crossing being dragged, the pick highlighted) and the
# module's dialogs (point list, settings, about), driven through cadhost's batch mode.
set -euo pipefail

top=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build="${OSTREL_BUILD_DIR:-$top/build}"
bin="$build/bin"
out="$top/docs/images"
drawing="$top/examples/survey.dxf"

if [ ! -x "$bin/cadhost" ] || [ ! -x "$bin/cadhost_shots" ] || [ ! -f "$bin/ostrel.arx" ]; then
    cmake --build "$build" --target cadhost cadhost_shots ostrel ostrel_settings >&2
fi
export QT_QPA_PLATFORM=offscreen
mkdir -p "$out"
work=$(mktemp -d "${TMPDIR:-/tmp}/ostrel-shots.XXXXXX")
trap 'rm -rf "$work"' EXIT

# The module's settings for the example drawing, in a profile of our own.
"$bin/ostrel_settings" "$work" LayerPoint Punkte LayerNumber PunktNr LayerHeight Hoehen Delimiter ';' >/dev/null

# From the drawing's folder, so that the window's "Opened survey.dxf." names no folder of ours.
(cd "$(dirname "$drawing")" && "$bin/cadhost_shots" "$bin/ostrel.arx" survey.dxf "$work" "$out")

cat >"$work/dialogs" <<SCRIPT
OSTREL
ALL

@shot $out/pointlist.png
@click 203
@shot $out/settings.png
@close
@close
OSTREL_ABOUT
@shot $out/about.png
@close
SCRIPT
"$bin/cadhost" --batch --profile "$work" --script "$work/dialogs" "$drawing" >/dev/null
ls "$out"
