#!/bin/sh
# bexprog.exe's full screen under Wine in tmux beside the Linux program's, each 80 x 25 against a
# Linux bexsim of its own (model 3, the supplied default memory), the same keys sent to both:
# the opening form, a read of the radio, a channel edited, the image saved, programmed with its
# read-back, the program left. At each step, once both screens show what the step awaits, the
# two screens must be the same, cell for cell (the report's clock time put aside); the saved
# file and what each radio holds at the end must be the same too.
# Usage: full_screen.sh WINDOWS_BUILD_DIR LINUX_BUILD_DIR
set -u
winbuild=$(cd "${1:?usage: full_screen.sh WINDOWS_BUILD_DIR LINUX_BUILD_DIR}" && pwd)
hostbuild=$(cd "${2:?usage: full_screen.sh WINDOWS_BUILD_DIR LINUX_BUILD_DIR}" && pwd)
. "$(dirname "$0")/wine.inc"
command -v tmux >/dev/null 2>&1 || { echo "tmux is not installed"; exit 1; }

sock="bexwinfs$$"
tmuxc() { tmux -L "$sock" "$@"; }
screen_of() { tmuxc capture-pane -p -t "$1" 2>/dev/null | sed 's/[0-9][0-9]:[0-9][0-9]\( *\)$/HH:MM\1/'; }
fail() {
  echo "FAIL: $1"
  echo "--- Linux screen ---"
  screen_of lin
  echo "--- Windows screen ---"
  screen_of win
  exit 1
}
trap 'tmuxc kill-server 2>/dev/null; wine_cleanup' EXIT

L=$work/linux
W=$work/windows
mkdir -p "$L" "$W"
start_sim "$work/lsim" --model 3 --file "$hostbuild/share/DEFLT03.EEP" --stay \
  --save-on-exit "$L/radio.EEP"
start_sim "$work/wsim" --model 3 --file "$hostbuild/share/DEFLT03.EEP" --stay \
  --save-on-exit "$W/radio.EEP"
map_port 31 "$(head -1 "$work/wsim")"

# Each program is its session's command, so its screen starts at the top row; the line after
# it shows how it ended.
tmuxc -f /dev/null new-session -d -s lin -x 80 -y 25 \
  "cd '$L' && TERM=xterm-256color '$hostbuild/bexprog' --com1 '$(head -1 "$work/lsim")' --no-bell; echo \"ended \$?\"; sleep 600"
tmuxc set-option -g status off >/dev/null
tmuxc new-session -d -s win -x 80 -y 25 \
  "cd '$W' && TERM=xterm-256color wine '$winbuild/bexprog.exe' --com1 COM31 --no-bell; echo \"ended \$?\"; sleep 600"

# step TEXT: waits (up to 90 s: Wine starts slowly on a loaded machine) until both screens show
# TEXT and are the same; fails with both screens when they are not by then.
step() {
  i=0
  while [ $i -lt 450 ]; do
    l=$(screen_of lin)
    w=$(screen_of win)
    if printf '%s' "$l" | grep -qF -- "$1" && printf '%s' "$w" | grep -qF -- "$1"; then
      [ "$l" = "$w" ] && return 0
    fi
    sleep 0.2
    i=$((i + 1))
  done
  if printf '%s' "$l" | grep -qF -- "$1" && printf '%s' "$w" | grep -qF -- "$1"; then
    printf '%s\n' "$l" >"$work/l.screen"
    printf '%s\n' "$w" >"$work/w.screen"
    diff "$work/l.screen" "$work/w.screen"
    fail "the screens differ at: $1"
  fi
  fail "never saw on both screens: $1"
}
keys() {
  tmuxc send-keys -t lin "$@"
  tmuxc send-keys -t win "$@"
}

# The first run's help, then the opening form.
step 'Press spacebar to continue'
keys q
step 'Settings correct (Y/N)'
keys Y
step 'Current Model: M10 150 MOB'

# Read: the radio is another model than the configured one; take the radio's. The report of
# what was read follows.
keys 1
step 'Change to the radio'
keys Y
step 'Press spacebar to continue'
keys Space
step 'Current Model: M20 150 MOB'

# The channel editor: channel 0's receive frequency typed anew.
keys 3
step '151.6250 MHz'
keys Tab
step 'Channel Editor'
keys Tab
step 'Channel Editor'
keys 155
step 'Channel Editor'
keys 4375
step '155.4375 MHz'
keys F10
step 'Current Model: M20 150 MOB'

# Saved as RADIO1.
keys 6
step 'File name to save as'
keys RADIO1 Enter
step 'File saved.'

# Programmed: the channels, read back.
keys 2
step 'Write C)hannels, P)arameters, B)oth'
keys C
step 'Radio programmed OK'
keys Space
step 'Current Model: M20 150 MOB'

# Quit; the question about unsaved changes does not come, as the image was saved.
keys q
step 'End the programmer now (Y/N)'
keys y
step 'ended 0'

cmp "$L/RADIO1.EEP" "$W/RADIO1.EEP" || fail "the saved files differ"
stop_sims
cmp "$L/radio.EEP" "$W/radio.EEP" || fail "the radios hold different memories"
cmp -s "$W/radio.EEP" "$hostbuild/share/DEFLT03.EEP" && fail "the program wrote nothing to the radio"
echo "PASS"
