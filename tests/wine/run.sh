#!/usr/bin/env bash
# The Windows target builds' emulator: runs a Windows test program under
# Wine. Exit code 77 marks a skip (CTest reports it as skipped, never as
# passed): only when Wine cannot run a program of the program's
# architecture at all, as wine_probe.exe beside it shows.
set -uo pipefail
program=$1
if ! command -v wine >/dev/null; then
  echo "SKIP: Wine is not installed"
  exit 77
fi
export WINEDEBUG=${WINEDEBUG:--all}
probe=$(dirname "$program")/wine_probe.exe
if ! said=$(wine "$probe" 2>&1) || [[ $said != *"Windows program ran"* ]]; then
  echo "SKIP: Wine cannot run $(basename "$probe")'s kind of Windows program here. Wine said:"
  echo "$said" | tail -5
  echo "(32-bit Wine is Debian's wine32:i386; where the machine cannot run" \
       "32-bit x86 code itself, scripts/deps.sh lets qemu-i386 run it)"
  exit 77
fi
echo "$said"
exec wine "$@"
