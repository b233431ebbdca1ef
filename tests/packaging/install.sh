#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# An install into a temporary prefix holds every file, and the installed program, started as a
# new user starts it (from an unrelated folder, with a fresh HOME, offscreen), seeds its
# per-user folder, opens its tables and reaches its window with no error; a second start leaves
# the user's own fundo.bmp in place. Arguments: cmake, the build folder, the metadata's id.
set -euo pipefail
cmake=$1 build=$2 id=$3
here=$(cd "$(dirname "$0")" && pwd)
tmp=$(mktemp -d "${TMPDIR:-/tmp}/cheques-install-XXXXXX")
trap 'rm -rf "$tmp"' EXIT
prefix=$tmp/prefix
fail() { echo "FAIL: $*"; exit 1; }

"$cmake" --install "$build" --prefix "$prefix" >"$tmp/install.log" ||
    { cat "$tmp/install.log"; fail "the install failed"; }

# --- the files ---
sed -e '/^#/d' -e "s/@ID@/$id/" "$here/files.txt" | sort >"$tmp/expected"
(cd "$prefix" && find . \( -type f -o -type l \) | sed 's|^\./||' | sort) >"$tmp/installed"
diff -u "$tmp/expected" "$tmp/installed" || fail "the installed files differ from files.txt"
[ "$(readlink -f "$prefix/bin/cheques")" = "$(readlink -f "$prefix/libexec/cheques/Cheques")" ] ||
    fail "bin/cheques does not lead to libexec/cheques/Cheques"
[ -x "$prefix/bin/cheques" ] || fail "bin/cheques is not executable"
for png in "$prefix"/share/icons/hicolor/*x*/apps/cheques.png; do
    size=$(basename "$(dirname "$(dirname "$png")")")
    file -b "$png" | grep -q "^PNG image data, ${size%x*} x ${size#*x}," ||
        fail "$png is not a $size PNG: $(file -b "$png")"
done

# --- the installed program ---
templates=(Aux_Jur1.db Aux_Jur1.px Aux_Jur1.xg0 Aux_Jur1.yg0 Cal_jur1.DBF Cal_jur1.mdx)
mkdir -m 700 "$tmp/runtime"
# start FOLDER HOME [XDG_DATA_HOME]: the program as a desktop starts it, in a clean environment,
# told to close its window once shown; its exit code and what it wrote on stderr are kept.
start() {
    local folder=$1 home=$2 xdg=${3:-}
    mkdir -p "$home"
    set +e
    (cd "$folder" && env -i PATH=/usr/bin:/bin HOME="$home" LC_ALL=C.UTF-8 \
        XDG_RUNTIME_DIR="$tmp/runtime" QT_QPA_PLATFORM=offscreen CHEQUES_START_CHECK=1 \
        ${xdg:+XDG_DATA_HOME="$xdg"} "$prefix/bin/cheques") 2>"$tmp/stderr"
    code=$?
    set -e
}
expect_clean_start() {
    [ "$code" = 0 ] || { cat "$tmp/stderr"; fail "$1: exit code $code (3: a box was shown)"; }
}
expect_working_folder() {
    local folder=$1 what=$2
    for name in "${templates[@]}" fundo.bmp; do
        [ -f "$folder/$name" ] || fail "$what: $name is not in $folder"
    done
    [ "$(od -An -c "$folder/formula_juros.cfg" | tr -d ' ')" = '1\r\n' ] ||
        fail "$what: formula_juros.cfg was not written at the close"
}
expect_data_folder() {
    for name in "${templates[@]}"; do
        [ -f "$1/$name" ] || fail "$2: $name is not in the data folder $1"
    done
}

mkdir "$tmp/elsewhere"
home=$tmp/home
user=$home/.local/share/cheques
start "$tmp/elsewhere" "$home"
expect_clean_start "first start"
expect_working_folder "$user" "first start"
expect_data_folder "$user/temp" "first start"
cmp -s "$user/fundo.bmp" "$prefix/share/cheques/fundo.bmp" || fail "fundo.bmp was not seeded"
[ -z "$(ls -A "$tmp/elsewhere")" ] || fail "the program wrote into the folder it was started in"

