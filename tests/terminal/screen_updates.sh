#!/bin/sh
# What the program writes to change the screen in a real terminal (tmux, 80 x 25) leaves the
# same cells, characters and colours, as drawing the whole screen afresh: after help pages,
# the opening form typed into, the main menu and the channel editor's page changes, the screen
# is captured with its attributes, redrawn whole (a resize too small and back), and captured
# again.
# Usage: screen_updates.sh BUILD_DIR
set -u
build=$(cd "${1:?usage: screen_updates.sh BUILD_DIR}" && pwd)
sock="bexupdates$$"
. "$(dirname "$0")/tmux_session.inc"
tmuxc send-keys -t t "'$build/bexprog' --simulate --no-bell" Enter

# The screen with its attributes, then again after a redraw of the whole screen.
compare_with_redraw() {
  sleep 0.5
  before=$(tmuxc capture-pane -e -p -t t)
  tmuxc resize-window -t t -x 60 -y 20
  sleep 0.5
  tmuxc resize-window -t t -x 80 -y 25
  sleep 0.8
  after=$(tmuxc capture-pane -e -p -t t)
  [ "$before" = "$after" ] || {
    echo "$before" >"$work/before"
    echo "$after" >"$work/after"
    diff "$work/before" "$work/after" | head -20
    fail "$1: the updated screen differs from the screen drawn afresh"
  }
}

wait_for 'Press spacebar to continue'
for page in 1 2 3; do
  tmuxc send-keys -t t Space
  sleep 0.4
  compare_with_redraw "help page $page"
done
tmuxc send-keys -t t q
wait_for 'Radio model'
tmuxc send-keys -t t BTab BTab 1
compare_with_redraw "opening form"
tmuxc send-keys -t t Tab Y
wait_for 'Current Model:'
compare_with_redraw "main menu"
tmuxc send-keys -t t 3
wait_for 'Channel Editor'
for page in 1 2 3; do
  tmuxc send-keys -t t NPage
  sleep 0.4
  compare_with_redraw "channel page $page"
done
echo "PASS"
