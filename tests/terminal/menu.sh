#!/bin/sh
# The real program in a real terminal (tmux, 80 x 25): first-run help, opening form, main menu,
# quit; then the closing lines are still in the terminal and the terminal is usable again.
# Usage: menu.sh BUILD_DIR
set -u
build=$(cd "${1:?usage: menu.sh BUILD_DIR}" && pwd)
command -v tmux >/dev/null 2>&1 || { echo "tmux is not installed"; exit 1; }

work=$(mktemp -d)
sock="bexmenu$$"
tmuxc() { tmux -L "$sock" "$@"; }
cleanup() { tmuxc kill-server 2>/dev/null; rm -rf "$work"; }
trap cleanup EXIT

fail() {
  echo "FAIL: $1"
  echo "--- screen ---"
  tmuxc capture-pane -p -t t 2>/dev/null
  exit 1
}

screen() { tmuxc capture-pane -p -t t; }
# Waits up to 15 s for a fixed text anywhere on the screen.
wait_for() {
  i=0
  while [ $i -lt 75 ]; do
    screen | grep -qF -- "$1" && return 0
    sleep 0.2
    i=$((i + 1))
  done
  fail "never saw: $1"
}
# The text of screen row $1 (1-based) from column $2 on, $3 characters.
# (Counted in characters: the frames are UTF-8.)
cells() { screen | sed -n "${1}p" | LC_ALL=C.UTF-8 sed -E "s/^.{$(($2 - 1))}(.{$3}).*/\1/"; }

tmuxc -f /dev/null new-session -d -s t -x 80 -y 25 "cd '$work' && PS1='ready\$ ' TERM=xterm-256color sh -i"
tmuxc set-option -t t status off >/dev/null
wait_for 'ready$'
tmuxc send-keys -t t "'$build/bexprog' --simulate --no-bell" Enter

# First run: the help text pages; Q ends it and the opening form follows.
wait_for 'Press spacebar to continue'
tmuxc send-keys -t t q
sleep 0.5
# The opening form starts in the confirmation field.
tmuxc send-keys -t t Y
wait_for 'Current Model:'

[ "$(cells 19 52 15)" = "Current Model: " ] || fail "row 19 column 52 is not the current model"
[ "$(cells 20 53 14)" = "Default File: " ] || fail "row 20 column 53 is not the default file"
[ "$(cells 21 53 14)" = "Adaptor Type: " ] || fail "row 21 column 53 is not the adaptor type"
cells 20 67 7 | grep -q '^DEFLT[0-9][0-9]' || fail "no default file name on row 20"

tmuxc send-keys -t t q
wait_for 'End the programmer now'
# Not "Y": the menu stays.
tmuxc send-keys -t t n
sleep 0.5
screen | grep -qF 'Current Model:' || fail "the menu did not stay after Q then N"
tmuxc send-keys -t t q
sleep 0.5
tmuxc send-keys -t t y
wait_for 'ready$'

screen | grep -qF 'Program ended by user request.' || fail "closing line 1 is gone"
screen | grep -qF 'Thanks for using Bexlan products.' || fail "closing line 2 is gone"
screen | grep -qF 'Current Model:' && fail "the menu is still on the terminal"

# The terminal is restored: canonical input and echo are back.
tmuxc send-keys -t t 'stty -a | tr " " "\n" | grep -x -e icanon -e echo | sort | tr "\n" +; echo' Enter
wait_for 'echo+icanon+'
echo "PASS"
