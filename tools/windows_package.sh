#!/bin/sh
# The Windows packages of a cross build: a zip of the program, its data, the README and the
# licence, and the NSIS installer (docs/windows/bexprog.nsi), both in BUILD_DIR.
# Usage: windows_package.sh BUILD_DIR VERSION SOURCE_DIR
#   BUILD_DIR/bexprog.exe and BUILD_DIR/share/ are the cross build's program and data.
set -eu
build=$(cd "${1:?usage: windows_package.sh BUILD_DIR VERSION SOURCE_DIR}" && pwd)
version=${2:?no version}
source=$(cd "${3:?no source folder}" && pwd)

[ -f "$build/bexprog.exe" ] || { echo "windows_package: no $build/bexprog.exe" >&2; exit 1; }
[ -d "$build/share" ] || { echo "windows_package: no $build/share" >&2; exit 1; }
command -v zip >/dev/null || { echo "windows_package: zip is not installed" >&2; exit 1; }
command -v makensis >/dev/null || { echo "windows_package: makensis is not installed" >&2; exit 1; }

name="bexprog-$version"
top="$build/package"
stage="$top/$name"
rm -rf "$top"
mkdir -p "$stage/share"

# Text files get Windows line ends.
crlf() { sed 's/\r*$/\r/' "$1" >"$2"; }

cp "$build/bexprog.exe" "$stage/"
# The site settings are installed apart (ProgramData\bexprog); the share folder keeps the rest.
for f in "$build"/share/*; do
  base=$(basename "$f")
  [ "$base" = bexprog.ini ] && continue
  cp "$f" "$stage/share/$base"
done
crlf "$source/README.md" "$stage/README.txt"
crlf "$source/docs/debian/copyright" "$stage/LICENSE.txt"

# The site settings: the cross build's share folder holds them as a Windows installation reads
# them (tools/windows_site_settings.sh).
cp "$build/share/bexprog.ini" "$stage/bexprog.ini"

# The zip: one folder bexprog-<version> with everything in it.
zipfile="$build/$name-windows-x64.zip"
rm -f "$zipfile"
(cd "$top" && zip -q -r -X "$zipfile" "$name")

# The installer's lists of data files: what it installs is what it removes.
: >"$stage/share_files.nsh"
: >"$stage/share_remove.nsh"
for f in "$stage"/share/*; do
  base=$(basename "$f")
  printf 'File "%s\\share\\%s"\r\n' "$stage" "$base" >>"$stage/share_files.nsh"
  printf 'Delete "$INSTDIR\\share\\%s"\r\n' "$base" >>"$stage/share_remove.nsh"
done
setup="$build/$name-setup.exe"
rm -f "$setup"
makensis -V2 -DVERSION="$version" -DSTAGE="$stage" -DOUTFILE="$setup" \
  "$source/docs/windows/bexprog.nsi"
rm "$stage/share_files.nsh" "$stage/share_remove.nsh"
echo "$zipfile"
echo "$setup"
