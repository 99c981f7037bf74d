#!/bin/sh
# Typing under a Latin-1 locale in a real terminal (tmux, 80 x 25): an accented letter comes as
# one byte and is taken as that one character (drawn as its Latin-1 byte, which tmux, reading
# UTF-8, may leave out), the keys after it stay keys of their own, and a character the PC's set lacks (the currency sign)
# is refused alone. The locale is made for the test with localedef; without it the test is
# passed over.
# Usage: latin1_locale.sh BUILD_DIR
set -u
build=$(cd "${1:?usage: latin1_locale.sh BUILD_DIR}" && pwd)
sock="bexlatin$$"
. "$(dirname "$0")/tmux_session.inc"
mkdir -p "$work/locales"
if ! localedef -i en_US -f ISO-8859-1 "$work/locales/en_US.ISO-8859-1" >/dev/null 2>&1; then
  echo "SKIP: localedef cannot make a Latin-1 locale"
  exit 0
fi
tmuxc send-keys -t t "LOCPATH='$work/locales' LC_ALL=en_US.ISO-8859-1 '$build/bexprog' --simulate --no-bell" Enter
wait_for 'Press spacebar to continue'
tmuxc send-keys -t t q
sleep 0.5
tmuxc send-keys -t t Y
wait_for 'Current Model:'

# The save dialog's name: X, e acute (E9), ABCD, the currency sign (A4), E.
tmuxc send-keys -t t 6
wait_for 'File name to save as'
tmuxc send-keys -t t X
tmuxc send-keys -t t -H e9
tmuxc send-keys -t t ABCD
tmuxc send-keys -t t -H a4
tmuxc send-keys -t t E
sleep 0.5
screen | grep -qE 'Enter cancels\): X.?ABCDE ' ||
  fail "the typed name is not X, the accented letter, ABCDE"
echo "PASS"
