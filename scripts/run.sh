#!/usr/bin/env bash
# Builds and runs the application. Without NORVANE_API_BASE it starts the development backend
# on loopback and points the application at it. Without a desktop session it provides one:
# a D-Bus session with an unlocked keyring for secure storage, and Xvfb when there is no display.
set -euo pipefail
cd "$(dirname "$0")/.."
if [ -z "${NORVANE_RUN_INNER:-}" ]; then
  bash scripts/install-deps.sh
  preset=${PRESET:-release}
  cmake --preset "$preset"
  cmake --build --preset "$preset"
  export NORVANE_BIN="build/$preset/bin" NORVANE_RUN_INNER=1
  if [ -z "${DBUS_SESSION_BUS_ADDRESS:-}" ]; then
    # A session of our own: its keyring lives in the build folder, never in the user's.
    export XDG_DATA_HOME="$PWD/build/$preset/session-data"
    mkdir -p "$XDG_DATA_HOME/keyrings"
    [ -f "$XDG_DATA_HOME/keyrings/default" ] || printf 'login' > "$XDG_DATA_HOME/keyrings/default"
    exec dbus-run-session -- bash "$0" "$@"
  fi
fi
bin=${NORVANE_BIN:-build/release/bin}

# Secure storage: an unlocked keyring in this session when none answers yet.
secrets_up() { busctl --user status org.freedesktop.secrets >/dev/null 2>&1; }
if ! secrets_up; then
  # The unlocking daemon takes the bus name a moment after it returns; a second daemon started
  # before then would own the name without the unlocked keyring.
  printf '\n' | gnome-keyring-daemon --unlock --components=secrets >/dev/null 2>&1 || true
  for _ in $(seq 50); do secrets_up && break; sleep 0.1; done
  secrets_up || printf '\n' | gnome-keyring-daemon --start --components=secrets >/dev/null 2>&1 || true
fi

if [ -z "${NORVANE_API_BASE:-}" ]; then
  port=${DEVSERVER_PORT:-8765}
  "$bin/norvane-devserver" --port "$port" --fixtures tools/devserver/fixtures &
  dev=$!
  trap 'kill $dev 2>/dev/null || true' EXIT
  export NORVANE_API_BASE="http://127.0.0.1:$port"
fi

if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
  echo "No display: running under Xvfb (DISPLAY=${XVFB_DISPLAY:-:99})." >&2
  Xvfb "${XVFB_DISPLAY:-:99}" -screen 0 1600x1000x24 >/dev/null 2>&1 &
  xvfb=$!
  trap 'kill $xvfb ${dev:-} 2>/dev/null || true' EXIT
  export DISPLAY=${XVFB_DISPLAY:-:99}
  sleep 1
fi
"$bin/norvane" "$@"
