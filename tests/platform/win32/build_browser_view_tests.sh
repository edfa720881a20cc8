#!/usr/bin/env bash
# Builds the Windows web view (platform/win32) and its tests with MinGW-w64 and runs them under Wine on
# a virtual X display, until the CMake build of the whole tree takes them over. The 32-bit build is
# the program's target and is compiled and linked too, but only the 64-bit one can run here.
# Usage: build_browser_view_tests.sh [--no-i686] [--build-only] [gtest arguments...]
# The build goes to $KEMLOG_BROWSER_BUILD (default: build-browser-view in the work tree).
set -euo pipefail
root=$(cd "$(dirname "$0")/../../.." && pwd)
build=${KEMLOG_BROWSER_BUILD:-$root/build-browser-view}
arches=(x86_64 i686)
run=1
while [ $# -gt 0 ]; do
  case $1 in
    --no-i686) arches=(x86_64); shift ;;
    --build-only) run=0; shift ;;
    *) break ;;
  esac
done

gtest=/usr/src/googletest/googletest
sources=(
  platform/win32/utf16.cpp
  platform/win32/module_pages.cpp
  platform/win32/browser_frame.cpp
  platform/win32/browser_site.cpp
  platform/win32/browser_events.cpp
  platform/win32/browser_document.cpp
  platform/win32/win32_browser_view.cpp
  map/html_map_host.cpp
  tests/platform/win32/module_program_resources.cpp
  tests/platform/win32/browser_test_support.cpp
  tests/platform/win32/com_ptr_test.cpp
  tests/platform/win32/utf16_test.cpp
  tests/platform/win32/module_pages_test.cpp
  tests/platform/win32/browser_site_test.cpp
  tests/platform/win32/browser_events_test.cpp
  tests/platform/win32/browser_document_test.cpp
  tests/platform/win32/win32_browser_view_test.cpp
  tests/platform/win32/win32_test_main.cpp
)
headers=$(find "$root/platform" "$root/map" "$root/resources" "$root/tests/platform/win32" -name '*.h')
flags=(-std=c++20 -O1 -I"$root" -isystem "$gtest/include" -DUNICODE -D_UNICODE)
warnings=(-Wall -Wextra -Werror)
libraries=(-static -static-libgcc -static-libstdc++ -lole32 -loleaut32 -luuid -lcomctl32 -lurlmon)

# Compiles $2 to $3 with the compiler $1 when the object is older than the source or any header.
compile() {
  local compiler=$1 source=$2 object=$3
  shift 3
  if [ -f "$object" ] && [ -z "$(find "$source" $headers -newer "$object" -print -quit)" ]; then return; fi
  echo "  $(basename "$compiler") ${source#"$root"/}"
  "$compiler" "${flags[@]}" "$@" -c "$source" -o "$object"
}

build_arch() {
  local arch=$1 out=$build/$1
  local compiler=$arch-w64-mingw32-g++-posix
  mkdir -p "$out"
  local objects=()
  for file in gtest-all; do
    compile "$compiler" "$gtest/src/$file.cc" "$out/$file.o" -I"$gtest"
    objects+=("$out/$file.o")
  done
  for source in "${sources[@]}"; do
    local object=$out/$(echo "$source" | tr / _).o
    compile "$compiler" "$root/$source" "$object" "${warnings[@]}"
    objects+=("$object")
  done
  "$arch-w64-mingw32-windres" -I"$root" "$root/tests/platform/win32/browser_view_test.rc" "$out/browser_view_test_rc.o"
  objects+=("$out/browser_view_test_rc.o")
  "$compiler" "${objects[@]}" -o "$out/browser_view_tests.exe" "${libraries[@]}"
}

# Compiling takes the machine's build lock: other work trees build on the same two cores.
(
  exec 9>/tmp/kemlog-build.lock
  flock 9
  for arch in "${arches[@]}"; do
    echo "building $arch"
    build_arch "$arch"
  done
)
[ "$run" -eq 1 ] || exit 0

# A crash ends the program instead of starting Wine's debugger, which would wait for ever.
export WINEPREFIX=$build/wine-prefix WINEDEBUG=-all WINEDLLOVERRIDES=winedbg.exe=d
wine=/usr/lib/wine/wine64
wineserver=/usr/lib/wine/wineserver
mkdir -p "$WINEPREFIX"
trap '"$wineserver" -k >/dev/null 2>&1 || true' EXIT
# A new prefix is set up first, so that what Wine says then stays out of the tests' output. Its
# processes (started without a display) must be gone before the tests' windows are made.
if [ ! -f "$WINEPREFIX/system.reg" ]; then
  "$wine" wineboot -i >"$build/wineboot.log" 2>&1 || true
  "$wineserver" -w
fi
# One server for the whole run; it is ended with the run.
"$wineserver" -p
log=$build/test-output.txt
status=0
timeout 600 xvfb-run -a -s '-screen 0 1280x800x24 -noreset' "$wine" "$build/x86_64/browser_view_tests.exe" "$@" \
  >"$log" 2>&1 || status=$?
# Wine's own messages (the missing HTML engine) go to the same file; the test output is what counts.
grep -v -e '^Could not find Wine Gecko' -e '^X connection to' "$log" || true
exit "$status"
