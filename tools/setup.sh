#!/bin/sh
# Installs the Debian 12 packages the project builds and runs with.
# Does nothing when they are all present.
#
#   tools/setup.sh            # the native build
#   tools/setup.sh aarch64    # also the 64-bit ARM cross build (tools/cross-check)
#   tools/setup.sh web        # also the browser build (tools/web-build) and its check in headless
#                             # Chromium (tools/web-serve, tools/web-check)
set -e
PACKAGES="cmake g++ make pkg-config libsqlite3-dev sqlite3 nlohmann-json3-dev \
libgtest-dev libgmock-dev libbenchmark-dev libsdl2-dev libgles-dev libegl-dev \
libgl1-mesa-dri libcpp-httplib-dev libssl-dev libtweeny-dev libstb-dev fonts-dejavu-core \
xvfb xauth"
# The libraries the game links, as the other architecture's packages: Debian's
# multiarch puts them beside the host's, under /usr/lib/<triplet>.
FOREIGN_DEV="libsqlite3-dev libgtest-dev libgmock-dev libbenchmark-dev libsdl2-dev \
libgles-dev libegl-dev libgl1-mesa-dri libcpp-httplib-dev libssl-dev libstb-dev"
arch=""
case "${1:-}" in
  "") ;;
  aarch64)
    arch=arm64
    PACKAGES="$PACKAGES g++-aarch64-linux-gnu qemu-user"
    for p in $FOREIGN_DEV; do PACKAGES="$PACKAGES $p:$arch"; done
    ;;
  web) PACKAGES="$PACKAGES emscripten chromium chromium-driver python3-selenium" ;;
  *) echo "usage: tools/setup.sh [aarch64|web]" >&2; exit 2 ;;
esac
missing=""
for p in $PACKAGES; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "ok installed"; then
    missing="$missing $p"
  fi
done
[ -z "$missing" ] && exit 0
echo "setup: installing$missing"
SUDO=""
[ "$(id -u)" -ne 0 ] && SUDO="sudo"
export DEBIAN_FRONTEND=noninteractive
if [ -n "$arch" ] && ! dpkg --print-foreign-architectures | grep -qx "$arch"; then
  $SUDO dpkg --add-architecture "$arch"
fi
$SUDO apt-get -o DPkg::Lock::Timeout=600 update -qq
$SUDO apt-get -o DPkg::Lock::Timeout=600 install -y -qq --no-install-recommends $missing
