#!/bin/sh
# The include check against small source trees: each case adds one include line to one layer's
# file and says whether the check must pass or fail.
set -u
check=$(dirname "$0")/check_includes.sh
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0

# layer | include line | expected (pass or fail)
cases='
model/a.cpp|#include "platform/files.h"|pass
model/a.cpp|#include "model/image.h"|pass
core/a.cpp|#include "platform/files.h"|pass
editors/a.h|#include "files_reports/reports.h"|pass
platform/a.cpp|#include "model/image.h"|fail
model/a.h|#include "ui/console.h"|fail
files_reports/a.cpp|#include "editors/channel_editor.h"|fail
files_reports/a.cpp|#include "core/config.h"|fail
editors/a.cpp|  #  include "core/config.h"|fail
ui/a.cpp|#include <radio_link/serial.h>|fail
radio_link/a.cpp|#include "../files_reports/radio_files.h"|fail
model/a.cpp|// #include "core/config.h" in a comment|pass
model/a.cpp|#include "modelling/x.h"|pass
platform/windows/a.cpp|#include "platform/files.h"|pass
platform/windows/a.cpp|#include <windows.h>|pass
platform/a.h|#include <windows.h>|fail
platform/a.cpp|#include <windows.h>|fail
platform/windows/a.cpp|#include "model/image.h"|fail
platform/windows/a.h|#include "core/config.h"|fail
core/a.cpp|#include <windows.h>|fail
ui/a.h|  #  include <Windows.h>|fail
'
echo "$cases" | while IFS='|' read -r file line expected; do
  [ -n "$file" ] || continue
  tree="$work/tree"
  rm -rf "$tree"
  for layer in platform model ui radio_link files_reports editors core; do
    mkdir -p "$tree/$layer"
    printf '#include "%s/own.h"\n' "$layer" >"$tree/$layer/own.cpp"
  done
  mkdir -p "$(dirname "$tree/$file")"
  printf '%s\n' "$line" >"$tree/$file"
  output=$("$check" "$tree" 2>&1)
  result=$?
  if [ "$expected" = pass ] && [ "$result" -ne 0 ]; then
    echo "FAIL: $file with '$line' was refused: $output"
    echo x >>"$work/failed"
  elif [ "$expected" = fail ] && [ "$result" -eq 0 ]; then
    echo "FAIL: $file with '$line' was let through"
    echo x >>"$work/failed"
  elif [ "$expected" = fail ] && ! echo "$output" | grep -q "^$file:1: "; then
    echo "FAIL: $file with '$line' refused without naming the file and line: $output"
    echo x >>"$work/failed"
  fi
done
if [ -f "$work/failed" ]; then exit 1; fi
echo "include check: every case as expected"
