#!/usr/bin/env bash
# The desktop the window tests run on: an X server of its own (Xvfb, on the
# first free display number) with the openbox window manager, so windows are
# placed, framed, activated and given the focus as on a user's desktop.
#
#   desktop.sh start <state file>   starts both; the state file names the
#                                   display, its authority file and the folder
#   desktop.sh stop <state file>    stops both and removes the folder
#
# Only clients holding the authority file's cookie reach the display.
set -euo pipefail
action=${1:?start or stop}
state=${2:?state file}

# True while the process runs (an ended one its parent has not reaped yet
# counts as gone).
running() {
  local stat
  stat=$(cat "/proc/$1/stat" 2>/dev/null) || return 1
  [ "$(echo "${stat##*) }" | cut -d' ' -f1)" != Z ]
}

stop_desktop() {
  local dir=$1 pid
  case "$dir" in /tmp/lorvane-desktop.*) ;; *) return 0 ;; esac
  [ -d "$dir" ] || return 0
  for name in openbox xvfb; do
    if [ -f "$dir/$name.pid" ]; then
      pid=$(cat "$dir/$name.pid")
      # Only the process started for this folder: its command line names it.
      grep -qF "$dir" "/proc/$pid/cmdline" 2>/dev/null || continue
      kill "$pid" 2>/dev/null || true
      # Gone before the folder (and the server's socket) goes.
      for _ in $(seq 50); do running "$pid" || break; sleep 0.1; done
      if running "$pid"; then kill -9 "$pid" 2>/dev/null || true; fi
    fi
  done
  rm -rf "$dir"
}

case "$action" in
  start)
    if [ -f "$state" ]; then stop_desktop "$(sed -n 3p "$state")"; rm -f "$state"; fi
    for tool in Xvfb openbox xauth; do
      if ! command -v "$tool" >/dev/null; then
        echo "$tool is not installed: scripts/install-deps.sh installs it" >&2
        exit 1
      fi
    done
    dir="$(mktemp -d /tmp/lorvane-desktop.XXXXXX)"
    trap 'stop_desktop "$dir"' ERR
    auth="$dir/Xauthority"
    touch "$auth"
    xauth -q -f "$auth" add :0 . "$(od -An -N16 -tx1 /dev/urandom | tr -d ' \n')"

    # Both write to this pipe once they are ready; it is held open here, so
    # a program that dies early leaves the wait to its time-out.
    mkfifo "$dir/ready"
    exec 4<>"$dir/ready"

    # The server writes its display number once it takes connections.
    setsid Xvfb -displayfd 4 -auth "$auth" -nolisten tcp -screen 0 1600x1000x24 \
      </dev/null >"$dir/xvfb.log" 2>&1 &
    echo $! > "$dir/xvfb.pid"
    number=""
    read -r -t 30 number <&4 || true
    if [ -z "$number" ]; then
      echo "Xvfb did not start:" >&2
      cat "$dir/xvfb.log" >&2
      false
    fi
    display=":$number"
    # The cookie was written for display 0; the server reads it for any.
    xauth -q -f "$auth" add "$display" . "$(xauth -f "$auth" list :0 | awk '{print $3}')"

    # openbox runs the start-up command once it manages the screen.
    setsid env DISPLAY="$display" XAUTHORITY="$auth" HOME="$dir" \
      openbox --sm-disable --startup "sh -c 'echo up > $dir/ready'" \
      </dev/null >"$dir/openbox.log" 2>&1 4>&- &
    echo $! > "$dir/openbox.pid"
    up=""
    read -r -t 30 up <&4 || true
    exec 4<&-
    if [ "$up" != up ]; then
      echo "openbox did not start:" >&2
      cat "$dir/openbox.log" >&2
      false
    fi
    printf '%s\n%s\n%s\n' "$display" "$auth" "$dir" > "$state"
    ;;
  stop)
    if [ -f "$state" ]; then stop_desktop "$(sed -n 3p "$state")"; rm -f "$state"; fi
    ;;
  *)
    echo "start or stop" >&2
    exit 2
    ;;
esac
