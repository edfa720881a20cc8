#!/usr/bin/env bash
# Builds the GDI backend of the canvas and its tests with MinGW-w64 and runs them under Wine, until the
# CMake cross build takes these files in. Both builds are compiled and linked: the i686 one is the
# program's, the x86_64 one is what runs here (this kernel runs no 32-bit programs). Each file is
# compiled on its own, again only when it or a header it includes changed, under the shared build lock.
# Usage: build_gdi_canvas_tests.sh [--no-i686] [--no-run] [GoogleTest options...]
# The objects and the Wine prefix are kept in build-gdi/ (KEMLOG_GDI_BUILD_DIR; the prefix alone in
# KEMLOG_GDI_WINEPREFIX). The prefix is made on the first run, with the font replacement that gives
# Japanese glyphs and the null graphics driver, which gives real windows without a display.
set -euo pipefail
root=$(cd "$(dirname "$0")/../../.." && pwd)
build=${KEMLOG_GDI_BUILD_DIR:-$root/build-gdi}
gtest=/usr/src/googletest/googletest

i686=1
run=1
while [ $# -gt 0 ]; do
  case $1 in
    --no-i686) i686=0 ;;
    --no-run) run=0 ;;
    *) break ;;
  esac
  shift
done

library=(
  platform/common/thin_line.cpp
  platform/common/colour_matrix.cpp
  platform/win32/gdi_pens.cpp
  platform/win32/gdi_fonts.cpp
  platform/win32/gdiplus_session.cpp
  platform/win32/gdiplus_pictures.cpp
  platform/win32/gdi_canvas.cpp
)
# The tests compare with the rule every backend blends pictures by, and hand over a foreign canvas.
helpers=(
  platform/headless/pixel_raster.cpp
  platform/headless/recording_canvas.cpp
)
tests=(
  tests/platform/win32/gdi_test_main.cpp
  tests/platform/win32/gdi_canvas_geometry_test.cpp
  tests/platform/win32/gdi_canvas_pictures_test.cpp
  tests/platform/win32/gdi_canvas_text_test.cpp
  tests/platform/win32/gdi_canvas_dc_test.cpp
  tests/platform/win32/gdi_canvas_window_test.cpp
  tests/platform/win32/gdi_fonts_test.cpp
  tests/platform/win32/gdi_pens_test.cpp
)
warnings=(-Wall -Wextra -Wpedantic -Wshadow -Wconversion -Wno-sign-conversion -Werror)
# As the program's Windows build defines them.
definitions=(-DUNICODE -D_UNICODE -DWIN32_LEAN_AND_MEAN -DNOMINMAX -D_WIN32_WINNT=0x0601)
libs=(-lgdiplus -lgdi32 -luser32 -lole32)

locked() { (exec 9>/tmp/kemlog-build.lock; flock 9; "$@"); }

# Compiles $2 into $3 with compiler $1 unless the object is newer than the source and its headers.
compile() {
  local cxx=$1 source=$2 object=$3 extra=("${@:4}")
  if [ -f "$object" ] && [ -f "$object.d" ]; then
    local stale=0 dep
    for dep in $(sed -e 's/^[^:]*://' -e 's/\\$//' "$object.d"); do
      if [ "$dep" -nt "$object" ]; then stale=1; break; fi
    done
    [ $stale -eq 0 ] && return 0
  fi
  echo "compiling $source ($cxx)"
  mkdir -p "$(dirname "$object")"
  locked "$cxx" -std=c++20 -O1 -g0 -I"$root" -I"$gtest/include" "${extra[@]}" -MMD -MF "$object.d" \
    -c "$source" -o "$object"
}

build_for() {
  local arch=$1 cxx="$1-w64-mingw32-g++-posix" out="$build/$1"
  local objects=()
  # Objects made with other options are made again.
  local options="${warnings[*]} ${definitions[*]}"
  if [ "$(cat "$out/options" 2>/dev/null)" != "$options" ]; then
    rm -rf "$out"
    mkdir -p "$out"
    echo "$options" >"$out/options"
  fi
  for source in "${library[@]}" "${helpers[@]}" "${tests[@]}"; do
    compile "$cxx" "$root/$source" "$out/${source%.cpp}.o" "${warnings[@]}" "${definitions[@]}"
    objects+=("$out/${source%.cpp}.o")
  done
  compile "$cxx" "$gtest/src/gtest-all.cc" "$out/gtest/gtest-all.o" -I"$gtest"
  objects+=("$out/gtest/gtest-all.o")
  echo "linking $out/gdi_canvas_tests.exe"
  locked "$cxx" -o "$out/gdi_canvas_tests.exe" "${objects[@]}" -static -static-libgcc -static-libstdc++ "${libs[@]}"
}

build_for x86_64
[ $i686 -eq 1 ] && build_for i686
[ $run -eq 1 ] || exit 0

export WINEPREFIX=${KEMLOG_GDI_WINEPREFIX:-$build/wineprefix} WINEDEBUG=-all PATH="$PATH:/usr/lib/wine"
mkdir -p "$WINEPREFIX"
wineserver -p  # one server for the whole run, so that each start is quick
trap 'wineserver -k >/dev/null 2>&1 || true' EXIT
if [ ! -f "$WINEPREFIX/.kemlog-gdi-ready" ]; then
  wineboot -i >"$build/wineboot.log" 2>&1
  # Japanese glyphs: Wine's dialog faces link to MS UI Gothic, which is not there; a CJK face is.
  wine64 reg add 'HKCU\Software\Wine\Fonts\Replacements' /v "MS UI Gothic" /t REG_SZ /d "Noto Sans CJK JP" /f \
    >>"$build/wineboot.log" 2>&1
  # Real windows without a display: the null graphics driver keeps their pixels in memory.
  wine64 reg add 'HKCU\Software\Wine\Drivers' /v Graphics /t REG_SZ /d null /f >>"$build/wineboot.log" 2>&1
  # Started again, so that the desktop takes the driver.
  wineserver -k
  wineserver -w
  wineserver -p
  touch "$WINEPREFIX/.kemlog-gdi-ready"
fi
set +e
wine64 "$build/x86_64/gdi_canvas_tests.exe" "$@" >"$build/tests.log" 2>"$build/tests.err"
status=$?
set -e
cat "$build/tests.log"
[ $status -eq 0 ] || echo "the tests failed ($status); Wine's messages are in $build/tests.err"
exit $status
