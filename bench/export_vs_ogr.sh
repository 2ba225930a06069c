#!/usr/bin/env bash
# Whole-process benchmark of the export: generates survey drawings of 10,000, 100,000 and
# 1,000,000 points, times `./ostrel export` on each with its peak memory, breaks the run down into
# its steps (reading, picking with the empty dialog, collecting and filling the list, writing),
# and times `ogr2ogr -f CSV` on the same files in the same run.
#
#   bench/export_vs_ogr.sh [POINTS...]      (default: 10000 100000 1000000)
#   OSTREL_BUILD_DIR=build-x bench/export_vs_ogr.sh
set -euo pipefail

top=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build=${OSTREL_BUILD_DIR:-$top/build}
case "$build" in /*) ;; *) build="$top/$build" ;; esac
bin="$build/bin"
sizes=("$@")
[ ${#sizes[@]} -gt 0 ] || sizes=(10000 100000 1000000)

for tool in "$bin/cadhost" "$bin/ostrel.arx" "$bin/gen_survey" /usr/bin/time; do
    [ -e "$tool" ] || { echo "export_vs_ogr: $tool is missing (build first)" >&2; exit 2; }
done
have_ogr=1
command -v ogr2ogr >/dev/null || have_ogr=0

work=$(mktemp -d "${TMPDIR:-/tmp}/ostrel-bench.XXXXXX")
trap 'rm -rf "$work"' EXIT
layers=(--point-layer Punkte --number-layer Nummer --height-layer Hoehe)

# Runs a command under /usr/bin/time -v; prints "seconds peak-MB".
measure() {
    local log="$work/time.log"
    /usr/bin/time -v -o "$log" "$@" >/dev/null 2>"$work/stderr.log" || {
        echo "export_vs_ogr: failed: $*" >&2
        cat "$work/stderr.log" >&2
        return 1
    }
    awk -F': ' '
        /Elapsed \(wall clock\)/ { n = split($2, t, ":"); s = 0; for (i = 1; i <= n; i++) s = s * 60 + t[i] }
        /Maximum resident set size/ { kb = $2 }
        END { printf "%.2f %.0f\n", s, kb / 1024 }' "$log"
}

# cadhost alone on a script, with settings in a scratch profile: the steps of the export.
step() {
    local drawing=$1 profile=$2
    shift 2
    printf '%s\n' "$@" >"$work/script"
    measure "$bin/cadhost" --batch --profile "$profile" --script "$work/script" "$drawing"
}

seed_profile() {
    rm -rf "$1"
    mkdir -p "$1"
    [ $# -eq 1 ] || "$bin/ostrel_settings" "$1" LayerPoint Punkte LayerNumber Nummer LayerHeight Hoehe >/dev/null
}

printf '| points | file MB | read s | pick s | collect+fill s | write s | export s | export peak MB | ogr2ogr s | ogr2ogr peak MB | export / ogr2ogr |\n'
printf '|---|---|---|---|---|---|---|---|---|---|---|\n'
for n in "${sizes[@]}"; do
    drawing="$work/survey-$n.dxf"
    "$bin/gen_survey" "$n" "$drawing" >/dev/null
    mb=$(du -m "$drawing" | cut -f1)

    seed_profile "$work/empty"
    seed_profile "$work/set" with-layers
    read -r t_read _ < <(step "$drawing" "$work/empty")
    read -r t_pick _ < <(step "$drawing" "$work/empty" OSTREL ALL '' '@answer ok' '@click 2')
    read -r t_fill _ < <(step "$drawing" "$work/set" OSTREL ALL '' '@click 2')
    rm -f "$work/out-$n.txt"
    read -r t_export peak < <(measure env OSTREL_BUILD_DIR="$build" XDG_CONFIG_HOME="$work/xdg" \
        "$top/ostrel" export "$drawing" -o "$work/out-$n.txt" "${layers[@]}")
    # Every tenth point has a labelled building beside it whose text makes a row of its own.
    lines=$(wc -l <"$work/out-$n.txt")
    rows=$((n + (n + 9) / 10))
    [ "$lines" -eq "$rows" ] || echo "export_vs_ogr: $n points gave $lines lines, not $rows" >&2

    t_ogr="-" peak_ogr="-" ratio="-"
    if [ $have_ogr -eq 1 ]; then
        rm -rf "$work/ogr-$n.csv"
        read -r t_ogr peak_ogr < <(measure ogr2ogr -f CSV "$work/ogr-$n.csv" "$drawing")
        ratio=$(awk -v a="$t_export" -v b="$t_ogr" 'BEGIN { printf "%.2f", (b > 0 ? a / b : 0) }')
        rm -rf "$work/ogr-$n.csv"
    fi
    step_pick=$(awk -v a="$t_pick" -v b="$t_read" 'BEGIN { printf "%.2f", a - b }')
    step_fill=$(awk -v a="$t_fill" -v b="$t_pick" 'BEGIN { printf "%.2f", a - b }')
    step_write=$(awk -v a="$t_export" -v b="$t_fill" 'BEGIN { printf "%.2f", a - b }')
    printf '| %s | %s | %s | %s | %s | %s | %s | %s | %s | %s | %s |\n' \
        "$n" "$mb" "$t_read" "$step_pick" "$step_fill" "$step_write" "$t_export" "$peak" "$t_ogr" "$peak_ogr" "$ratio"
    rm -f "$drawing" "$work/out-$n.txt"
done
