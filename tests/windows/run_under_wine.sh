#!/bin/sh
# Runs a cross-compiled test program under Wine in the run's prefix (WINEPREFIX), in a scratch
# folder of its own, and passes its exit status on.
# Usage: run_under_wine.sh PROGRAM.exe ARGS...
set -u
[ -f "$WINEPREFIX/system.reg" ] || { echo "no Wine prefix at $WINEPREFIX"; exit 1; }
program=$(cd "$(dirname "${1:?usage: run_under_wine.sh PROGRAM.exe ARGS...}")" && pwd)/$(basename "$1")
shift
dir=$(mktemp -d "${TMPDIR:-/tmp}/bexwintest.XXXXXX")
trap 'rm -rf "$dir"' EXIT
cd "$dir" || exit 1
wine "$program" "$@"
