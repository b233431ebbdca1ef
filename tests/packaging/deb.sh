#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The Debian package builds; it holds exactly the installed files under /usr, depends on the
# libraries it links (dpkg-shlibdeps), on the report's fonts and on the stock dialogs'
# Portuguese, and lintian finds no error in it (its warnings are printed for the log).
# Arguments: cpack, the build folder, the version, the metadata's id.
set -euo pipefail
cpack=$1 build=$2 version=$3 id=$4
here=$(cd "$(dirname "$0")" && pwd)
tmp=$(mktemp -d "${TMPDIR:-/tmp}/cheques-deb-XXXXXX")
trap 'rm -rf "$tmp"' EXIT
fail() { echo "FAIL: $*"; exit 1; }

"$cpack" --config "$build/CPackConfig.cmake" -B "$tmp" >"$tmp/cpack.log" 2>&1 ||
    { cat "$tmp/cpack.log"; fail "cpack failed"; }
deb=$tmp/cheques_${version}_$(dpkg --print-architecture).deb
[ -f "$deb" ] || { ls "$tmp"; fail "no $(basename "$deb")"; }

# --- contents ---
sed -e '/^#/d' -e "s/@ID@/$id/" -e 's|^|./usr/|' "$here/files.txt" | sort >"$tmp/expected"
dpkg-deb -c "$deb" >"$tmp/listing"
awk '$1 !~ /^d/ {print $6}' "$tmp/listing" | sort >"$tmp/packaged"
diff -u "$tmp/expected" "$tmp/packaged" || fail "the package's files differ from files.txt"
grep -q ' \./usr/bin/cheques -> \.\./libexec/cheques/Cheques$' "$tmp/listing" ||
    fail "usr/bin/cheques is not a link to ../libexec/cheques/Cheques"
if awk '{print $2}' "$tmp/listing" | grep -qv '^root/root$'; then
    fail "files not owned by root"
fi

# --- control ---
field() { dpkg-deb -f "$deb" "$1"; }
[ "$(field Package)" = cheques ] || fail "package name $(field Package)"
[ "$(field Version)" = "$version" ] || fail "version $(field Version)"
depends=$(field Depends)
for package in libc6 libstdc++6 libqt6core6 libqt6gui6 libqt6widgets6 libqt6printsupport6 \
    fonts-liberation qt6-translations-l10n; do
    case ", $depends," in
    *", $package "* | *", $package,"*) ;;
    *) fail "Depends lacks $package: $depends" ;;
    esac
done
[ "$(field Description | wc -l)" -gt 3 ] || fail "no extended description"
[ -n "$(field Homepage)" ] || fail "no homepage"

# --- lintian ---
status=0
lintian --fail-on error --tag-display-limit 0 --display-info "$deb" >"$tmp/lintian" 2>&1 || status=$?
sed -e '/running with root privileges/d' "$tmp/lintian"
[ $status = 0 ] || fail "lintian reports errors"
echo "package: all checks passed"
