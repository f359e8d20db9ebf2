# shellcheck shell=bash
# Sourced by the test scripts that open windows: a virtual X server of the test's own on a free
# display, of which nothing outlives the test. Not xvfb-run: it returns while its server still runs,
# and that server later signals the pid xvfb-run had, by then perhaps another process's.

# end_child PID: ends a background child of this shell and waits for it. The signal goes only while
# the shell has not collected the child: the pid of one it collected may be another process's by now.
end_child() {
  local running
  running="$(jobs -rp)"
  if grep -qx "$1" <<<"$running"; then
    kill "$1" 2>/dev/null
  fi
  wait "$1" 2>/dev/null
}

# virtual_x_start DIR: starts the server with its files in DIR, waits until it takes clients and
# exports DISPLAY and XAUTHORITY for it. The caller's EXIT trap runs virtual_x_stop; a HUP, INT or
# TERM then ends the script through that trap too.
virtual_x_start() {
  local dir="$1" cookie display=""
  # The server takes any cookie in its file, a client looks one up by display: the client's entry
  # is added once the server has picked its display.
  cookie="$(od -An -N16 -tx1 /dev/urandom | tr -d ' \n')"
  : >"$dir/xauth" && xauth -q -f "$dir/xauth" add :0 . "$cookie" && mkfifo "$dir/displayfd" || return 1
  trap 'exit 129' HUP
  trap 'exit 130' INT
  trap 'exit 143' TERM
  # SIGUSR1 at its default: ignored, it has the server signal its parent when ready and at each
  # reset. No reset either. The server ends with this shell even when the shell is killed outright.
  setpriv --pdeathsig TERM env --default-signal=USR1 \
    Xvfb -displayfd 3 -noreset -nolisten tcp -auth "$dir/xauth" -screen 0 1280x1024x24 \
    3>"$dir/displayfd" >"$dir/xvfb.log" 2>&1 &
  virtual_x_pid=$!
  # The display number comes once the server listens; end of file if it failed.
  read -r -t 30 display <"$dir/displayfd"
  if [ -z "$display" ] || ! xauth -q -f "$dir/xauth" add ":$display" . "$cookie"; then
    virtual_x_stop
    cat "$dir/xvfb.log"
    return 1
  fi
  export DISPLAY=":$display" XAUTHORITY="$dir/xauth"
}

virtual_x_stop() {
  if [ -n "${virtual_x_pid:-}" ]; then
    end_child "$virtual_x_pid"
    virtual_x_pid=""
  fi
}
