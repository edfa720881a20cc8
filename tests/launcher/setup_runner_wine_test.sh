#!/usr/bin/env bash
# SetupRunner.exe under Wine, with stand-ins for the installer package's handler and the device tools
# that write down how they were started: the package is waited for, then (Windows 7, Wine's default)
# the 64-bit tool runs three times with the exact command lines; on Windows 10 no tool runs; a second
# copy started while the first runs exits 0 at once; the exit codes.
# Usage: setup_runner_wine_test.sh SETUPRUNNER.EXE STANDIN.EXE
set -euo pipefail
runner=$1
standin=$2
work=$(mktemp -d)
export WINEPREFIX="$work/prefix" WINEDEBUG=-all PATH="$PATH:/usr/lib/wine"
failures=0
cleanup() {
  wineserver -k >/dev/null 2>&1 || true
  rm -rf "$work"
}
trap cleanup EXIT
fail() {
  echo "FAIL: $*"
  failures=$((failures + 1))
}
expect_equal() {  # what, expected, actual
  if [ "$2" != "$3" ]; then fail "$1: expected [$2], got [$3]"; fi
}

# One server for the whole run (each start then costs a tenth of a second, not seconds).
mkdir -p "$WINEPREFIX"
wineserver -p
wineboot -i >"$work/wineboot.log" 2>&1
setup="$WINEPREFIX/drive_c/setup"
mkdir -p "$setup"
cp "$runner" "$setup/SetupRunner.exe"
for tool in devcon_x64.exe devcon_x86.exe package.exe; do cp "$standin" "$setup/$tool"; done
echo "package" >"$setup/KEM LOG.MSI"
# The installer package opens with the stand-in instead of the system's installer.
wine64 reg add 'HKCR\.msi' /ve /d KemLogTestPackage /f >/dev/null 2>&1
wine64 reg add 'HKCR\KemLogTestPackage\shell\open\command' /ve /d '"C:\setup\package.exe" "%1"' /f >/dev/null 2>&1

run() {  # runs the launcher in the folder; prints its exit code
  (set +e; cd "$setup" && wine64 SetupRunner.exe >>"$work/wine.log" 2>&1; echo $?)
}

# Windows 7: the package, waited for, then the three tool runs in order.
export KEMLOG_STANDIN_MS=400
rm -f "$setup/calls.log"
expect_equal "exit code on Windows 7" 1 "$(run)"
expected='package.exe start| "C:\setup\KEM LOG.MSI"
package.exe end
devcon_x64.exe start|  -r install "C:\setup\atmel_devices_cdc.inf" "USB\VID_03EB&PID_2404"
devcon_x64.exe end
devcon_x64.exe start|  remove "USB\VID_03EB&PID_2404"
devcon_x64.exe end
devcon_x64.exe start|  rescan
devcon_x64.exe end'
expect_equal "runs on Windows 7" "$expected" "$(cat "$setup/calls.log")"

# A second copy while the first waits for its package: 0 at once, the first goes on.
rm -f "$setup/calls.log"
export KEMLOG_STANDIN_MS=3000
run >"$work/first.code" &
for _ in $(seq 1 100); do [ -f "$setup/calls.log" ] && break; sleep 0.1; done
start=$(date +%s%N)
expect_equal "exit code of a second copy" 0 "$(run)"
elapsed=$(( ($(date +%s%N) - start) / 1000000 ))
[ "$elapsed" -lt 2500 ] || fail "the second copy took ${elapsed} ms: it waited for the first"
wait
expect_equal "exit code of the first copy" 1 "$(cat "$work/first.code")"
expect_equal "runs of the first copy" 8 "$(wc -l <"$setup/calls.log" | tr -d ' ')"

# Windows 10: the package only.
export KEMLOG_STANDIN_MS=0
wine64 reg add 'HKCU\Software\Wine' /v Version /d win10 /f >/dev/null 2>&1
rm -f "$setup/calls.log"
expect_equal "exit code on Windows 10" 1 "$(run)"
expected='package.exe start| "C:\setup\KEM LOG.MSI"
package.exe end'
expect_equal "runs on Windows 10" "$expected" "$(cat "$setup/calls.log")"

# Without the package in the folder the shell is asked for the bare name, which fails; on
# Windows 7 the driver step still runs.
wine64 reg add 'HKCU\Software\Wine' /v Version /d win7 /f >/dev/null 2>&1
rm -f "$setup/calls.log" "$setup/KEM LOG.MSI"
expect_equal "exit code without the package" 1 "$(run)"
expect_equal "first run without the package" 'devcon_x64.exe start|  -r install "C:\setup\atmel_devices_cdc.inf" "USB\VID_03EB&PID_2404"' "$(head -n 1 "$setup/calls.log")"

[ "$failures" -eq 0 ] && echo "SetupRunner under Wine: all cases passed"
exit "$failures"
