#!/usr/bin/env bash
# Whole-process benchmark of the export: times `./ostrel export` on survey drawings of 100,000,
# 1,000,000 and 3,000,000 points with its peak memory, beside ref_export (the same job done as
# directly as possible, on one thread and on several) and `ogr2ogr -f CSV` on the same files.
# The export and the reference (and another build's export, if named) run alternately, ROUNDS
# times each, and the medians are shown, so that a busy machine slows all alike; the reference's
# file must equal the export's.
#
#   bench/export_vs_ogr.sh [POINTS...]      (default: 100000 1000000 3000000)
#   OSTREL_BUILD_DIR=build-x ROUNDS=5 REF_THREADS=8 OGR_ROUNDS=0 bench/export_vs_ogr.sh
#   STEPS=1 bench/export_vs_ogr.sh 1000000  (also the export's steps: read, pick, collect+fill)
#   BASELINE_BUILD_DIR=/tmp/old-build bench/export_vs_ogr.sh   (another build's export beside it)
#   EXPORT_ARGS="--threads 1" bench/export_vs_ogr.sh            (more options of this build's export)
#
# Drawings are generated once into BENCH_DIR (default: a temporary folder removed at the end);
# name a folder to keep them between runs.
set -euo pipefail

top=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build=${OSTREL_BUILD_DIR:-$top/build}
case "$build" in /*) ;; *) build="$top/$build" ;; esac
bin="$build/bin"
sizes=("$@")
[ ${#sizes[@]} -gt 0 ] || sizes=(100000 1000000 3000000)
rounds=${ROUNDS:-3}
baseline=${BASELINE_BUILD_DIR:-}
export_args=${EXPORT_ARGS:-}
ogr_rounds=${OGR_ROUNDS:-1}
threads=${REF_THREADS:-$(n=$(nproc); echo $((n < 8 ? n : 8)))}

for tool in "$bin/ostrel" "$bin/cadhost" "$bin/ostrel.arx" "$bin/gen_survey" "$bin/ref_export" /usr/bin/time; do
    [ -e "$tool" ] || { echo "export_vs_ogr: $tool is missing (build first)" >&2; exit 2; }
done
have_ogr=1
command -v ogr2ogr >/dev/null || have_ogr=0
[ "$ogr_rounds" -gt 0 ] || have_ogr=0
[ -z "$baseline" ] || [ -x "$baseline/bin/ostrel" ] ||
    { echo "export_vs_ogr: $baseline/bin/ostrel is missing" >&2; exit 2; }

work=$(mktemp -d "${TMPDIR:-/tmp}/ostrel-bench.XXXXXX")
trap 'rm -rf "$work"' EXIT
drawings=${BENCH_DIR:-$work}
mkdir -p "$drawings"
layers=(Punkte Nummer Hoehe)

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

# The median of the numbers on standard input.
median() {
    sort -g | awk '{ v[NR] = $1 } END { if (NR % 2) print v[(NR + 1) / 2]; else printf "%.2f\n", (v[NR / 2] + v[NR / 2 + 1]) / 2 }'
}

# The command line of the export of drawing $1 into $2 by the ostrel of build $3, in exporting.
export_command() {
    exporting=(env XDG_CONFIG_HOME="$work/xdg" "$3/bin/ostrel" export "$1" -o "$2"
        --point-layer Punkte --number-layer Nummer --height-layer Hoehe)
    [ "$3" != "$build" ] || exporting+=($export_args)
}

# Appends one measurement of a named runner to its log: "seconds peak-MB".
run() {
    local name=$1
    shift
    measure "$@" >>"$work/$name.times"
}

column() { cut -d' ' -f"$2" <"$work/$1.times" | median; }

# cadhost alone on a script, with settings in a scratch profile: the steps of the export.
step() {
    local drawing=$1 profile=$2
    shift 2
    printf '%s\n' "$@" >"$work/script"
    measure "$bin/cadhost" --batch --profile "$profile" --script "$work/script" "$drawing" | cut -d' ' -f1
}

steps() {
    local drawing=$1
    rm -rf "$work/empty" "$work/set"
    mkdir -p "$work/empty" "$work/set"
    "$bin/ostrel_settings" "$work/set" LayerPoint Punkte LayerNumber Nummer LayerHeight Hoehe >/dev/null
    local t_read t_pick t_fill
    t_read=$(step "$drawing" "$work/empty")
    t_pick=$(step "$drawing" "$work/empty" OSTREL ALL '' '@answer ok' '@click 2')
    t_fill=$(step "$drawing" "$work/set" OSTREL ALL '' '@click 2')
    awk -v r="$t_read" -v p="$t_pick" -v f="$t_fill" \
        'BEGIN { printf "  steps: read %.2f s, pick %.2f s, collect+fill %.2f s\n", r, p - r, f - p }' >&2
}

printf '| points | file MB | ref 1 thread s | ref %s threads s | export s | export / ref | export peak MB | peak / file | ogr2ogr s | ogr2ogr peak MB |' "$threads"
[ -z "$baseline" ] || printf ' baseline s | baseline peak MB |'
printf '\n|---:|---:|---:|---:|---:|---:|---:|---:|---:|---:|'
[ -z "$baseline" ] || printf -- '---:|---:|'
printf '\n'
for n in "${sizes[@]}"; do
    drawing="$drawings/survey-$n.dxf"
    [ -s "$drawing" ] || "$bin/gen_survey" "$n" "$drawing" >/dev/null
    mb=$(du -m "$drawing" | cut -f1)
    rm -f "$work"/*.times
    for ((r = 0; r < rounds; r++)); do
        run ref1 "$bin/ref_export" "$drawing" "$work/ref.txt" "${layers[@]}" 1
        rm -f "$work/out.txt"
        export_command "$drawing" "$work/out.txt" "$build"
        run export "${exporting[@]}"
        run refn "$bin/ref_export" "$drawing" "$work/ref.txt" "${layers[@]}" "$threads"
        if [ -n "$baseline" ]; then
            rm -f "$work/base.txt"
            export_command "$drawing" "$work/base.txt" "$baseline"
            run base "${exporting[@]}"
        fi
    done
    cmp -s "$work/ref.txt" "$work/out.txt" ||
        echo "export_vs_ogr: the export of $n points differs from the reference's file" >&2
    [ -z "$baseline" ] || cmp -s "$work/base.txt" "$work/out.txt" ||
        echo "export_vs_ogr: the export of $n points differs from the baseline's file" >&2
    lines=$(wc -l <"$work/out.txt")
    rows=$((n + (n + 9) / 10)) # every tenth point has a labelled building, a row of its own
    [ "$lines" -eq "$rows" ] || echo "export_vs_ogr: $n points gave $lines lines, not $rows" >&2

    t_ogr="-" peak_ogr="-"
    if [ $have_ogr -eq 1 ]; then
        for ((r = 0; r < ogr_rounds; r++)); do
            rm -rf "$work/ogr.csv"
            run ogr ogr2ogr -f CSV "$work/ogr.csv" "$drawing"
        done
        rm -rf "$work/ogr.csv"
        t_ogr=$(column ogr 1)
        peak_ogr=$(column ogr 2)
    fi
    t_ref1=$(column ref1 1)
    t_refn=$(column refn 1)
    t_export=$(column export 1)
    peak=$(column export 2)
    awk -v n="$n" -v mb="$mb" -v r1="$t_ref1" -v rn="$t_refn" -v e="$t_export" -v p="$peak" \
        -v o="$t_ogr" -v po="$peak_ogr" 'BEGIN {
            printf "| %d | %d | %.2f | %.2f | %.2f | %.2f | %d | %.2f | %s | %s |",
                n, mb, r1, rn, e, (r1 > 0 ? e / r1 : 0), p, p / mb, o, po }'
    [ -z "$baseline" ] || printf ' %s | %s |' "$(column base 1)" "$(column base 2)"
    printf '\n'
    [ "${STEPS:-0}" = 0 ] || steps "$drawing"
    rm -f "$work/out.txt" "$work/ref.txt" "$work/base.txt"
    [ -n "${BENCH_DIR:-}" ] || rm -f "$drawing"
done
