#!/usr/bin/env bash
# Installs the build into a temporary DESTDIR and runs what was installed from there: the user
# command through a symbolic link in PATH exports the installed example drawing, byte for byte
# as the checkout's ./ostrel (also through a link in PATH) does with the build, and the
# installed cadhost finds the installed module.
set -euo pipefail

build=$1
checkout=$2
drawing=$checkout/examples/survey.dxf
work=$(mktemp -d "${TMPDIR:-/tmp}/ostrel-stage.XXXXXX")
trap 'rm -rf "$work"' EXIT
fail() {
    echo "staged_export: $*" >&2
    exit 1
}

DESTDIR="$work/stage" cmake --install "$build" --prefix /usr/local >"$work/install.log" ||
    fail "cmake --install failed: $(cat "$work/install.log")"
prefix="$work/stage/usr/local"
for file in bin/ostrel bin/cadhost bin/dxfinfo lib/ostrel/ostrel.arx lib/ostrel/ostrel_settings \
    lib/ostrel/libcad.so lib/ostrel/libmfc.so lib/ostrel/libacui.so \
    share/man/man1/ostrel.1.gz share/man/man1/cadhost.1.gz share/man/man1/dxfinfo.1.gz \
    share/applications/ostrel.desktop share/icons/hicolor/32x32/apps/ostrel.png \
    share/doc/ostrel/examples/survey.dxf share/doc/ostrel/copyright; do
    [ -e "$prefix/$file" ] || fail "$file is not installed"
done
# The installed programs find their libraries relative to themselves, not in the build.
for program in bin/cadhost bin/dxfinfo lib/ostrel/ostrel.arx lib/ostrel/ostrel_settings; do
    if readelf -d "$prefix/$program" | grep -E 'R(UN)?PATH' | grep -qF "$build"; then
        fail "$program keeps a path into the build folder"
    fi
done

# A clean environment: no settings stored, no display, the user command only through PATH;
# only the sanitizers' options of a sanitizer build pass.
mkdir -p "$work/path" "$work/home" "$work/run"
ln -s "$prefix/bin/ostrel" "$work/path/ostrel"
ln -s "$checkout/ostrel" "$work/path/ostrel-dev"
clean_env=(HOME="$work/home" PATH="$work/path:/usr/bin:/bin")
for option in ASAN_OPTIONS LSAN_OPTIONS UBSAN_OPTIONS; do
    [ -z "${!option:-}" ] || clean_env+=("$option=${!option}")
done
run() {
    (cd "$work/run" && env -i "${clean_env[@]}" "$@")
}
layers=(--point-layer Punkte --number-layer PunktNr --height-layer Hoehen)
run ostrel export "$prefix/share/doc/ostrel/examples/survey.dxf" -o installed.txt "${layers[@]}" \
    >"$work/export.out" 2>&1 || fail "the installed ostrel export failed: $(cat "$work/export.out")"
# The checkout's own build folder is found from the script's place; another one is named.
dev_env=()
[ "$(readlink -f "$build")" = "$(readlink -f "$checkout/build")" ] || dev_env=(OSTREL_BUILD_DIR="$build")
run env "${dev_env[@]}" ostrel-dev export "$drawing" -o built.txt "${layers[@]}" \
    >"$work/export-dev.out" 2>&1 ||
    fail "the checkout's ./ostrel export failed: $(cat "$work/export-dev.out")"
[ -s "$work/run/installed.txt" ] || fail "the installed export wrote an empty file"
cmp "$work/run/installed.txt" "$work/run/built.txt" ||
    fail "the installed export differs from the build's"

# Without --load the installed cadhost loads the installed module, whose command then runs.
printf 'OSTREL_ABOUT\n@dump\n@close\n' >"$work/about"
run "$prefix/bin/cadhost" --batch --script "$work/about" >"$work/about.out" 2>&1 ||
    fail "the installed cadhost failed: $(cat "$work/about.out")"
grep -q '^dialog ' "$work/about.out" ||
    fail "the installed cadhost did not run OSTREL_ABOUT: $(cat "$work/about.out")"
