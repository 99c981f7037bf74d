#!/bin/sh
# The site settings of the Windows program, made from the supplied ones: where the file is
# looked for, the COM ports by their Windows names and the printers by theirs, every key of the
# supplied file, Windows line ends.
# Usage: windows_site_settings.sh SUPPLIED_INI OUTPUT_INI
set -eu
ini=${1:?usage: windows_site_settings.sh SUPPLIED_INI OUTPUT_INI}
out=${2:?no output file}

crlf() { sed 's/\r*$/\r/' "$1" >"$2"; }

{
  cat <<'HEAD'
# bexprog site settings. The program reads this file and never writes it or shows its values.
# It is looked for in %PROGRAMDATA%\bexprog\ (where the installer puts it), then beside the
# program. It holds the site's access codes: let only the technicians' group read it. A
# bexprog.ini in the working folder may set com1, com2, lpt1, lpt2 and full_write only.
HEAD
  sed -n '/^#$/,$p' "$ini" |
    sed -e 's|^com1 = /dev/ttyS0$|com1 = COM1|' -e 's|^com2 = /dev/ttyS1$|com2 = COM2|' \
      -e 's|^# Serial device of each COM port\.$|# Serial port of each COM port: COM1 .. COM256.|' \
      -e 's|^# Printer destination of each LPT port: empty for the default CUPS queue, "queue:NAME" for a$|# Printer destination of each LPT port: empty for the default Windows printer, "queue:NAME" for|' \
      -e 's|^# named queue, or a path (a device file or a file, appended to)\.$|# a named printer, or a path (a file, appended to).|'
} >"$out.lf"
crlf "$out.lf" "$out.new"
rm "$out.lf"
for key in $(sed -n 's/^\([a-z0-9_]*\) *=.*/\1/p' "$ini"); do
  grep -q "^$key *=" "$out.new" ||
    { rm "$out.new"; echo "windows_site_settings: $key is missing from the Windows site settings" >&2; exit 1; }
done
if grep -q '/dev/\|/etc/' "$out.new"; then
  echo "windows_site_settings: the Windows site settings still name a Linux path:" >&2
  grep -n '/dev/\|/etc/' "$out.new" >&2
  rm "$out.new"
  exit 1
fi
mv "$out.new" "$out"

