#!/bin/bash
# ostrel: the user's command. Exports the surveyed points of drawings through cadhost and the
# module, or opens the cadhost window. It finds cadhost, the module and its helper from where
# it lies: beside it in a build folder, or under ../lib/ostrel when installed.
set -euo pipefail

# Where it lies, without a program to ask unless it is reached through a symbolic link.
self=${BASH_SOURCE[0]}
[ ! -L "$self" ] || self=$(readlink -f "$self")
here=.
[[ $self != */* ]] || here=${self%/*}
[[ $here == /* ]] || here=$PWD/$here
cadhost="$here/cadhost"
libdir="$here"
[ -f "$libdir/ostrel.arx" ] || libdir="$here/../lib/ostrel"

# The point list dialog, its list and its buttons, as the module's resources number them.
readonly kPointListDialog=223 kPointList=213 kExportButton=201 kCloseButton=2

usage() {
    cat <<'USAGE'
usage: ostrel COMMAND [ARGS]

  export    DRAWING... [-o OUT] [options]
            export the surveyed points (ostrel export --help)
  editor    [options] [DRAWING]
            open the cadhost window with the module (ostrel editor --help)

Exit status: 0 done; 1 an export failed; 2 bad options or input.
Example: ostrel export survey.dxf -o punkte.txt
USAGE
}

export_usage() {
    cat <<'USAGE'
usage: ostrel export DRAWING... [-o OUT] [--point-layer L] [--number-layer L]
                     [--height-layer L] [--delimiter D] [--codepage NAME]
                     [--jobs N] [--threads N]
Exports the surveyed points of each drawing (a DXF file, or a folder of them)
through the module's own command and dialogs: one line per location, number,
value code, x, y and height.

  -o, --output OUT    the export file (default punkte.txt); with several
                      drawings, a folder, or a name ending in /: the folder
                      that gets one export per drawing, named after it
                      (survey.dxf gives survey.txt)
  --point-layer L     the layer of the point objects
  --number-layer L    the layer of the point number texts
  --height-layer L    the layer of the height texts
  --delimiter D       between the values of a line (default ;); not empty, no
                      line break
                      layers and delimiter not given come from the settings
                      the point list dialog stored last; an export never
                      changes them
  --codepage NAME     read drawings before AC1021 in this code page, whatever
                      they declare ($DWGCODEPAGE names: ANSI_1252, ANSI_1251,
                      ANSI_932)
  --jobs N            drawings exported at once (default: the number of cores)
  --threads N         threads that read each drawing's ENTITIES section, ASCII
                      drawings only (1 to 64; default: one per MiB of the
                      drawing, at most the cores and 8); the export is the
                      same for any number
  -h, --help          this text
A value may also follow its option after = (--output=punkte.txt). After --,
every argument is a drawing.

Exit status: 0 every export written; 1 an export failed (its file is left as it
was); 2 bad options, a drawing that cannot be read, or a layer the drawing does
not have; 130, 143, 129 stopped by SIGINT (Ctrl-C), SIGTERM, SIGHUP (the files
are left as they were).
Examples: ostrel export survey.dxf -o punkte.txt --point-layer Punkte \
              --number-layer PunktNr --height-layer Hoehen
          ostrel export projekt/ -o exporte/ --jobs 4
USAGE
}

# "1 line", "2 lines": a count with its noun, into the variable named first.
count_into() {
    if [ "$2" -eq 1 ]; then printf -v "$1" '1 %s' "$3"; else printf -v "$1" '%s %s' "$2" "$4"; fi
}

counted() {
    local text
    count_into text "$@"
    echo "$text"
}

# A double-quoted string of the run report (\\, \", \n, \t, \r escaped) as it is.
unquote() {
    local text=$1 out="" c
    while [ -n "$text" ]; do
        c=${text:0:1}
        text=${text:1}
        if [ "$c" = '\' ]; then
            c=${text:0:1}
            text=${text:1}
            case "$c" in n) c=$'\n' ;; t) c=$'\t' ;; r) c=$'\r' ;; esac
        fi
        out+=$c
    done
    printf '%s' "$out"
}

# The text in double quotes, \\ and \" escaped, into the variable named first.
quote_into() {
    local text=${2//\\/\\\\}
    printf -v "$1" '"%s"' "${text//\"/\\\"}"
}

readonly kQuoted='"((\\.|[^"\\])*)"'

# The layers of the drawing from the report: "POINTS<TAB>TEXTS<TAB>NAME" lines. The name comes
# last, so that a tab in it stays in the name when the line is read.
report_layers() {
    local line
    while IFS= read -r line; do
        if [[ $line =~ ^layer\ $kQuoted\ points=([0-9]+)\ texts=([0-9]+)$ ]]; then
            printf '%s\t%s\t%s\n' "${BASH_REMATCH[3]}" "${BASH_REMATCH[4]}" \
                "$(unquote "${BASH_REMATCH[1]}")"
        fi
    done <"$1"
}

layer_listing() {
    local report=$1 drawing=$2 name points texts
    echo "  layers of $drawing:"
    while IFS=$'\t' read -r points texts name; do
        echo "    $name: $(counted "$points" point points), $(counted "$texts" text texts)"
    done < <(report_layers "$report")
}

# How many points and texts the report gives for one layer: "POINTS TEXTS".
layer_counts() {
    local report=$1 wanted=$2 name points texts
    while IFS=$'\t' read -r points texts name; do
        if [ "$name" = "$wanted" ]; then
            echo "$points $texts"
            return
        fi
    done < <(report_layers "$report")
    echo "0 0"
}

# The hint for texts that stand on points in x and y only (heights as z on one side).
plan_only_hint() {
    local report=$1 point_layer=$2 number_layer=$3 height_layer=$4 line texts verb
    local pattern="^plan-only points=$kQuoted texts=$kQuoted count=([0-9]+) x=(\S+) y=(\S+) point-z=(\S+) text-z=(\S+)$"
    while IFS= read -r line; do
        [[ $line =~ $pattern ]] || continue
        [ "$(unquote "${BASH_REMATCH[1]}")" = "$point_layer" ] || continue
        texts=$(unquote "${BASH_REMATCH[3]}")
        [ "$texts" = "$number_layer" ] || [ "$texts" = "$height_layer" ] || continue
        verb=stand
        [ "${BASH_REMATCH[5]}" != 1 ] || verb=stands
        echo "ostrel export: hint: $(counted "${BASH_REMATCH[5]}" text texts) on '$texts' $verb" \
            "on points of '$point_layer' in x and y but not in z (e.g. at" \
            "${BASH_REMATCH[6]},${BASH_REMATCH[7]}: point z ${BASH_REMATCH[8]}, text z" \
            "${BASH_REMATCH[9]}); points and texts pair only where x, y and z all agree"
    done <"$report"
}

# What the run report says, read in one pass and bytewise (a line may quote a name that is not
# valid in the user's locale): the rows of the list by kind (the columns are number, value code,
# x, y and height), the script line of an unmet expectation (empty when all were met), and
# whether the file was written.
read_report() {
    local LC_ALL=C line cells n
    report_rows=0 report_complete=0 report_text_only=0 report_no_number=0
    report_unmet="" report_written=false
    while IFS= read -r line; do
        if [[ $line =~ ^tally\ [0-9]+\ rows=([0-9]+) ]]; then
            report_rows=${BASH_REMATCH[1]}
        elif [[ $line =~ ^cells\ ([-x]{5})\ ([0-9]+)$ ]]; then
            cells=${BASH_REMATCH[1]}
            n=${BASH_REMATCH[2]}
            if [ "${cells:2:2}" != xx ]; then
                report_text_only=$((report_text_only + n))
            elif [ "${cells:0:1}" = x ]; then
                report_complete=$((report_complete + n))
            else
                report_no_number=$((report_no_number + n))
            fi
        elif [[ -z $report_unmet && $line =~ ^unmet\ line=([0-9]*)\  ]]; then
            report_unmet=${BASH_REMATCH[1]}
        elif [[ $line == "file written "* ]]; then
            report_written=true
        fi
    done <"$1"
}

# The rows by kind in words, into the variable named first.
summary_into() {
    local complete text_only no_number
    count_into complete "$2" "complete point" "complete points"
    count_into text_only "$3" "row from texts without a point object" \
        "rows from texts without a point object"
    count_into no_number "$4" "point without a number" "points without a number"
    printf -v "$1" '%s, %s, %s' "$complete" "$text_only" "$no_number"
}

# Why a file could not be created where nothing is missing but the file itself: its folder may
# not exist, or be one where files cannot be created (such as /proc).
missing_part() {
    if [ -d "$(dirname -- "$1")" ]; then
        echo "files cannot be created in its folder"
    else
        echo "its folder does not exist"
    fi
}

# A working folder in the temporary folder, into the variable named second, or a message that
# says why there is none (exit 1). The helpers run with exec inside $(...) here and below, as the
# shell would otherwise fork twice for a command whose output it takes, a small export's
# milliseconds each.
make_work_folder() {
    local kind=$1 tmp=${TMPDIR:-/tmp} made
    if ! made=$(exec mktemp -d "$tmp/ostrel-$kind.XXXXXX" 2>&1); then
        echo "ostrel export: cannot make a working folder in $tmp (TMPDIR): ${made##*: }" >&2
        exit 1
    fi
    printf -v "$2" '%s' "$made"
}

# The folder for the export's copy of the user's settings: in memory where the system has such a
# folder, as the saves into the copy are thrown away with it and syncing them to a disk took a
# third of a small export; otherwise in the working folder. Sets export_profile.
make_profile_folder() {
    local work=$1 memory
    for memory in "${XDG_RUNTIME_DIR:-}" /dev/shm; do
        if [ -n "$memory" ] && [ -d "$memory" ] && [ -w "$memory" ] &&
            export_profile=$(exec mktemp -d "$memory/ostrel-profile.XXXXXX" 2>/dev/null); then
            return
        fi
    done
    export_profile=$work/profile
    mkdir -p "$export_profile"
}

# The folder of many exports, made when missing (exit 2 when it cannot be).
make_output_folder() {
    local folder=$1 error
    # Without its trailing slashes, so that a file named "afile/" is seen as the file it is.
    local plain=${folder%"${folder##*[!/]}"}
    if [ -e "${plain:-/}" ] && [ ! -d "${plain:-/}" ]; then
        echo "ostrel export: cannot write the exports into $folder: it is a file, not a folder" >&2
        exit 2
    fi
    if ! error=$(mkdir -p -- "$folder" 2>&1); then
        error=${error##*: }
        case "$error" in
            "No such file or directory") error=$(missing_part "$plain") ;;
            "Not a directory") error="a part of its path is a file, not a folder" ;;
        esac
        echo "ostrel export: cannot make the folder $folder: $error" >&2
        exit 2
    fi
    # Before any drawing is read, which would otherwise fail one by one at the end of each.
    if [ ! -w "$folder" ] || [ ! -x "$folder" ]; then
        echo "ostrel export: cannot write the exports into $folder: permission denied; the" \
            "folder is read-only" >&2
        exit 2
    fi
}

# Why the file was not written, from the report's "file failed" record.
write_failure() {
    local report=$1 out=$2 line cause err why
    line=$(grep -m1 '^file failed ' "$report" || true)
    [ -n "$line" ] || return 1
    [[ $line =~ cause=([0-9]+)\ errno=([0-9]+)\ $kQuoted$ ]] || return 1
    cause=${BASH_REMATCH[1]}
    err=${BASH_REMATCH[2]}
    why=$(unquote "${BASH_REMATCH[3]}")
    case "$cause/$err" in
        11/*) why="another program holds it locked (sharing violation, cause 11)" ;;
        */21) why="it is a folder" ;;
        5/1) why="it is not a regular file (a FIFO, a device or a socket)" ;;
        5/13) why="permission denied; the file or its folder is read-only" ;;
        */28) why="the file system is full" ;;
        */27) why="the file-size limit (ulimit -f) was reached" ;;
        */20) why="a part of its path is a file, not a folder" ;;
        */2) why=$(missing_part "$out") ;;
        *) why="$why (cause $cause)" ;;
    esac
    if [ -e "$out" ]; then
        why+="; it is left as it was"
    else
        why+="; nothing written"
    fi
    echo "ostrel export: cannot write $out: $why" >&2
}

