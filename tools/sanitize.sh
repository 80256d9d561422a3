#!/bin/sh
# Builds the tests with AddressSanitizer and UndefinedBehaviorSanitizer in
# their own folder and runs them. Leaks inside the GL drivers and SDL are
# suppressed by library name (tools/lsan.supp); nothing else is.
#
#   tools/sanitize.sh [ctest arguments]      # e.g. -R Voxel
set -e
cd "$(dirname "$0")/.."
dir=${VB_SANITIZE_DIR:-build-sanitize}
flags="-fsanitize=address,undefined -fno-sanitize-recover=undefined -fno-omit-frame-pointer"
cmake -S . -B "$dir" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVB_WEB_UNIT=OFF \
  -DCMAKE_C_FLAGS="$flags" -DCMAKE_CXX_FLAGS="$flags" \
  -DCMAKE_EXE_LINKER_FLAGS="-fsanitize=address,undefined" >/dev/null
cmake --build "$dir" -j"$(nproc)" --target vb_tests
# The GL drivers are loaded and unloaded at run time, which leaves their
# leaks without a library name to suppress them by; preloading keeps them.
lib=/usr/lib/x86_64-linux-gnu
preload="$(gcc -print-file-name=libasan.so)"
for l in $lib/libEGL.so.1 $lib/libEGL_mesa.so.0 $lib/dri/swrast_dri.so; do
  [ -e "$l" ] && preload="$preload $l"
done
export LD_PRELOAD="$preload"
export ASAN_OPTIONS="detect_leaks=1:abort_on_error=0:strict_string_checks=1:detect_stack_use_after_return=1"
export LSAN_OPTIONS="suppressions=$(pwd)/tools/lsan.supp:print_suppressions=0"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
cd "$dir" && ctest --output-on-failure -j"$(nproc)" "$@"