# The user's own picture: a 1 x 1 bitmap, which a second start leaves in place.
printf 'BM\x3a\0\0\0\0\0\0\0\x36\0\0\0\x28\0\0\0\x01\0\0\0\x01\0\0\0\x01\0\x18\0\0\0\0\0\x04\0\0\0\x13\x0b\0\0\x13\x0b\0\0\0\0\0\0\0\0\0\0\0\0\xff\0' \
    >"$tmp/own.bmp"
cp "$tmp/own.bmp" "$user/fundo.bmp"
start "$tmp/elsewhere" "$home"
expect_clean_start "second start"
cmp -s "$user/fundo.bmp" "$tmp/own.bmp" || fail "the second start replaced the user's fundo.bmp"

# The check reports an error: a background that is no bitmap is shown as an error and fails.
# The box's caption is the program file's name, Cheques, though the command was cheques.
echo "not a picture" >"$user/fundo.bmp"
start "$tmp/elsewhere" "$home"
[ "$code" = 3 ] || { cat "$tmp/stderr"; fail "an unreadable background gave exit code $code"; }
grep -q "^Cheques: Cannot open file \"$user/fundo.bmp\"" "$tmp/stderr" ||
    { cat "$tmp/stderr"; fail "the unreadable background was not reported"; }

# Started inside a folder that holds its templates, it works there, as the build's program does.
mkdir "$tmp/own"
cp "$prefix"/share/cheques/* "$tmp/own/"
start "$tmp/own" "$tmp/home2"
expect_clean_start "start among the templates"
expect_working_folder "$tmp/own" "start among the templates"
[ ! -e "$tmp/home2/.local/share/cheques/fundo.bmp" ] ||
    fail "the per-user folder was seeded although the start folder holds the templates"
expect_data_folder "$tmp/home2/.local/share/cheques/temp" "start among the templates"

# XDG_DATA_HOME moves the per-user folder.
start "$tmp/elsewhere" "$tmp/home3" "$tmp/xdg"
expect_clean_start "start with XDG_DATA_HOME"
expect_working_folder "$tmp/xdg/cheques" "start with XDG_DATA_HOME"
expect_data_folder "$tmp/xdg/cheques/temp" "start with XDG_DATA_HOME"
[ ! -e "$tmp/home3/.local/share/cheques" ] || fail "XDG_DATA_HOME was not followed"

# The command-line companion, installed beside it, works in a clean environment with no display,
# the calculation report included.
calc() {
    (cd "$tmp/elsewhere" && env -i PATH=/usr/bin:/bin HOME="$tmp/home4" LC_ALL=C.UTF-8 \
        "$prefix/bin/cheques-calc" "$@")
}
printf '600,00;19/04/2024\n' >"$tmp/cheques.csv"
expected=$(printf '\xef\xbb\xbfValor;Data;Dias;Juros;Vlr.Apurado\r\n600,00;19/04/2024;45;27,27;572,73\r')
[ "$(calc --base 05/03/2024 --taxa 3 --compostos "$tmp/cheques.csv")" = "$expected" ] ||
    fail "the installed cheques-calc gave other figures"
calc --base 05/03/2024 --taxa 3 -o "$tmp/relatorio.pdf" "$tmp/cheques.csv" 2>"$tmp/stderr" ||
    { cat "$tmp/stderr"; fail "the installed cheques-calc wrote no PDF"; }
[ ! -s "$tmp/stderr" ] || { cat "$tmp/stderr"; fail "the installed cheques-calc said something"; }
head -c 5 "$tmp/relatorio.pdf" | grep -q '^%PDF-' || fail "the installed cheques-calc's PDF is no PDF"
echo "install and start: all checks passed"
