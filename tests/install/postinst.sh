#!/bin/sh
# The package's postinst over a site settings file of its own: the group dialout and mode 0640
# are given on the first install, and on an upgrade only to a file as the package lays it down
# (root's, 0640); a file the administrator tightened, one under dpkg-statoverride and any other
# action are left alone. The commands it runs are stubs that record what they were asked.
# Usage: postinst.sh SOURCE_DIR
set -u
source_dir=${1:?usage: postinst.sh SOURCE_DIR}
failed=0
scratch=$(mktemp -d "${TMPDIR:-/tmp}/bexpostinst.XXXXXX")
trap 'rm -rf "$scratch"' EXIT

settings="$scratch/bexprog.ini"
sed "s|^settings=.*|settings='$settings'|" "$source_dir/docs/debian/postinst" >"$scratch/postinst"
grep -q "^settings='$settings'" "$scratch/postinst" || {
  echo "FAIL: the postinst names no settings file to point elsewhere"
  exit 1
}
mkdir "$scratch/bin"
for tool in chgrp chmod; do
  printf '#!/bin/sh\necho "%s $*" >>"%s/calls"\n' "$tool" "$scratch" >"$scratch/bin/$tool"
done
printf '#!/bin/sh\ncat "%s/owner-mode"\n' "$scratch" >"$scratch/bin/stat"
printf '#!/bin/sh\nexit 0\n' >"$scratch/bin/getent"
printf '#!/bin/sh\n[ -f "%s/override" ]\n' "$scratch" >"$scratch/bin/dpkg-statoverride"
chmod +x "$scratch/bin/"*

# name | arguments | owner and mode found | statoverride set | the changes expected
while IFS='|' read -r name args found override expected; do
  : >"$settings"
  : >"$scratch/calls"
  echo "$found" >"$scratch/owner-mode"
  rm -f "$scratch/override"
  [ "$override" = yes ] && : >"$scratch/override"
  # shellcheck disable=SC2086 # the arguments are split as dpkg passes them
  PATH="$scratch/bin:$PATH" sh "$scratch/postinst" $args ||
    { echo "FAIL: $name: the postinst failed"; failed=1; }
  got=$(tr '\n' ';' <"$scratch/calls")
  [ "$got" = "$expected" ] || { echo "FAIL: $name: ran '$got', not '$expected'"; failed=1; }
done <<CASES
first install|configure|root:root 640|no|chgrp dialout $settings;chmod 0640 $settings;
upgrade of a tightened file|configure 1.0.0|root:root 600|no|
upgrade of a file given to dialout|configure 1.0.0|root:dialout 640|no|
upgrade onto the package's own copy|configure 1.0.0|root:root 640|no|chgrp dialout $settings;chmod 0640 $settings;
first install under dpkg-statoverride|configure|root:root 640|yes|
an aborted upgrade|abort-upgrade 1.0.1|root:root 640|no|
CASES

# Without the file (removed by the administrator) there is nothing to do.
rm -f "$settings"
: >"$scratch/calls"
PATH="$scratch/bin:$PATH" sh "$scratch/postinst" configure ||
  { echo "FAIL: without the file: the postinst failed"; failed=1; }
[ -s "$scratch/calls" ] && { echo "FAIL: without the file: ran $(cat "$scratch/calls")"; failed=1; }

[ "$failed" -eq 0 ] && echo "postinst: OK"
exit "$failed"
