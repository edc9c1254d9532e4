# A virtual X display for the end-to-end checks, sourced by their scripts:
#   source tests/e2e/xvfb.sh; start_xvfb <folder for its output>
# Xvfb picks a free display itself and writes its number once it accepts connections, so that two
# runs on one machine never share (or kill) one display. DISPLAY is set to it; the display ends with
# the script (its process id is kept).
xvfb_pid=""
stop_xvfb() {
  if [[ -n "$xvfb_pid" ]]; then
    kill "$xvfb_pid" 2>/dev/null || true
    wait "$xvfb_pid" 2>/dev/null || true
    xvfb_pid=""
  fi
}

start_xvfb() {
  local out=$1 display=""
  trap stop_xvfb EXIT
  Xvfb -displayfd 1 -screen 0 1280x800x24 +extension GLX -nolisten tcp >"$out/xvfb.out" 2>"$out/xvfb.log" &
  xvfb_pid=$!
  for _ in $(seq 200); do
    if [[ -z $display && -s "$out/xvfb.out" ]]; then display=":$(head -1 "$out/xvfb.out")"; fi
    if [[ -n $display ]] && DISPLAY=$display timeout 2 xdotool getmouselocation >/dev/null 2>&1; then break; fi
    sleep 0.1
  done
  if [[ -z $display ]]; then
    echo "e2e: Xvfb did not start ($out/xvfb.log)" >&2
    return 1
  fi
  export DISPLAY=$display
}
