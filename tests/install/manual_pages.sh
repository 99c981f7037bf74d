#!/bin/sh
# The manual pages render without a single groff or man warning, at the usual terminal widths
# and on the typesetter, carry the sections a reader looks for, and name every option the
# programs' own usage texts list; those texts fit 80 columns.
# Usage: manual_pages.sh BUILD_DIR
set -u
build=$(cd "${1:?usage: manual_pages.sh BUILD_DIR}" && pwd)
failed=0
fail() {
  echo "FAIL: $*"
  failed=1
}

for page in bexprog bexsim; do
  source="$build/docs/$page.1"
  [ -f "$source" ] || { fail "$source was not built"; continue; }
  for device in ps utf8 ascii; do
    warnings=$(groff -man -ww -z -T"$device" "$source" 2>&1)
    [ -z "$warnings" ] || fail "$page.1 on $device: $warnings"
  done
  for width in 80 60 120; do
    warnings=$(MANWIDTH=$width MAN_KEEP_FORMATTING= man --warnings -E UTF-8 -l "$source" 2>&1 >/dev/null)
    [ -z "$warnings" ] || fail "$page.1 at $width columns: $warnings"
  done
  # The installed page is this one, compressed.
  if ! gzip -dc "$build/docs/$page.1.gz" | cmp -s - "$source"; then
    fail "$page.1.gz is not $page.1"
  fi
  text=$(groff -man -Tascii -P-cbou "$source" 2>/dev/null)
  for section in NAME SYNOPSIS DESCRIPTION OPTIONS FILES "EXIT STATUS" EXAMPLES "SEE ALSO"; do
    printf '%s\n' "$text" | grep -q "^$section\$" || fail "$page.1 has no section $section"
  done
  case $page in
    bexprog) usage=$("$build/bexprog" --help) ;;
    # Asked for, the usage is the answer: on standard output, with status 0.
    bexsim) usage=$("$build/bexsim" --help 2>/dev/null) || fail "bexsim --help does not end with 0" ;;
  esac
  # The usage text fits a terminal of 80 columns.
  wide=$(printf '%s\n' "$usage" | awk 'length($0) > 80')
  [ -z "$wide" ] || fail "$page --help has lines wider than 80 columns: $wide"
  # Every option word of the usage text: a "-" or "--" and a letter, not inside a word.
  options=$(printf '%s\n' "$usage" | grep -oE -- '(^|[^A-Za-z0-9-])--?[A-Za-z][A-Za-z0-9-]*' |
    sed 's/^[^-]*//' | sort -u)
  [ -n "$options" ] || fail "no options found in the usage text of $page"
  for option in $options; do
    printf '%s\n' "$text" | grep -qE -- "(^|[^A-Za-z0-9-])$option([^A-Za-z0-9-]|\$)" ||
      fail "$page.1 does not name $option, which $page --help lists"
  done
done

# What a user of the full-screen program and an administrator need to find in the page.
text=$(groff -man -Tascii -P-cbou "$build/docs/bexprog.1" 2>/dev/null)
for needle in "THE MAIN MENU" dialout /etc/bexprog/bexprog.ini VXPCONFG.DAT KVQVERS.DAT \
  "Quit at once" F2 F3 F9 129; do
  printf '%s\n' "$text" | grep -qF -- "$needle" || fail "bexprog.1 does not mention $needle"
done
# The grammar's table, as the program's parser and --help read it: the page has a synopsis of
# every command and names every option each is offered.
grammar=$("$build/bexgrammar")
[ -n "$grammar" ] || fail "bexgrammar printed no table"
for command in $(printf '%s\n' "$grammar" | sed -n 's/^command //p'); do
  [ "$command" = - ] && continue
  printf '%s\n' "$text" | grep -qE -- "^ *bexprog $command( |\$)" ||
    fail "bexprog.1 has no synopsis of the command $command"
done
for option in $(printf '%s\n' "$grammar" | awk '$1 == "option" { print $3 }' | sort -u); do
  printf '%s\n' "$text" | grep -qE -- "(^|[^A-Za-z0-9-])$option([^A-Za-z0-9-]|\$)" ||
    fail "bexprog.1 does not name $option, which the command table offers"
done
version=$("$build/bexprog" --version | sed -n 's/^bexprog \([^ ]*\).*/\1/p')
printf '%s\n' "$text" | grep -qF "bexprog $version" || fail "bexprog.1 is not of version $version"
for option in --version -V; do
  sim_version=$("$build/bexsim" "$option" 2>/dev/null) || fail "bexsim $option does not end with 0"
  [ "$sim_version" = "bexsim $version" ] || fail "bexsim $option says '$sim_version'"
done

[ "$failed" -eq 0 ] && echo "manual pages: OK"
exit "$failed"
