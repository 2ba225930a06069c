#!/usr/bin/env bash
# ostrel: the user's command. Exports the surveyed points of a drawing through cadhost and the
# module, or opens the cadhost window. It finds cadhost, the module and its helper from where
# it lies: beside it in a build folder, or under ../lib/ostrel when installed.
set -euo pipefail

here=$(dirname "$(readlink -f "${BASH_SOURCE[0]}")")
cadhost="$here/cadhost"
libdir="$here"
[ -f "$libdir/ostrel.arx" ] || libdir="$here/../lib/ostrel"

usage() {
    cat <<'USAGE'
usage: ostrel COMMAND [ARGS]

  export    DRAWING [-o OUT] [--point-layer L] [--number-layer L] [--height-layer L] [--delimiter D]
  editor    [DRAWING]   open the cadhost window with the module loaded
USAGE
}

# The export runs cadhost in batch mode through the module's own command and dialogs. The
# settings go into a temporary profile seeded from the user's, so the user's stay as they are;
# no value from the command line becomes part of the batch script (the layers and the delimiter
# go to the profile as arguments, the output is first written to a fresh temporary file).
cmd_export() {
    local drawing="" out="punkte.txt" settings=() value
    while [ $# -gt 0 ]; do
        case "$1" in
            -o | --output | --point-layer | --number-layer | --height-layer | --delimiter)
                if [ $# -lt 2 ]; then
                    echo "ostrel export: $1 needs a value" >&2
                    exit 2
                fi
                value=$2
                case "$1" in
                    -o | --output) out=$value ;;
                    --point-layer) settings+=(LayerPoint "$value") ;;
                    --number-layer) settings+=(LayerNumber "$value") ;;
                    --height-layer) settings+=(LayerHeight "$value") ;;
                    --delimiter) settings+=(Delimiter "$value") ;;
                esac
                case "$1" in
                    --*-layer)
                        if [[ $value == *$'\n'* || $value == *$'\r'* || -z $value ]]; then
                            echo "ostrel export: $1: a layer name can be neither empty nor hold a line break" >&2
                            exit 2
                        fi ;;
                esac
                shift 2 ;;
            -h | --help) usage; return 0 ;;
            -*)
                echo "ostrel export: unknown option $1" >&2
                exit 2 ;;
            *)
                if [ -n "$drawing" ]; then
                    echo "ostrel export: only one drawing, got '$drawing' and '$1'" >&2
                    exit 2
                fi
                drawing=$1
                shift ;;
        esac
    done
    if [ -z "$drawing" ]; then
        echo "usage: ostrel export DRAWING [-o OUT] [--point-layer L] [--number-layer L] [--height-layer L] [--delimiter D]" >&2
        exit 2
    fi

    # An absolute path, so that a drawing named like an option stays a drawing.
    case "$drawing" in /*) ;; *) drawing="$PWD/$drawing" ;; esac

    # Global, so that the clean-up at exit still knows it after this function has returned.
    export_work=$(mktemp -d "${TMPDIR:-/tmp}/ostrel-export.XXXXXX")
    trap 'rm -rf "$export_work"' EXIT
    local work=$export_work
    case "$work" in *$'\n'* | *$'\r'*)
        echo "ostrel export: the temporary folder '$work' holds a line break" >&2
        exit 2 ;;
    esac

    local userprofile="${XDG_CONFIG_HOME:-$HOME/.config}/cadhost"
    mkdir -p "$work/profile"
    if [ -d "$userprofile" ]; then
        cp -a "$userprofile/." "$work/profile/"
    fi
    local missing
    if ! missing=$("$libdir/ostrel_settings" "$work/profile" "${settings[@]}"); then
        echo "ostrel export: no layer settings for $missing; give them with" \
             "--point-layer L --number-layer L --height-layer L" >&2
        exit 2
    fi

    printf '%s\n' 'OSTREL' 'ALL' '' '@click 201' "@file $work/export.txt" '@click 2' >"$work/script"
    local status=0
    "$cadhost" --batch --profile "$work/profile" --script "$work/script" "$drawing" \
        >"$work/transcript" 2>"$work/errors" || status=$?
    if [ $status -eq 2 ]; then
        cat "$work/errors" >&2
        exit 2
    fi
    if grep -q 'ungültige Auswahl' "$work/transcript"; then
        echo "ostrel export: $drawing holds no point or text objects to export" >&2
        exit 1
    fi
    if [ ! -f "$work/export.txt" ]; then
        if [ $status -ne 0 ] && grep -q '201' "$work/errors"; then
            echo "ostrel export: no surveyed points on the layers set in $drawing; nothing written" >&2
        else
            echo "ostrel export: the export did not finish (cadhost status $status):" >&2
            cat "$work/errors" "$work/transcript" >&2
        fi
        exit 1
    fi
    # A run that wrote part of the file and then failed (a full disk, a crash) leaves the
    # user's file as it was.
    if [ $status -ne 0 ]; then
        echo "ostrel export: the export did not finish (cadhost status $status); $out is left as it was:" >&2
        cat "$work/errors" >&2
        exit 1
    fi
    local lines
    lines=$(wc -l <"$work/export.txt")
    # A file the user made read-only stays as it is, as the dialog's own export would leave it.
    if [ -e "$out" ] && [ ! -w "$out" ]; then
        echo "ostrel export: cannot write $out: it is read-only" >&2
        exit 1
    fi
    if ! mv -fT -- "$work/export.txt" "$out"; then
        echo "ostrel export: cannot write $out" >&2
        exit 1
    fi
    echo "ostrel: wrote $lines lines to $out"
}

# The cadhost window with the module loaded; a drawing given is opened at start.
cmd_editor() {
    if [ $# -gt 1 ]; then
        echo "usage: ostrel editor [DRAWING]" >&2
        exit 2
    fi
    if [ -z "${QT_QPA_PLATFORM:-}" ] && [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
        echo "ostrel editor: no display (set DISPLAY or WAYLAND_DISPLAY, or QT_QPA_PLATFORM)" >&2
        exit 2
    fi
    local args=(--load "$libdir/ostrel.arx")
    if [ $# -eq 1 ]; then
        # An absolute path, so that a drawing named like an option stays a drawing.
        case "$1" in /*) args+=("$1") ;; *) args+=("$PWD/$1") ;; esac
    fi
    exec "$cadhost" "${args[@]}"
}

main() {
    local cmd=${1:-}
    [ $# -gt 0 ] && shift
    case "$cmd" in
        export) cmd_export "$@" ;;
        editor) cmd_editor "$@" ;;
        -h | --help | help) usage ;;
        *) usage >&2; exit 2 ;;
    esac
}

main "$@"
