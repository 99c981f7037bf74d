#!/bin/sh
# Installs the Debian packages the build and the tests need, when they are missing: the compilers
# and libraries, tmux for the terminal tests, groff and man-db to check the manual pages, bash for
# the completion test, dpkg-dev and fakeroot to build the Debian package, lintian to check it.
# With --windows: what the Windows build needs instead: the MinGW-w64 cross compilers (POSIX
# thread model), the GoogleTest sources for its test programs, Wine to run them, NSIS and zip
# for its installer and archive.
set -e
if [ "$1" = "--windows" ]; then
  packages="g++-mingw-w64-x86-64-posix gcc-mingw-w64-x86-64-posix googletest wine wine64 nsis zip"
else
  packages="cmake g++ make libncurses-dev libgtest-dev libgmock-dev tmux clang \
groff-base man-db bash dpkg-dev fakeroot lintian"
fi
need=""
for p in $packages; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || need="$need $p"
done
if [ -n "$need" ]; then
  echo "Installing:$need"
  if [ "$(id -u)" -ne 0 ]; then SUDO=sudo; else SUDO=""; fi
  $SUDO apt-get update -q
  DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -q $need
fi
