#!/bin/sh
# Installs the Debian 12 packages the project builds and runs with.
# Does nothing when they are all present.
#   tools/setup.sh        the desktop and headless builds and their tests
#   tools/setup.sh web    those, and the browser build (tools/web-build) and its check in
#                         headless Chromium (tools/web-serve, tools/web-check)
set -e
PACKAGES="cmake g++ make pkg-config libsqlite3-dev sqlite3 nlohmann-json3-dev \
libgtest-dev libgmock-dev libbenchmark-dev libsdl2-dev libgles-dev libegl-dev \
libgl1-mesa-dri libcpp-httplib-dev libssl-dev libtweeny-dev libstb-dev fonts-dejavu-core \
xvfb xauth"
if [ "${1:-}" = "web" ]; then
  PACKAGES="$PACKAGES emscripten chromium chromium-driver python3-selenium"
fi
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
$SUDO apt-get -o DPkg::Lock::Timeout=600 update -qq
$SUDO apt-get -o DPkg::Lock::Timeout=600 install -y -qq --no-install-recommends $missing
