#!/bin/sh
# The channel editor in a real terminal (tmux, 80 x 25): main-menu "3" opens it on channel 0,
# a receive frequency is typed, F10 leaves it, the main menu is back, and the channel report
# (F9) shows the new frequency.
# Usage: channel_editor.sh BUILD_DIR
set -u
build=$(cd "${1:?usage: channel_editor.sh BUILD_DIR}" && pwd)
sock="bexchan$$"
. "$(dirname "$0")/tmux_session.inc"
tmuxc send-keys -t t "'$build/bexprog' --simulate --no-bell" Enter

# First run: the help text, then the opening form (model 1, a mobile radio of 16 channels).
wait_for 'Press spacebar to continue'
tmuxc send-keys -t t q
sleep 0.5
tmuxc send-keys -t t Y
wait_for 'Current Model:'

tmuxc send-keys -t t 3
wait_for 'Channel Editor'
[ "$(cells 4 21 1)" = "0" ] || fail "the editor did not open on channel 0"
[ "$(cells 8 21 8)" = "151.6250" ] || fail "channel 0 of the default image is not 151.6250"

# Field 1, then Tab to the type and Tab past the list members to the receive MHz.
tmuxc send-keys -t t Tab
sleep 0.3
tmuxc send-keys -t t Tab
sleep 0.3
tmuxc send-keys -t t 155
sleep 0.3
tmuxc send-keys -t t 4375
sleep 0.5
[ "$(cells 8 21 8)" = "155.4375" ] || fail "the typed receive frequency is not shown"
tmuxc send-keys -t t F10
wait_for 'Current Model:'

# The channel report of the working image: channel 0 receives on 155.4375 MHz and still
# transmits on 151.6250 MHz.
tmuxc send-keys -t t F9
wait_for 'CH   RX FREQ'
screen | grep -q '^0   1554375  1516250 ' || fail "the report does not show the typed frequency"

tmuxc send-keys -t t Space
wait_for 'Current Model:'
tmuxc send-keys -t t q
wait_for 'End the programmer now'
tmuxc send-keys -t t y
# The typed frequency was neither saved nor programmed.
wait_for 'Discard them (Y/N)?'
tmuxc send-keys -t t y
wait_for 'ready$'
screen | grep -qF 'Program ended by user request.' || fail "the program did not end"
