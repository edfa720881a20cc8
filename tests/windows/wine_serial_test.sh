#!/usr/bin/env bash
# kemlog-cli.exe under Wine against the simulated watch, compared with the Linux kemlog-cli against
# the same watch. The Linux build serves the watch on a pseudo-terminal (kemlog-cli sim), which the
# Wine prefix maps as COM5. Then:
#   - download --port: the Windows program stores GPX files byte for byte like the Linux one, prints
#     the same rows, into a folder with a Japanese name given on its command line; both times shown
#   - version and gps-update: the same output and exit status
#   - download without --port: the watch is found on COM5 by probing the COM ports (Wine's device
#     list has no USB devices to name it), and the same files are stored
# Usage: tests/windows/wine_serial_test.sh LINUX_BUILD_DIR WIN64_BUILD_DIR
# The Wine server of the prefix is started and stopped again here; run it while no other program of
# that prefix runs (scripts/test-windows runs it after the ctest suites).
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
linux_build=$(cd "$1" && pwd)
win64=$(cd "$2" && pwd)
cli="$linux_build/cli/kemlog-cli"
cli_exe="$win64/cli/kemlog-cli.exe"
# shellcheck source=scripts/wine-env
source "$root/scripts/wine-env" "$win64"
# Wine reads its command line's bytes in the locale's encoding: UTF-8 for the Japanese folder name.
export LC_ALL=C.UTF-8

work="$win64/wine-serial-test"
rm -rf "$work"
mkdir -p "$work"
passed=0
failed=0
check() {  # name, then a command that succeeds when the check holds
  local name=$1
  shift
  if "$@"; then
    echo "PASS  $name"
    passed=$((passed + 1))
  else
    echo "FAIL  $name"
    failed=$((failed + 1))
  fi
}
windows_path() { echo "Z:${1//\//\\}"; }  # Wine's drive Z: is the root of this machine
seconds_since() { echo "$(date +%s.%N) $1" | awk '{printf "%.2f", $1 - $2}'; }

# The simulated watch, served until the end of this script.
"$cli" sim --logs 4 --points 4000 --seed 2016 >"$work/sim.out" 2>"$work/sim.err" &
sim_pid=$!
cleanup() {
  kill "$sim_pid" 2>/dev/null || true
  wine reg delete 'HKLM\Software\Wine\Ports' /v COM5 /f >>"$wine_logs/ports.log" 2>&1 || true
  wine_stop
}
trap cleanup EXIT
for _ in $(seq 100); do [ -s "$work/sim.out" ] && break; sleep 0.05; done
pty=$(head -n 1 "$work/sim.out")
[ -c "$pty" ] || { echo "wine serial test: the simulated watch gave no pseudo-terminal" >&2; exit 1; }
echo "the simulated watch is on $pty, mapped as COM5"

wine_start
wine_map_port COM5 "$pty"
wine_stop
wine_start

# What a program printed, its line ends made alike: a Windows console program ends lines with CR LF.
text() { tr -d '\r' <"$1"; }
# Rows without their last column, the file's path, which differs between the two.
rows() { text "$1" | cut -f1-5; }

# ---- download --port ------------------------------------------------------------------------------
start=$(date +%s.%N)
set +e
"$cli" download --port "$pty" --out "$work/linux" >"$work/linux.rows" 2>"$work/linux.err"
linux_status=$?
set -e
linux_time=$(seconds_since "$start")
japanese="$work/windows/記録"  # 記録: "records"
start=$(date +%s.%N)
set +e
wine "$cli_exe" download --port COM5 --out "$(windows_path "$japanese")" >"$work/windows.rows" 2>"$work/windows.err"
windows_status=$?
set -e
windows_time=$(seconds_since "$start")
echo "download of $(wc -l <"$work/linux.rows") logs: Linux ${linux_time} s, Windows under Wine ${windows_time} s"
check "download: both succeed" test "$linux_status" -eq 0 -a "$windows_status" -eq 0
check "download: four GPX files stored" test "$(find "$work/linux" -name '*.gpx' | wc -l)" -eq 4
check "download: the same files, byte for byte, under the Japanese folder name" diff -r "$work/linux" "$japanese"
check "download: the same rows" diff <(rows "$work/linux.rows") <(rows "$work/windows.rows")

# ---- version ---------------------------------------------------------------------------------------
set +e
"$cli" version --port "$pty" >"$work/linux.version" 2>&1
linux_status=$?
wine "$cli_exe" version --port COM5 >"$work/windows.version" 2>&1
windows_status=$?
set -e
check "version: both succeed" test "$linux_status" -eq 0 -a "$windows_status" -eq 0
check "version: the same line" diff <(text "$work/linux.version") <(text "$work/windows.version")

# ---- gps-update ------------------------------------------------------------------------------------
# A GPS data file whose 32-byte header describes it: seven words and their sum, little-endian.
python3 - "$work/assist.dat" <<'EOF'
import random, struct, sys
size = 9000
words = [0x55AAFFFF, 32, size - 1, 5, 0x00070012, 6, 7]
words.append(sum(words) & 0xFFFFFFFF)
rng = random.Random(2016)
body = bytes(rng.randrange(256) for _ in range(size - 32))
open(sys.argv[1], "wb").write(struct.pack("<8I", *words) + body)
EOF
set +e
"$cli" gps-update "$work/assist.dat" --port "$pty" >"$work/linux.gps" 2>/dev/null
linux_status=$?
wine "$cli_exe" gps-update "$(windows_path "$work/assist.dat")" --port COM5 >"$work/windows.gps" 2>/dev/null
windows_status=$?
set -e
check "gps-update: both succeed" test "$linux_status" -eq 0 -a "$windows_status" -eq 0
check "gps-update: the same report" diff <(text "$work/linux.gps") <(text "$work/windows.gps")

# ---- the watch found by probing ---------------------------------------------------------------------
start=$(date +%s.%N)
set +e
wine "$cli_exe" download --out "$(windows_path "$work/scan")" >"$work/scan.rows" 2>"$work/scan.err"
scan_status=$?
set -e
echo "download after a scan of the COM ports: $(seconds_since "$start") s"
check "scan: the download succeeds" test "$scan_status" -eq 0
check "scan: it looked for the watch" grep -q "looking for the watch" "$work/scan.err"
check "scan: the same files" diff -r "$work/linux" "$work/scan"

echo "wine-serial: $passed passed, $failed failed"
[ "$failed" -eq 0 ]
