#!/bin/sh
# Puts the source of libyaml, as Debian ships it, under DIR (DIR/libyaml-<version>/) for the
# Windows build to compile, and prints that folder. A source already there is used again.
# Needs a deb-src entry (tools/install-deps.sh --windows adds one). Usage: fetch-libyaml.sh DIR
set -eu
dir=${1:?usage: fetch-libyaml.sh DIR}
mkdir -p "$dir"
found=$(find "$dir" -maxdepth 3 -path '*/libyaml-*/include/yaml.h' 2>/dev/null | head -n 1)
if [ -z "$found" ]; then
  (cd "$dir" && apt-get source -q libyaml >/dev/null)
  found=$(find "$dir" -maxdepth 3 -path '*/libyaml-*/include/yaml.h' | head -n 1)
fi
[ -n "$found" ] || { echo "fetch-libyaml.sh: no libyaml source in $dir" >&2; exit 1; }
dirname "$(dirname "$found")"
