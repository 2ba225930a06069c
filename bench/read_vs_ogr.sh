#!/usr/bin/env bash
# Reads one generated survey drawing with our reader (dxfinfo) and with GDAL's ogr2ogr (Debian
# gdal-bin), and prints time and peak memory of each.
# Usage: bench/read_vs_ogr.sh [BUILD_DIR] [POINTS]   (defaults: build, 100000)
set -euo pipefail

top=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build=${1:-$top/build}
points=${2:-100000}
bin="$build/bin"
for tool in "$bin/gen_survey" "$bin/dxfinfo"; do
    [ -x "$tool" ] || { echo "read_vs_ogr: $tool is missing; build first" >&2; exit 2; }
done
command -v ogr2ogr >/dev/null || { echo "read_vs_ogr: ogr2ogr is missing (Debian gdal-bin)" >&2; exit 2; }
[ -x /usr/bin/time ] || { echo "read_vs_ogr: /usr/bin/time is missing (Debian time)" >&2; exit 2; }

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
drawing="$work/survey.dxf"
"$bin/gen_survey" "$points" "$drawing"
bytes=$(stat -c %s "$drawing")
cat "$drawing" >/dev/null # into the page cache, so that both readers start alike

measure() { # name command...
    local name=$1
    shift
    /usr/bin/time -f "%e %M" -o "$work/time" "$@" >/dev/null 2>"$work/stderr" ||
        { echo "read_vs_ogr: $name failed:" >&2; cat "$work/stderr" >&2; exit 1; }
    read -r seconds kilobytes <"$work/time"
    awk -v n="$name" -v s="$seconds" -v k="$kilobytes" -v b="$bytes" 'BEGIN {
        printf "%-8s %7.2f s  %8.1f MB/s  peak %7.1f MB (%.0f%% of the file)\n",
               n, s, (s > 0 ? b / 1e6 / s : 0), k / 1024, 100 * k * 1024 / b }'
}

printf "drawing  %d points, %.1f MB\n" "$points" "$(awk -v b="$bytes" 'BEGIN { print b / 1e6 }')"
measure dxfinfo "$bin/dxfinfo" "$drawing"
measure ogr2ogr ogr2ogr -f CSV "$work/out.csv" "$drawing"
