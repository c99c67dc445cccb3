#!/usr/bin/env bash
# Installs what is missing, builds, starts the stand-in service and runs the client against it.
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
build=${BUILD_DIR:-$here/build}
bash "$here/scripts/install-deps.sh"
bash "$here/scripts/build.sh"

workdir="$build/standin-run"
info="$workdir/standin.json"
mkdir -p "$workdir"
python3 "$here/tests/standin/standin.py" start --info "$info" --workdir "$workdir"
trap 'python3 "$here/tests/standin/standin.py" stop --info "$info" >/dev/null 2>&1 || true' EXIT
port=$(python3 -c 'import json,sys; print(json.load(open(sys.argv[1]))["port"])' "$info")
udp=$(python3 -c 'import json,sys; print(json.load(open(sys.argv[1]))["udpPort"])' "$info")

# The client reads its settings from config.ini beside the program file.
cat > "$build/config.ini" <<INI
[config]
host=http://127.0.0.1:$port
desktopBaseUrl=http://127.0.0.1:$port/desktop/
passportBaseUrl=http://127.0.0.1:$port/passport/
userCenterBaseUrl=http://127.0.0.1:$port/usercenter/
timeServerHost=127.0.0.1
timeServerPort=$udp
INI

if [ -z "${DISPLAY:-}" ] && command -v xvfb-run >/dev/null; then
  echo "No display found: running under a virtual X server."
  xvfb-run -a -s "-screen 0 1280x1024x24" "$build/Velmora"
else
  "$build/Velmora"
fi
