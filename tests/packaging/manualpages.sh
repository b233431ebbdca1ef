#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The manual pages format without a warning from man or groff, and each has the sections a
# reader looks for. Arguments: the configured pages.
set -euo pipefail
status=0
for page in "$@"; do
    warnings=$(MANWIDTH=80 man --warnings -E UTF-8 -l -Tutf8 -Z "$page" 2>&1 >/dev/null || true)
    if [ -n "$warnings" ]; then
        echo "$page: $warnings"
        status=1
    fi
    text=$(MANWIDTH=80 man -E UTF-8 -l "$page" 2>/dev/null)
    case "$page" in
    */pt_BR/*) sections="NOME SINOPSE DESCRIÇÃO ARQUIVOS AMBIENTE" ;;
    *) sections="NAME SYNOPSIS DESCRIPTION FILES ENVIRONMENT" ;;
    esac
    for section in $sections; do
        grep -q "^$section\$" <<<"$text" || { echo "$page: no section $section"; status=1; }
    done
    for word in CHEQUES_WINDIR XDG_DATA_HOME formula_juros.cfg fundo.bmp .local/share/cheques; do
        grep -qF "$word" <<<"$text" || { echo "$page: $word is not explained"; status=1; }
    done
done
exit $status
