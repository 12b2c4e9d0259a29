#!/usr/bin/env bash
# Runs a command beside a PulseAudio server of its own, whose one sink is a null sink: a sound
# device that plays on its own clock with no sound card. SDL is pointed at it, and the sink's
# monitor is recorded to $BEATDUEL_MONITOR_RAW (raw 16-bit stereo at 44100 Hz) while the
# command runs. The server and the recorder are stopped, and their folder removed, however the
# command ends; its exit status is the script's.
set -euo pipefail

for tool in pulseaudio pactl parec; do
  command -v "$tool" >/dev/null || { echo "with_pulse.sh: $tool is missing (scripts/install-deps.sh installs pulseaudio and pulseaudio-utils)" >&2; exit 1; }
done

runtime="$(mktemp -d "${TMPDIR:-/tmp}/beatduel-pulse.XXXXXX")"
recorder=""
stop() {
  [[ -n "$recorder" ]] && kill "$recorder" 2>/dev/null && wait "$recorder" 2>/dev/null || true
  if [[ -f "$runtime/pulse/pid" ]]; then
    server="$(cat "$runtime/pulse/pid")"
    kill "$server" 2>/dev/null || true
    for _ in $(seq 50); do kill -0 "$server" 2>/dev/null || break; sleep 0.1; done
  fi
  rm -rf "$runtime"
}
trap stop EXIT

# Everything of the server (socket, pid, cookie) stays in the private folder.
export XDG_RUNTIME_DIR="$runtime" PULSE_RUNTIME_PATH="$runtime/pulse" HOME="$runtime"
mkdir -p "$runtime/pulse"
pulseaudio --daemonize=yes --exit-idle-time=-1 -n --use-pid-file=yes \
  --load="module-null-sink sink_name=beatduel_null rate=44100 channels=2" \
  --load=module-native-protocol-unix --log-target="file:$runtime/server.log" 2>/dev/null
for _ in $(seq 100); do pactl info >/dev/null 2>&1 && break; sleep 0.1; done
pactl info >/dev/null 2>&1 || { echo "with_pulse.sh: the PulseAudio server did not start:" >&2; cat "$runtime/server.log" >&2; exit 1; }
pactl set-default-sink beatduel_null

export BEATDUEL_MONITOR_RAW="$runtime/monitor.raw"
parec -d beatduel_null.monitor --format=s16le --rate=44100 --channels=2 --raw --latency-msec=20 \
  >"$BEATDUEL_MONITOR_RAW" &
recorder=$!

export SDL_AUDIODRIVER=pulseaudio
status=0
"$@" || status=$?
exit "$status"
