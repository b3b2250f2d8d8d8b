#!/usr/bin/env bash
# Runs a test program on a session bus of its own, with private user folders
# that the bus reads its activation files from:
#   with-session-bus.sh SCRATCH [--display] PROGRAM [ARGUMENTS]
# With --display the bus and everything it starts share a virtual X server.
set -euo pipefail
scratch=$1
shift
display=0
if [ "${1:-}" = --display ]; then
  display=1
  shift
fi
rm -rf "$scratch"
mkdir -p "$scratch/config" "$scratch/data/dbus-1/services" "$scratch/runtime"
chmod 700 "$scratch/runtime"
export XDG_CONFIG_HOME=$scratch/config XDG_DATA_HOME=$scratch/data XDG_RUNTIME_DIR=$scratch/runtime
if [ $display = 1 ]; then
  # No reset when the last client leaves: the programs under test come and go.
  exec xvfb-run -a -s "-screen 0 1280x1024x24 -noreset" dbus-run-session -- "$@"
fi
exec dbus-run-session -- "$@"
