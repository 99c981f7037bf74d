#!/bin/sh
# Installs the Debian packages the build and the tests need, when they are missing.
set -e
need=""
for p in cmake g++ make libncurses-dev libgtest-dev libgmock-dev tmux clang; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || need="$need $p"
done
if [ -n "$need" ]; then
  echo "Installing:$need"
  if [ "$(id -u)" -ne 0 ]; then SUDO=sudo; else SUDO=""; fi
  $SUDO apt-get update -q
  DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -q $need
fi
