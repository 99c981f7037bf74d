#!/bin/sh
# Installs the Debian packages the build and the tests need, when they are missing: the compilers
# and libraries, tmux for the terminal tests, groff and man-db to check the manual pages, bash for
# the completion test, dpkg-dev and fakeroot to build the Debian package, lintian to check it.
# With --windows: what the Windows build needs instead: the MinGW-w64 cross compilers (POSIX
# thread model), the GoogleTest sources for its test programs, Wine to run them, NSIS and zip
# for its installer and archive, dpkg-dev to unpack the libyaml source.
set -e
if [ "$1" = "--windows" ]; then
  packages="g++-mingw-w64-x86-64-posix gcc-mingw-w64-x86-64-posix googletest wine wine64 nsis zip \
dpkg-dev"
else
  packages="cmake g++ make libncurses-dev libyaml-dev pkg-config libgtest-dev libgmock-dev tmux clang \
groff-base man-db bash dpkg-dev fakeroot lintian python3-jsonschema python3-yaml"
fi
need=""
for p in $packages; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || need="$need $p"
done
if [ "$(id -u)" -ne 0 ]; then SUDO=sudo; else SUDO=""; fi
if [ -n "$need" ]; then
  echo "Installing:$need"
  $SUDO apt-get update -q
  DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -q $need
fi
# The Windows build compiles libyaml from its Debian source (tools/fetch-libyaml.sh), which
# apt-get source fetches from a deb-src entry: one for the system's release is added when none
# is there.
if [ "$1" = "--windows" ] && ! grep -rqs '^Types:.*deb-src\|^deb-src ' /etc/apt/sources.list \
  /etc/apt/sources.list.d/; then
  release=$(. /etc/os-release && echo "$VERSION_CODENAME")
  echo "Adding the Debian source packages of ${release:-bookworm} (deb-src)"
  printf 'Types: deb-src\nURIs: http://deb.debian.org/debian\nSuites: %s\nComponents: main\nSigned-By: /usr/share/keyrings/debian-archive-keyring.gpg\n' \
    "${release:-bookworm}" | $SUDO tee /etc/apt/sources.list.d/bexprog-src.sources >/dev/null
  $SUDO apt-get update -q
fi
