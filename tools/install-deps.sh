#!/bin/sh
# Installs the Debian packages the build and the tests need, when they are missing: the compilers
# and libraries, tmux for the terminal tests, groff and man-db to check the manual pages, bash for
# the completion test, dpkg-dev and fakeroot to build the Debian package, lintian to check it.
set -e
need=""
for p in cmake g++ make libncurses-dev libyaml-dev pkg-config libgtest-dev libgmock-dev tmux clang \
  groff-base man-db bash dpkg-dev fakeroot lintian python3-jsonschema python3-yaml; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || need="$need $p"
done
if [ -n "$need" ]; then
  echo "Installing:$need"
  if [ "$(id -u)" -ne 0 ]; then SUDO=sudo; else SUDO=""; fi
  $SUDO apt-get update -q
  DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -q $need
fi
