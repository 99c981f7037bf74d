#!/bin/sh
# The Debian package: built with CPack from the build tree into a folder of its own, named
# bexprog_<version>_<arch>.deb, with its dependencies found from the binaries, cups-client
# recommended, the site settings a conffile of mode 0640 and the README in its doc folder;
# unpacked, its bexprog runs and reports a supplied default file. With "lintian" as second argument, lintian finds no error in
# it (skipped, status 77, when lintian is not installed).
# Usage: package.sh BUILD_DIR [lintian]
set -u
build=$(cd "${1:?usage: package.sh BUILD_DIR [lintian]}" && pwd)
check=${2:-}
here=$(cd "$(dirname "$0")" && pwd)
failed=0
fail() {
  echo "FAIL: $*"
  failed=1
}

if [ "$check" = lintian ] && ! command -v lintian >/dev/null; then
  echo "lintian is not installed: tools/install-deps.sh installs it"
  exit 77
fi
scratch=$(mktemp -d "${TMPDIR:-/tmp}/bexdeb.XXXXXX")
trap 'rm -rf "$scratch"' EXIT

version=$("$build/bexprog" --version | sed -n 's/^bexprog \([^ ]*\).*/\1/p')
arch=$(dpkg --print-architecture)
deb="$scratch/bexprog_${version}_$arch.deb"
cpack --config "$build/CPackConfig.cmake" -B "$scratch" >"$scratch/cpack.log" 2>&1 ||
  { cat "$scratch/cpack.log"; echo "FAIL: cpack failed"; exit 1; }
[ -f "$deb" ] || { ls "$scratch"; echo "FAIL: no $deb"; exit 1; }

if [ "$check" = lintian ]; then
  lintian --no-tag-display-limit "$deb" >"$scratch/lintian.log" 2>&1
  if grep -q '^E:' "$scratch/lintian.log"; then
    cat "$scratch/lintian.log"
    fail "lintian finds errors in the package"
  fi
  # The settings' mode 0640 is meant, and the package's overrides say so.
  if grep -q 'non-standard-file-perm' "$scratch/lintian.log"; then
    cat "$scratch/lintian.log"
    fail "lintian is not told that the settings' mode is meant"
  fi
  [ "$failed" -eq 0 ] && echo "lintian: no errors"
  exit "$failed"
fi

field() { dpkg-deb -f "$deb" "$1"; }
dpkg-deb -c "$deb" >"$scratch/contents"
[ "$(field Package)" = bexprog ] || fail "package name $(field Package)"
[ "$(field Version)" = "$version" ] || fail "package version $(field Version), not $version"
[ "$(field Architecture)" = "$arch" ] || fail "architecture $(field Architecture)"
for library in libc6 libncursesw6 libstdc++6; do
  field Depends | grep -q "$library" || fail "Depends does not name $library: $(field Depends)"
done
field Recommends | grep -qw cups-client || fail "cups-client is not recommended"
dpkg-deb --ctrl-tarfile "$deb" | tar -xOf - ./conffiles >"$scratch/conffiles"
grep -qx /etc/bexprog/bexprog.ini "$scratch/conffiles" ||
  fail "the site settings are not a conffile"
grep -q '^-rw-r----- .* \./etc/bexprog/bexprog\.ini$' "$scratch/contents" ||
  fail "the site settings are not of mode 0640 in the package"
for f in usr/bin/bexprog usr/bin/bexsim usr/share/man/man1/bexprog.1.gz \
  usr/share/bash-completion/completions/bexprog usr/share/bexprog/DEFLT07.EEP \
  usr/share/bexprog/bexprog-radio.schema.json \
  usr/share/doc/bexprog/copyright usr/share/doc/bexprog/README.md.gz \
  usr/share/lintian/overrides/bexprog; do
  grep -q " \./$f\$" "$scratch/contents" || fail "the package has no $f"
done

# The unpacked program finds its data beside its bin folder, wherever it was unpacked.
root="$scratch/root"
dpkg-deb -x "$deb" "$root" || { echo "FAIL: dpkg-deb -x failed"; exit 1; }
[ "$("$root/usr/bin/bexprog" --version | cut -d' ' -f2)" = "$version" ] ||
  fail "the unpacked bexprog says $("$root/usr/bin/bexprog" --version)"
mkdir "$scratch/work"
cd "$scratch/work" || exit 1
"$root/usr/bin/bexprog" report "$root/usr/share/bexprog/DEFLT07.EEP" >"$scratch/report" 2>"$scratch/err" ||
  fail "report of DEFLT07.EEP failed: $(cat "$scratch/err")"
"$build/bexprog" report "$build/share/DEFLT07.EEP" >"$scratch/expected" 2>/dev/null
cmp -s "$scratch/report" "$scratch/expected" ||
  fail "the unpacked program's report differs from the build tree's"
[ -s "$scratch/report" ] || fail "the report is empty"
gzip -dc "$root/usr/share/doc/bexprog/README.md.gz" | cmp -s - "$here/../../README.md" ||
  fail "the package's README is not the project's"

[ "$failed" -eq 0 ] && echo "package: OK"
exit "$failed"
