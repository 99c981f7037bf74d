#!/bin/sh
# The Windows packages of the build (make windows-package): the zip holds the program, every
# supplied file, the README, the licence and the site settings in one folder; the installer,
# run silently under Wine with the PATH component, puts the program and its data into Program
# Files, the site settings into ProgramData, a Start-menu entry that opens an 80 x 25 console,
# and the program folder on PATH; the installed program runs; the uninstaller removes what it
# put there, takes the folder off PATH and keeps the user's radio data and the site settings.
# Usage: package.sh WINDOWS_BUILD_DIR VERSION
set -u
winbuild=$(cd "${1:?usage: package.sh WINDOWS_BUILD_DIR VERSION}" && pwd)
version=${2:?usage: package.sh WINDOWS_BUILD_DIR VERSION}
hostbuild=$winbuild
here=$(cd "$(dirname "$0")" && pwd)
# The installer puts the site settings into ProgramData, where the other tests of the run would
# find them: it runs in a Wine prefix of its own.
own=$(mktemp -d "${TMPDIR:-/tmp}/bexwin-package.XXXXXX")
"$here/wine_prefix.sh" start "$own/prefix" >/dev/null ||
  { echo "FAIL: no Wine prefix for the installer"; rm -rf "$own"; exit 1; }
BEX_WINEPREFIX=$own/prefix
. "$here/wine.inc"
trap 'wine_cleanup; "$here/wine_prefix.sh" stop "$own/prefix"; rm -rf "$own"' EXIT

zipfile=$winbuild/bexprog-$version-windows-x64.zip
setup=$winbuild/bexprog-$version-setup.exe
[ -f "$zipfile" ] || fail "no $zipfile (make windows-package)"
[ -f "$setup" ] || fail "no $setup (make windows-package)"

# --- the zip ---
unzip -Z1 "$zipfile" | sort >"$work/zip.list"
{
  for f in bexprog.exe README.txt LICENSE.txt bexprog.ini; do echo "bexprog-$version/$f"; done
  for f in "$winbuild"/share/*; do
    [ "$(basename "$f")" = bexprog.ini ] && continue
    echo "bexprog-$version/share/$(basename "$f")"
  done
} | sort >"$work/want.list"
grep -v '/$' "$work/zip.list" >"$work/zip.files"
cmp -s "$work/want.list" "$work/zip.files" || {
  diff "$work/want.list" "$work/zip.files"
  fail "the zip does not hold exactly the program, its data, README, licence and settings"
}
unzip -q "$zipfile" -d "$work/unzipped"
cmp "$work/unzipped/bexprog-$version/bexprog.exe" "$winbuild/bexprog.exe" ||
  fail "the zip's bexprog.exe is not the build's"
ini=$work/unzipped/bexprog-$version/bexprog.ini
grep -q '^com1 = COM1' "$ini" || fail "the packaged site settings do not name COM1"
grep -q '/dev/\|/etc/' "$ini" && fail "the packaged site settings name Linux paths"
head -1 "$ini" | od -c | grep -q '\\r  \\n' || fail "the packaged site settings have no CR LF line ends"
# The program reads them as the Linux program reads the supplied ones: same codes.
for key in level1_code level3_code challenge_constant tune_unlock_code tune_marker full_write; do
  [ "$(grep "^$key" "$ini" | tr -d '\r')" = "$(grep "^$key" "$(dirname "$0")/../../data/bexprog.ini")" ] ||
    fail "the packaged $key differs"
done

# --- the installer, silent, with the PATH component ---
drive=$WINEPREFIX/drive_c
progdir="$drive/Program Files/bexprog"
menu="$drive/ProgramData/Microsoft/Windows/Start Menu/Programs/bexprog"
data="$drive/users/Public/Documents/bexprog"
envkey='HKLM\SYSTEM\CurrentControlSet\Control\Session Manager\Environment'
syspath() { wine reg query "$envkey" /v Path 2>/dev/null | tr -d '\r' | sed -n 's/^ *Path *REG_[A-Z_]* *//p'; }
before=$(syspath)
[ -n "$before" ] || fail "the prefix has no system PATH"
wine "$setup" /S /ADDTOPATH || fail "the silent installation failed"
[ -f "$progdir/bexprog.exe" ] || fail "no bexprog.exe in Program Files"
for f in "$winbuild"/share/*; do
  b=$(basename "$f")
  [ "$b" = bexprog.ini ] && continue
  cmp -s "$f" "$progdir/share/$b" || fail "share/$b is not installed as built"
done
[ -f "$drive/ProgramData/bexprog/bexprog.ini" ] || fail "no site settings in ProgramData"
[ -f "$menu/bexprog.lnk" ] || fail "no Start-menu entry"
# The shortcut starts cmd.exe, which sets the console to 80 x 25 and runs the program.
lnk=$(tr -d '\000' <"$menu/bexprog.lnk")
case $lnk in *"mode con cols=80 lines=25"*) ;; *) fail "the Start-menu entry does not set 80 x 25" ;; esac
case $lnk in *cmd.exe*) ;; *) fail "the Start-menu entry does not start cmd.exe" ;; esac
case $lnk in *'Program Files\bexprog\bexprog.exe'*) ;; *) fail "the Start-menu entry does not run the program" ;; esac
[ -d "$data" ] || fail "no radio data folder"
[ "$(syspath)" = "$before;C:\\Program Files\\bexprog" ] || fail "PATH is not the old one with the program folder: $(syspath)"

# The installed program runs and finds its data.
out=$(cd "$data" && wine "C:\\Program Files\\bexprog\\bexprog.exe" report \
  "C:\\Program Files\\bexprog\\share\\DEFLT03.EEP" 2>&1) ||
  fail "the installed program does not run: $out"
case $out in *"M20 150 MOB"*) ;; *) fail "the installed program's report names no model: $out" ;; esac

# A second installation keeps the site's own settings.
printf 'level1_code = SITE\r\n' >"$drive/ProgramData/bexprog/bexprog.ini"
wine "$setup" /S || fail "the second installation failed"
[ "$(cat "$drive/ProgramData/bexprog/bexprog.ini")" = "$(printf 'level1_code = SITE\r')" ] ||
  fail "the second installation replaced the site's settings"
[ -f "$drive/ProgramData/bexprog/bexprog.ini.new" ] || fail "no bexprog.ini.new beside the site's"
[ "$(syspath)" = "$before;C:\\Program Files\\bexprog" ] || fail "a second installation changed PATH again: $(syspath)"

# --- the uninstaller ---
printf 'FF\r\n' >"$data/MINE.EEP"
printf 'mine\r\n' >"$progdir/notes.txt"
wine "C:\\Program Files\\bexprog\\uninstall.exe" /S || fail "the uninstaller did not start"
# It copies itself away and runs from there: wait for it to end.
i=0
while [ -e "$progdir/bexprog.exe" ] || [ -e "$progdir/uninstall.exe" ]; do
  i=$((i + 1))
  [ $i -gt 300 ] && fail "the uninstaller did not remove the program in 60 s"
  sleep 0.2
done
[ -d "$progdir/share" ] && fail "the uninstaller left the share folder"
[ -e "$menu" ] && fail "the uninstaller left the Start-menu entry"
[ -f "$data/MINE.EEP" ] || fail "the uninstaller removed the user's radio data"
[ -f "$progdir/notes.txt" ] || fail "the uninstaller removed a file the user put into the program folder"
[ -f "$drive/ProgramData/bexprog/bexprog.ini" ] || fail "the uninstaller removed the site settings"
[ "$(syspath)" = "$before" ] || fail "PATH is not as before the installation: $(syspath)"
echo "PASS"
