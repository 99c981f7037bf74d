#!/bin/sh
# Fails when a test program under Wine lists any test for the filter given: the filter leaves
# out every test some other ctest test runs, so what it lists would never run.
# Usage: none_left_out.sh PROGRAM.exe --gtest_filter=-...
set -u
here=$(dirname "$0")
list=$("$here/run_under_wine.sh" "$1" --gtest_list_tests "$2") || { echo "$list"; exit 1; }
# Test lines are indented; suite lines end in a dot.
left=$(printf '%s\n' "$list" | tr -d '\r' | grep -v '^Running main\|^Note:' | grep -v '^ *$')
if [ -n "$left" ]; then
  echo "These tests run in no ctest test of the Windows build:"
  printf '%s\n' "$left"
  exit 1
fi
echo "every test runs"
