#!/usr/bin/env bash
# Builds Velmora with AddressSanitizer and UndefinedBehaviorSanitizer (VELMORA_ASAN) into
# ./build-asan (or $ASAN_BUILD_DIR) and runs every test there under a virtual X server.
# Fails when a test fails or when a sanitizer reported anything at all, in a test or in a program
# a test started: every report is also written to <build>/sanitizer-reports/ and shown at the end.
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
build=${ASAN_BUILD_DIR:-$here/build-asan}
bash "$here/scripts/install-deps.sh"
BUILD_DIR="$build" bash "$here/scripts/build.sh" -DVELMORA_ASAN=ON

reports="$build/sanitizer-reports"
rm -rf "$reports"
mkdir -p "$reports"
common="log_path=$reports/report:log_exe_name=1:halt_on_error=1"
export UBSAN_OPTIONS="$common:print_stacktrace=1"
export LSAN_OPTIONS="suppressions=$here/scripts/lsan-suppressions.txt:print_suppressions=0"

cd "$build"
export XDG_RUNTIME_DIR="$build/test-runtime"
mkdir -p "$XDG_RUNTIME_DIR" && chmod 700 "$XDG_RUNTIME_DIR"
run_ctest() {
  xvfb-run -a -s "-screen 0 1280x1024x24" ctest --output-on-failure -j"$(nproc)" --timeout 900 "$@"
}

status=0
ASAN_OPTIONS="$common" run_ctest -LE display || status=1
# The tests that need an X server load the GL driver (Mesa's llvmpipe), which closing the display
# unloads before the leak check runs: its one-time allocations are then reported with neither
# module nor symbol, so no suppression can name them. Leak checking is off for these few tests;
# every other check stays on.
ASAN_OPTIONS="$common:detect_leaks=0" run_ctest -L display || status=1

if [ -n "$(ls -A "$reports")" ]; then
  echo "Sanitizer reports:"
  for report in "$reports"/*; do
    echo "== $report"
    cat "$report"
  done
  status=1
fi
exit $status