# A helper's messages as the user's: under this command's name, with a temporary path replaced
# by what it stands for, and the user's own help named instead of the helper's.
show_messages() {
    local errors=$1 program=$2 path=$3 named=$4 line
    while IFS= read -r line; do
        line=${line//"$path"/$named}
        line=${line/"see $program --help"/see ostrel export --help}
        printf '%s\n' "${line/#"$program: "/ostrel export: }"
    done <"$errors" >&2
}

# cadhost's messages, the script named as such.
show_errors() {
    show_messages "$1" cadhost "$2" "the export's script"
}

# The user's configuration folder as the host finds it (acui's profile folder), into the variable
# named first, without a fork where the environment tells it: $XDG_CONFIG_HOME, else ~/.config,
# with ~ from $HOME or, where that is not set (cron, service units), from the password database.
user_config_home() {
    if [ -n "${XDG_CONFIG_HOME:-}" ]; then
        printf -v "$1" '%s' "$XDG_CONFIG_HOME"
        return
    fi
    local home=${HOME:-}
    [ -n "$home" ] || home=$(getent passwd "$UID" | cut -d: -f6)
    printf -v "$1" '%s/.config' "$home"
}

# The reader's warnings among cadhost's messages: what the drawing had that may explain why it
# did not export.
show_reader_warnings() {
    local errors=$1 prefix="cadhost: $2: warning: " line
    while IFS= read -r line; do
        if [[ $line == "$prefix"* ]]; then
            printf 'ostrel export: %s\n' "${line#cadhost: }"
        fi
    done <"$errors" >&2
}

# Why the export's script cannot carry an output name, if it cannot, into the variable named
# first: the script holds the name on a line of its own, in the host's code page (UTF-8).
name_problem() {
    local name=$2 LC_ALL=C
    printf -v "$1" '%s' ""
    if [[ $name == *$'\n'* || $name == *$'\r'* ]]; then
        printf -v "$1" '%s' "its name holds a line break"
    elif [[ $name == *[![:ascii:]]* ]] &&
        ! printf '%s' "$name" | iconv -f UTF-8 -t UTF-8 >/dev/null 2>&1; then
        printf -v "$1" '%s' "its name is not valid UTF-8, the host's code page"
    fi
}

# Runs the clean-up at exit; on SIGINT, SIGTERM or SIGHUP runs it with "stop", then says what is
# left as it was and exits as the shell does for a signal (128 + its number), so that scripts can
# tell a stop.
trap_stops() {
    local cleanup=$1
    stop_note=$2
    trap "$cleanup" EXIT
    trap "$cleanup stop; stopped INT 130" INT
    trap "$cleanup stop; stopped TERM 143" TERM
    trap "$cleanup stop; stopped HUP 129" HUP
}

# Stops this shell's background jobs and waits for them: all of them, so that one started just
# before the stop, whose id the shell had not noted yet, stops too.
stop_jobs() {
    local pids=()
    read -r -d '' -a pids < <(jobs -p) || true
    [ ${#pids[@]} -gt 0 ] || return 0
    kill -TERM "${pids[@]}" 2>/dev/null || true
    wait "${pids[@]}" 2>/dev/null || true
}

stopped() {
    trap - EXIT
    echo "ostrel export: stopped by SIG$1; $stop_note" >&2
    exit "$2"
}

# Exports one drawing to one file, both named as the user gave them (cadhost runs in the same
# folder, and takes the drawing after --, so that one named like an option stays a drawing).
export_one() {
    local drawing=$1 out=$2 why
    name_problem why "$out"
    if [ -n "$why" ]; then
        # Quoted, so that the message stays one line and shows the bytes.
        echo "ostrel export: cannot write $(printf '%q' "$out"): $why; nothing written" >&2
        return 2
    fi
    # Global, so that the clean-up at exit still knows them after this function has returned;
    # it also stops cadhost when the export itself is stopped.
    make_work_folder export export_work
    export_profile=""
    cadhost_runs=false
    local work=$export_work
    # Without a fork to ask for jobs when cadhost, the only one, has ended.
    stop_export() {
        ! $cadhost_runs || stop_jobs
        # A stop after cadhost wrote the export: the file is the new one, not the old.
        if [ "${1:-}" = stop ] && grep -qs '^file written ' "$export_work/report"; then
            stop_note=$export_written_note
        fi
        rm -rf "$export_work" ${export_profile:+"$export_profile"}
    }
    trap_stops stop_export "$out is left as it was"
    export_written_note="$out was written before the stop"

    local userprofile
    user_config_home userprofile
    userprofile+=/cadhost
    make_profile_folder "$work"
    local profile=$export_profile
    local layers status=0
    layers=$(exec "$libdir/ostrel_settings" --copy-of "$userprofile" "$profile" \
        "${settings[@]}" 2>"$work/errors") || status=$?
    # Its messages name the copy of the user's settings: they are the user's own file's.
    show_messages "$work/errors" ostrel_settings "$profile" "$userprofile"
    if [ $status -eq 3 ]; then
        # ostrel_settings names the missing settings by their keys; the user knows the options.
        local missing=${layers//LayerPoint/--point-layer}
        missing=${missing//LayerNumber/--number-layer}
        missing=${missing//LayerHeight/--height-layer}
        echo "ostrel export: no layer given or stored for $missing; give them with" \
            "--point-layer L --number-layer L --height-layer L, or choose them once in the" \
            "point list's settings (Einstellungen) under ostrel editor" >&2
        return 2
    elif [ $status -ne 0 ]; then
        return 2
    fi
    local layer_list=()
    mapfile -t layer_list <<<"$layers"

    # The user's values are whole lines of the script: a layer name after "@expect layer ", the
    # output in double quotes; neither can hold a line break. The lines of the expectations are
    # kept, to tell from the report which one did not hold.
    local absolute_out=$out
    case "$absolute_out" in /*) ;; *) absolute_out="$PWD/$out" ;; esac
    local lines=("${layer_list[@]/#/@expect layer }")
    lines+=(OSTREL ALL '' "@expect dialog $kPointListDialog")
    local list_line=${#lines[@]}
    lines+=("@tally $kPointList" "@expect $kPointList filled 0,2,3")
    local complete_line=${#lines[@]}
    local quoted_out
    quote_into quoted_out "$absolute_out"
    lines+=("@click $kExportButton" "@file $quoted_out")
    [ ! -e "$absolute_out" ] || lines+=('@answer yes')
    lines+=("@expect dialog $kPointListDialog" "@click $kCloseButton")
    printf '%s\n' "${lines[@]}" >"$work/script"

    local args=(--batch --profile "$profile" --script "$work/script" --report "$work/report")
    [ -z "$codepage" ] || args+=(--codepage "$codepage")
    [ -z "$threads" ] || args+=(--threads "$threads")
    status=0
    cadhost_runs=true
    "$cadhost" "${args[@]}" -- "$drawing" >"$work/transcript" 2>"$work/errors" &
    wait $! || status=$?
    cadhost_runs=false

    if [ $status -eq 2 ]; then
        show_errors "$work/errors" "$work/script"
        return 2
    fi
    read_report "$work/report"
    local rows=$report_rows complete=$report_complete text_only=$report_text_only
    local no_number=$report_no_number unmet=$report_unmet summary
    summary_into summary "$complete" "$text_only" "$no_number"
    if [ $status -eq 4 ] && [ "$unmet" -le ${#layer_list[@]} ]; then
        layer_errors "$work/report" "$drawing" "${layer_list[@]}"
        show_reader_warnings "$work/errors" "$drawing"
        return 2
    fi
    if [ $status -eq 4 ] && [ "$unmet" -eq "$list_line" ]; then
        echo "ostrel export: $drawing holds no point or text objects to export;" \
            "nothing written" >&2
        what_counts "$drawing" >&2
        show_reader_warnings "$work/errors" "$drawing"
        return 1
    fi
    if [ $status -eq 4 ] && [ "$unmet" -eq "$complete_line" ]; then
        local kept="nothing written"
        [ ! -e "$out" ] || kept+=", $out is left as it was"
        echo "ostrel export: $drawing: no row has both a number and coordinates; $kept" >&2
        echo "ostrel export: $(counted "$rows" row rows): $summary" >&2
        likely_cause "$work/report" "$drawing" "${layer_list[@]}" >&2
        show_reader_warnings "$work/errors" "$drawing"
        return 1
    fi
    if [ $status -ne 0 ] || ! $report_written; then
        if ! write_failure "$work/report" "$out"; then
            echo "ostrel export: the export of $drawing did not finish (cadhost status" \
                "$status); $out is left as it was:" >&2
            show_errors "$work/errors" "$work/script"
        fi
        return 1
    fi
    local written
    count_into written "$rows" line lines
    echo "ostrel: wrote $written to $out: $summary"
    # Reader warnings, one line per kind.
    show_errors "$work/errors" "$work/script"
    if [ "$text_only" -gt 0 ] || [ "$no_number" -gt 0 ]; then
        plan_only_hint "$work/report" "${layer_list[@]}" >&2
    fi
    return 0
}

# Names each of the point, number and height layers that the drawing lacks (the host checks them
# in turn and stops at the first), so that one run shows every one to mend, then the layers it has.
layer_errors() {
    local report=$1 drawing=$2 options=(--point-layer --number-layer --height-layer)
    local keys=(LayerPoint LayerNumber LayerHeight) layers=("${@:3}") i name points texts
    local names=()
    while IFS=$'\t' read -r points texts name; do
        names+=("$name")
    done < <(report_layers "$report")
    for i in 0 1 2; do
        local layer=${layers[$i]} suggestion="" found=false
        for name in "${names[@]}"; do
            [ "$name" != "$layer" ] || found=true
            if [ "${name,,}" = "${layer,,}" ] && [ -z "$suggestion" ]; then
                suggestion="; did you mean '$name'?"
            fi
        done
        $found && continue
        local source=${options[$i]}
        [ -n "${given[${keys[$i]}]:-}" ] || source="the stored ${keys[$i]} setting"
        echo "ostrel export: $source: no layer '$layer' in $drawing$suggestion" >&2
    done
    layer_listing "$report" "$drawing" >&2
}

# What most likely made every row incomplete: texts on points in x and y only, or empty layers.
likely_cause() {
    local report=$1 drawing=$2 point_layer=$3 number_layer=$4 height_layer=$5 hint counts
    hint=$(plan_only_hint "$report" "$point_layer" "$number_layer" "$height_layer")
    if [ -n "$hint" ]; then
        echo "$hint"
        return
    fi
    local empty=false
    read -r -a counts < <(layer_counts "$report" "$point_layer")
    if [ "${counts[0]}" -eq 0 ]; then
        echo "ostrel export: the point layer '$point_layer' holds no point objects"
        empty=true
    fi
    read -r -a counts < <(layer_counts "$report" "$number_layer")
    if [ "${counts[1]}" -eq 0 ]; then
        echo "ostrel export: the number layer '$number_layer' holds no texts"
        empty=true
    fi
    ! $empty || what_counts "$drawing"
}

# Drawings from other programs often hold their points as blocks or their labels as MTEXT: the
# export takes POINT and TEXT objects only, and dxfinfo shows what each layer does hold (by name
# when PATH finds the one beside this command).
what_counts() {
    local drawing dxfinfo="$here/dxfinfo"
    printf -v drawing '%q' "$1"
    [ "$(command -v dxfinfo)" != "$dxfinfo" ] || dxfinfo=dxfinfo
    echo "ostrel export: only POINT and TEXT objects are exported; $dxfinfo $drawing lists" \
        "the objects on each layer"
}

# Refuses (exit 2) an argument that starts with a dash but is no option; a drawing of that name
# is one to give as ./NAME or after --.
unknown_option() {
    local command=$1 arg=$2
    if [ -e "$arg" ]; then
        echo "ostrel $command: unknown option $arg; for the file of that name, give ./$arg" \
            "or put it after --" >&2
    else
        echo "ostrel $command: unknown option $arg (ostrel $command --help lists them)" >&2
    fi
    exit 2
}

# The drawings of a folder argument: its DXF files, sorted.
expand_drawings() {
    local arg file
    for arg in "$@"; do
        if [ -d "$arg" ]; then
            while IFS= read -r -d '' file; do
                printf '%s\0' "$file"
            done < <(find "$arg" -maxdepth 1 -type f -iname '*.dxf' -print0 | sort -z)
        else
            printf '%s\0' "$arg"
        fi
    done
}

# An export written over a drawing loses it: refuses (exit 2) an output that is one of the
# drawings, also through a symbolic or a hard link.
refuse_output_among_drawings() {
    local out=$1 drawing
    shift
    [ -e "$out" ] || return 0
    for drawing in "$@"; do
        if [ "$out" -ef "$drawing" ]; then
            echo "ostrel export: the output $out is the drawing $drawing; nothing written" >&2
            exit 2
        fi
    done
}

# One drawing's outcome in many: its one line, and under it, indented, what explains it (the
# layers of the drawing, a hint, reader warnings).
drawing_outcome() {
    local status=$1 out=$2 err=$3 drawing=$4
    if [ "$status" -eq 0 ]; then
        head -n 1 "$out"
    elif [ -s "$err" ]; then
        head -n 1 "$err"
    else
        echo "ostrel export: $drawing: failed (status $status)"
    fi
    local explain='s/^ostrel export: //; s/^/  /'
    if [ "$status" -eq 0 ]; then
        sed "$explain" "$err"
    else
        tail -n +2 "$err" | sed "$explain"
    fi
}

# Several drawings at once, each into its own file in the folder; one outcome line each, the worst
# status at the end.
export_many() {
    local folder=$1
    shift
    local drawings=()
    mapfile -d '' -t drawings < <(expand_drawings "$@")
    if [ ${#drawings[@]} -eq 0 ]; then
        echo "ostrel export: no DXF drawings in $*" >&2
        exit 2
    fi
    make_output_folder "$folder"
    local -A outputs=()
    local targets=() drawing name target
    for drawing in "${drawings[@]}"; do
        name=$(basename -- "$drawing")
        target="${folder%/}/${name%.*}.txt"
        if [ -n "${outputs[$target]:-}" ]; then
            echo "ostrel export: $drawing and ${outputs[$target]} would both write $target" >&2
            exit 2
        fi
        outputs[$target]=$drawing
        targets+=("$target")
        refuse_output_among_drawings "$target" "${drawings[@]}"
    done

    [ -n "$jobs" ] || jobs=$(nproc 2>/dev/null || echo 1)
    # Global, for the clean-up at exit.
    make_work_folder many many_work
    local work=$many_work
    declare -gA running=()
    stop_many() {
        stop_jobs
        rm -rf "$many_work"
    }
    trap_stops stop_many "the exports not yet written are left as they were"

    local total=${#drawings[@]} done=0 failed=0 worst=0 next=0 pid status index
    local progress=false
    [ -t 2 ] && progress=true
    while [ $done -lt "$total" ]; do
        while [ $next -lt "$total" ] && [ ${#running[@]} -lt "$jobs" ]; do
            (export_one "${drawings[$next]}" "${targets[$next]}") \
                >"$work/$next.out" 2>"$work/$next.err" &
            running[$!]=$next
            next=$((next + 1))
        done
        status=0
        wait -n -p pid "${!running[@]}" || status=$?
        index=${running[$pid]}
        unset "running[$pid]"
        done=$((done + 1))
        [ $status -eq 0 ] || failed=$((failed + 1))
        [ $status -le $worst ] || worst=$status
        $progress && printf '\r\033[K' >&2
        drawing_outcome "$status" "$work/$index.out" "$work/$index.err" "${drawings[$index]}"
        $progress && printf '%d of %s done, %s' "$done" "$(counted "$total" drawing drawings)" \
            "$(counted "$failed" failure failures)" >&2
    done
    $progress && printf '\r\033[K' >&2
    return $worst
}

# Whether the argument is a long option of the list with its value after "=" (--output=F); an
# empty value there is refused, as "--output=" is more likely a slip than a wish for no name.
attached_value() {
    local command=$1 options=" $2 " arg=$3
    [[ $arg == --?*=* && $options == *" ${arg%%=*} "* ]] || return 1
    if [ -z "${arg#*=}" ]; then
        echo "ostrel $command: ${arg%%=*}= needs a value after =" >&2
        exit 2
    fi
}

# Refuses (exit 2) values that cadhost checks itself (a code page, a number of threads), before
# anything else runs: its refusal is shown as the command's own.
refuse_bad_values() {
    local command=$1 refusal
    shift
    if ! refusal=$("$cadhost" "$@" --help 2>&1 >/dev/null); then
        refusal=${refusal//"see cadhost --help"/see ostrel $command --help}
        printf '%s\n' "${refusal//"cadhost: "/ostrel $command: }" >&2
        exit 2
    fi
}

# After "--" every argument is a drawing. One that is this command's option and names no file
# was meant as an option: refused at once (exit 2), where as a drawing each word would fail.
refuse_options_as_drawings() {
    local arg
    for arg in "$@"; do
        case "${arg%%=*}" in
            -o | --output | --point-layer | --number-layer | --height-layer | --delimiter | \
                --codepage | --jobs | --threads | -h | --help) ;;
            *) continue ;;
        esac
        [ ! -e "$arg" ] || continue
        echo "ostrel export: $arg after -- would be a drawing, and there is no such file;" \
            "options go before --" >&2
        exit 2
    done
}

cmd_export() {
    local out="" value
    local -a inputs=()
    settings=()
    codepage=""
    threads=""
    jobs="" # the number of cores, asked for only when several drawings are exported
    declare -gA given=()
    while [ $# -gt 0 ]; do
        # Here $1 is always an option or a drawing, never a value: --output=F is --output F.
        if attached_value export "--output --point-layer --number-layer --height-layer \
            --delimiter --codepage --jobs --threads" "$1"; then
            set -- "${1%%=*}" "${1#*=}" "${@:2}"
        fi
        case "$1" in
            -o | --output | --point-layer | --number-layer | --height-layer | --delimiter | \
                --codepage | --jobs | --threads)
                if [ $# -lt 2 ]; then
                    echo "ostrel export: $1 needs a value" >&2
                    exit 2
                fi
                value=$2
                case "$1" in
                    -o | --output) out=$value ;;
                    --point-layer) settings+=(LayerPoint "$value") given[LayerPoint]=1 ;;
                    --number-layer) settings+=(LayerNumber "$value") given[LayerNumber]=1 ;;
                    --height-layer) settings+=(LayerHeight "$value") given[LayerHeight]=1 ;;
                    --delimiter) settings+=(Delimiter "$value") ;;
                    --codepage) codepage=$value ;;
                    --jobs)
                        if ! [[ $value =~ ^[1-9][0-9]*$ ]]; then
                            echo "ostrel export: --jobs needs a number of 1 or more, not '$value'" >&2
                            exit 2
                        fi
                        jobs=$value ;;
                    --threads)
                        if ! [[ $value =~ ^[1-9][0-9]?$ ]] || ((value > 64)); then
                            echo "ostrel export: --threads needs a number from 1 to 64, not '$value'" >&2
                            exit 2
                        fi
                        threads=$value ;;
                esac
                case "$1" in
                    --*-layer)
                        if [[ $value == *$'\n'* || $value == *$'\r'* || -z $value ]]; then
                            echo "ostrel export: $1: a layer name can be neither empty nor hold a line break" >&2
                            exit 2
                        fi ;;
                    --delimiter)
                        if [[ $value == *$'\n'* || $value == *$'\r'* || -z $value ]]; then
                            echo "ostrel export: $1: a delimiter can be neither empty nor hold a line break" >&2
                            exit 2
                        fi ;;
                    -o | --output)
                        if [[ $value == *$'\n'* || $value == *$'\r'* || -z $value ]]; then
                            echo "ostrel export: $1: the output can be neither empty nor hold a line break" >&2
                            exit 2
                        fi
                        # Elsewhere "-" is standard output; here it would silently be a file.
                        if [ "$value" = - ]; then
                            echo "ostrel export: $1 -: the export is written to a file, not to" \
                                "standard output; name the file (./- for one named -)" >&2
                            exit 2
                        fi ;;
                esac
                shift 2 ;;
            -h | --help) export_usage; return 0 ;;
            --)
                shift
                refuse_options_as_drawings "$@"
                inputs+=("$@")
                break ;;
            -*)
                unknown_option export "$1" ;;
            *) inputs+=("$1"); shift ;;
        esac
    done
    [ -z "$codepage" ] || refuse_bad_values export --codepage "$codepage"
    if [ ${#inputs[@]} -eq 0 ]; then
        echo "usage: ostrel export DRAWING... [-o OUT] [options] (ostrel export --help)" >&2
        exit 2
    fi
    local many=false
    if [ ${#inputs[@]} -gt 1 ] || [ -d "${inputs[0]}" ] || [[ $out == */ ]]; then
        many=true
    fi
    if [ -n "$out" ] && [ -d "$out" ]; then
        many=true
    fi
    if $many; then
        export_many "${out:-.}" "${inputs[@]}"
        return
    fi
    out=${out:-punkte.txt}
    refuse_output_among_drawings "$out" "${inputs[0]}"
    export_one "${inputs[0]}" "$out"
}

# The cadhost window with the module loaded; a drawing given is opened at start.
cmd_editor() {
    local args=(--load "$libdir/ostrel.arx")
    local -a drawings=()
    while [ $# -gt 0 ]; do
        if attached_value editor "--codepage --threads" "$1"; then
            set -- "${1%%=*}" "${1#*=}" "${@:2}"
        fi
        case "$1" in
            -h | --help)
                cat <<'USAGE'
usage: ostrel editor [--codepage NAME] [--threads N] [DRAWING]
Opens the cadhost window with the module loaded, and DRAWING (a DXF file) in it.

  --codepage NAME     read a drawing before AC1021 in this code page, whatever
                      it declares ($DWGCODEPAGE names: ANSI_1252, ANSI_1251,
                      ANSI_932)
  --threads N         threads that read a drawing's ENTITIES section, ASCII
                      drawings (1 to 64; default: one per MiB of the drawing,
                      at most the cores and 8)
  -h, --help          this text
A value may also follow its option after = (--codepage=ANSI_1251).

Exit status: 0 the window was closed; 2 bad arguments or no display.
Example: ostrel editor survey.dxf
USAGE
                return 0 ;;
            --codepage | --threads)
                if [ $# -lt 2 ]; then
                    echo "ostrel editor: $1 needs a value" >&2
                    exit 2
                fi
                args+=("$1" "$2")
                shift 2 ;;
            --) shift; drawings+=("$@"); break ;;
            -*)
                unknown_option editor "$1" ;;
            *) drawings+=("$1"); shift ;;
        esac
    done
    if [ ${#drawings[@]} -gt 1 ]; then
        echo "usage: ostrel editor [--codepage NAME] [--threads N] [DRAWING]" >&2
        exit 2
    fi
    # Before any window opens.
    refuse_bad_values editor "${args[@]}"
    if [ -z "${QT_QPA_PLATFORM:-}" ] && [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
        echo "ostrel editor: no display (set DISPLAY or WAYLAND_DISPLAY, or QT_QPA_PLATFORM)" >&2
        exit 2
    fi
    if [ ${#drawings[@]} -eq 1 ]; then
        args+=(-- "${drawings[0]}")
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
        "") usage >&2; exit 2 ;;
        -*)
            echo "ostrel: unknown option $cmd (ostrel --help lists the commands)" >&2
            exit 2 ;;
        *)
            echo "ostrel: unknown command '$cmd' (ostrel --help lists them)" >&2
            exit 2 ;;
    esac
}

main "$@"
