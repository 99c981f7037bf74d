#!/bin/sh
# An installation under a prefix of its own: the programs, the data, the manual pages and the
# completion where a Linux system looks for them; the site settings in <prefix>/etc/bexprog, not
# readable by others, taken before the share folder's and after the working directory's, kept
# over a reinstall once the site changed them, and reported when they cannot be read.
# Usage: install_tree.sh BUILD_DIR
set -u
build=$(cd "${1:?usage: install_tree.sh BUILD_DIR}" && pwd)
scratch=$(mktemp -d "${TMPDIR:-/tmp}/bexinst.XXXXXX")
trap 'rm -rf "$scratch"' EXIT
prefix="$scratch/prefix"
failed=0
fail() {
  echo "FAIL: $*"
  failed=1
}

cmake --install "$build" --prefix "$prefix" >"$scratch/install.log" 2>&1 ||
  { cat "$scratch/install.log"; echo "FAIL: cmake --install failed"; exit 1; }

for f in bin/bexprog bin/bexsim share/bexprog/choices.dat share/bexprog/VXPROG.QSL \
  share/bexprog/DEFLT07.EEP share/bexprog/KVQVERS.DAT share/bexprog/bexprog-radio.schema.json \
  share/man/man1/bexprog.1.gz \
  share/man/man1/bexsim.1.gz share/bash-completion/completions/bexprog \
  share/bash-completion/completions/bexsim etc/bexprog/bexprog.ini; do
  [ -f "$prefix/$f" ] || fail "$f is not installed"
done
[ -e "$prefix/share/bexprog/bexprog.ini" ] && fail "the site settings are installed among the data"

settings="$prefix/etc/bexprog/bexprog.ini"
[ "$(stat -c %a "$settings")" = 640 ] || fail "bexprog.ini has mode $(stat -c %a "$settings"), not 640"
if getent group dialout >/dev/null && { [ "$(id -u)" -eq 0 ] || id -nG | grep -qw dialout; }; then
  [ "$(stat -c %G "$settings")" = dialout ] || fail "bexprog.ini is of group $(stat -c %G "$settings")"
fi

# One version: the program's and the version file's screen text.
version_line=$("$prefix/bin/bexprog" --version)
text=$(echo "$version_line" | sed -n 's/^bexprog [0-9.]* (\(.*\))$/\1/p')
[ -n "$text" ] || fail "--version says '$version_line'"
[ "$(head -c 6 "$prefix/share/bexprog/KVQVERS.DAT")" = "$text" ] ||
  fail "KVQVERS.DAT does not hold the version text $text"

# Which settings file a run takes shows in the port a batch read tries to open.
mkdir "$scratch/work"
cd "$scratch/work" || exit 1
port_tried() {
  # The port named in the message about the device that is not there.
  "$prefix/bin/bexprog" read -o OUT.EEP 2>&1 | grep -o '/nonexistent/[a-z-]*' | head -n 1
}
sed -i 's|^com1 *=.*|com1 = /nonexistent/etc-port|' "$settings"
[ "$(port_tried)" = /nonexistent/etc-port ] || fail "the installed settings were not read: $(port_tried)"
echo "com1 = /nonexistent/own-port" >bexprog.ini
[ "$(port_tried)" = /nonexistent/own-port ] || fail "the working directory's settings do not come first"
rm bexprog.ini

# A reinstall keeps the site's own settings and puts the supplied ones beside them.
cmake --install "$build" --prefix "$prefix" >"$scratch/install.log" 2>&1 || fail "reinstall failed"
grep -q '^com1 = /nonexistent/etc-port' "$settings" || fail "a reinstall replaced the site's settings"
[ -f "$settings.new" ] || fail "the supplied settings are not beside the site's"
[ "$(stat -c %a "$settings.new")" = 640 ] || fail "bexprog.ini.new is readable by others"

# Settings that are there but cannot be read: said plainly, and the command still runs.
mv "$settings" "$scratch/kept.ini"
mkdir "$settings"
"$prefix/bin/bexprog" diff "$prefix/share/bexprog/DEFLT07.EEP" "$prefix/share/bexprog/DEFLT07.EEP" \
  >/dev/null 2>"$scratch/err"
status=$?
grep -qF "cannot read the site settings $settings: is a directory" "$scratch/err" ||
  fail "an unreadable settings file is not reported: $(cat "$scratch/err")"
[ "$status" -eq 0 ] || fail "diff of a file with itself ended with $status"
# The full-screen program says it on its way out too, here where it cannot start without a
# terminal.
"$prefix/bin/bexprog" </dev/null >/dev/null 2>"$scratch/err"
grep -qF "cannot read the site settings $settings: is a directory" "$scratch/err" ||
  fail "the full-screen program does not report unreadable settings: $(cat "$scratch/err")"

[ "$failed" -eq 0 ] && echo "install tree: OK"
exit "$failed"
