#!/usr/bin/env bash
# Ends the client from scripts as a player's game would, each case a real process on a main module of
# its own: os.exit in every form (main module, a node-event handler, a scheduled function, inside a
# script's pcall), the director's own end, and, on a virtual X server, the window closed and os.exit in
# a window. Each must end with its status, its log complete to the last line, no crash and no sanitizer
# report, and the user defaults and the analytics file complete.
set -uo pipefail
client="$1"
scramble="$2"
fail() { echo "FAIL: $*"; exit 1; }
. "$(dirname "$0")/support/virtual_x.sh"

work="$(mktemp -d /tmp/wm_exit_XXXXXX)"
trap 'virtual_x_stop; rm -rf "$work"' EXIT
exit_line() { echo "Engine: wildmarch: a script ended the client with status $1"; }

# run NAME FRAMES SCRIPT [window]: runs the client on a resource folder holding SCRIPT as its main
# module and a writable folder kept per NAME; sets rc and log.
run() {
  local name="$1" frames="$2" script="$3" mode="${4:-headless}"
  mkdir -p "$work/$name/src" "$work/$name/writable"
  rm -rf "$work/$name/res"
  printf '%s\n' "$script" >"$work/$name/src/Wildmarch.lua"
  # The account stand-in logs in after start-up and the client raises the event in this module.
  echo "function PlatformNet_Login() CCLuaLog('signed in') end" >"$work/$name/src/PlatformNet.lua"
  "$scramble" "$work/$name/src" "$work/$name/res" >/dev/null || fail "$name: scramble"
  if [ "$mode" = window ]; then
    "$client" --frames "$frames" --size 160x240 --resources "$work/$name/res" \
      --writable "$work/$name/writable" >"$work/$name/log" 2>&1 &
    local pid=$!
    if [ -n "${on_ready:-}" ]; then
      for _ in $(seq 600); do [ -e "$work/ready" ] && break; sleep 0.1; done
      [ -e "$work/ready" ] || { end_child "$pid"; fail "$name: the scripts never got ready"; }
      $on_ready
    fi
    wait "$pid"
    rc=$?
    log="$(cat "$work/$name/log")"
    return
  else
    log="$(env -u DISPLAY -u WAYLAND_DISPLAY "$client" --headless --frames "$frames" --size 160x240 \
           --resources "$work/$name/res" --writable "$work/$name/writable" 2>&1)"
  fi
  rc=$?
}

# expect NAME STATUS LAST: the status, the last line of the log, and nothing the scripts should not
# have reached or reported.
expect() {
  local name="$1" status="$2" last="$3"
  # The leak checker's list of the suppressions it used is no log line.
  if [ "$rc" -ne "$status" ] ||
     [ "$(printf '%s\n' "$log" | sed '/^-\{20,\}$/,/^-\{20,\}$/d' | tail -n 1)" != "$last" ] ||
     grep -q "LUA ERROR\|not reached\|ERROR: AddressSanitizer\|ERROR: LeakSanitizer\|runtime error" <<<"$log"; then
    printf '%s\n' "$log" | tail -n 30
    fail "$name: status $rc (want $status), or the last line is not \"$last\", or an error was logged"
  fi
  echo "ok: $name"
}

# Errors go to the log, as the game's own error report does.
report='function __G__TRACKBACK__(m) CCLuaLog("LUA ERROR: " .. tostring(m)) end'

# A main module that runs a scene logging its node events, and a scheduled function that logs its
# ticks and runs the Lua statements $1 on the third.
on_third_tick() {
  printf '%s\n' "$report
local scene = CCScene:create()
scene:registerScriptHandler(function(event) CCLuaLog('scene: ' .. event) end)
local ticks = 0
CCDirector:sharedDirector():getScheduler():scheduleScriptFunc(function()
    ticks = ticks + 1
    CCLuaLog('tick ' .. ticks)
    if ticks == 3 then
        $1
    end
end, 0, false)
CCDirector:sharedDirector():runWithScene(scene)"
}

# os.exit in the main module, every form of the status; the last one also leaves a user default and an
# analytics event unflushed behind it.
# (argument, process status, status the client logs)
for form in "3 3 3" "'' 0 0" "true 0 0" "false 1 1" "-1 255 -1" "2.9 2 2"; do
  read -r arg status logged <<<"$form"
  [ "$arg" = "''" ] && arg=""
  run "main_$arg" 5 "$report
CCLuaLog('main: bye')
os.exit($arg)
CCLuaLog('main: not reached')"
  expect "os.exit($arg) in the main module" "$status" "$(exit_line "$logged")"
  grep -qx "main: bye" <<<"$log" || fail "os.exit($arg): the script's last line is missing"
done

run main_data 5 "$report
CCUserDefault:sharedUserDefault():setIntegerForKey('ExitProbe', 31)
TalkingDataMissonBegin('exit probe')
os.exit(9)"
expect "os.exit after a user default and an analytics event" 9 "$(exit_line 9)"
grep -q '"exit probe"}$' <<<"$(tail -n 1 "$work/main_data/writable/analytics.jsonl")" ||
  fail "the analytics event before os.exit is not complete in analytics.jsonl"
run main_data 5 "$report
CCLuaLog('probe ' .. CCUserDefault:sharedUserDefault():getIntegerForKey('ExitProbe'))
os.exit(0)"
expect "the user default kept by the run that called os.exit" 0 "$(exit_line 0)"
grep -qx "probe 31" <<<"$log" || fail "the user default set before os.exit was lost"

# In a node-event handler: the scene's enter, while the director draws the first frame. Its exit event at
# shutdown must not reach the scripts any more.
run handler 30 "$report
local scene = CCScene:create()
scene:registerScriptHandler(function(event)
    CCLuaLog('handler: ' .. event)
    if event == 'enter' then
        os.exit(4)
        CCLuaLog('handler: not reached')
    end
end)
CCDirector:sharedDirector():runWithScene(scene)"
expect "os.exit in a node-event handler" 4 "$(exit_line 4)"
grep -q "handler: exit\|handler: cleanup" <<<"$log" && fail "a script ran after os.exit"

# In a scheduled function on its third tick, with a frame limit far away; the scene's exit events at
# shutdown must not reach the scripts any more.
run scheduled 600 "$(on_third_tick "os.exit(7) CCLuaLog('scheduled: not reached')")"
expect "os.exit in a scheduled function" 7 "$(exit_line 7)"
grep -qx "tick 3" <<<"$log" || fail "the scheduled function did not reach its third tick"
grep -q "tick 4\|scene: exit" <<<"$log" && fail "a script ran after os.exit"

# Caught by the script's own pcall: that chunk goes on, but nothing runs after it.
run pcall 600 "$report
local ok, err = pcall(os.exit, 5)
CCLuaLog('pcall: ' .. tostring(ok) .. ' ' .. tostring(err))
CCDirector:sharedDirector():getScheduler():scheduleScriptFunc(function()
    CCLuaLog('pcall: not reached')
end, 0, false)
CCDirector:sharedDirector():runWithScene(CCScene:create())"
expect "os.exit caught by a script's pcall" 5 "$(exit_line 5)"
grep -qx "pcall: false exit requested: the client is ending" <<<"$log" ||
  fail "pcall did not see the exit request"

# A status that is not one is a script error like any other: reported, and the client goes on.
run bad_status 5 "$report
os.exit('soon')"
[ "$rc" -eq 0 ] || fail "os.exit('soon') ended the client with $rc"
grep -q "LUA ERROR: .*bad argument #1 to 'exit'" <<<"$log" || fail "os.exit('soon') not reported"
grep -qx "Engine: wildmarch: 5 frames drawn" <<<"$log" || fail "os.exit('soon') stopped the frames"
echo "ok: os.exit with a bad status"

# went_on WHAT REPORTED LAST BAD: a script error the client went on after: status 0, no line matching
# BAD, a line matching REPORTED, the line LAST and all 30 frames.
went_on() {
  local what="$1" reported="$2" last="$3" bad="$4"
  [ "$rc" -eq 0 ] || { printf '%s\n' "$log" | tail -n 30; fail "$what: the client ended with $rc"; }
  grep -q "$bad" <<<"$log" && { printf '%s\n' "$log" | tail -n 30; fail "$what: not protected"; }
  grep -q "$reported" <<<"$log" || fail "$what: the error was not reported"
  grep -qx "$last" <<<"$log" || fail "$what: the script stopped"
  grep -qx "Engine: wildmarch: 30 frames drawn" <<<"$log" || fail "$what: the frames stopped"
  echo "ok: $what"
}

# A finalizer's error at the first collection step after a callback returned, which falls in the
# engine's own push of the next callback's target or in an object's release: reported, and the frames
# go on.
run push_error 30 "$report
local scene = CCScene:create()
local node = CCNode:create()
scene:addChild(node)
node:runAction(CCSequence:createWithTwoActions(
    CCCallFuncN:create(function()
        collectgarbage('setpause', 0)
        collectgarbage('setstepmul', 1000000)
        collectgarbage()
        coroutine.wrap(function()
            local proxy = newproxy(true)
            getmetatable(proxy).__gc = function() error('raised in a push', 0) end
        end)()
    end),
    CCSequence:createWithTwoActions(CCCallFuncN:create(function() end), CCCallFuncN:create(function()
        collectgarbage('setpause', 200)
        collectgarbage('setstepmul', 200)
        CCLuaLog('push_error: the next callback ran')
    end))))
CCDirector:sharedDirector():runWithScene(scene)"
went_on "an error in the engine's push from the main loop" "raised in a push" \
  "push_error: the next callback ran" "PANIC\|ERROR: AddressSanitizer\|ERROR: LeakSanitizer\|runtime error"

# Finalizers raising while traces run, then a node released: LuaJIT's unwinder crashes when such an
# error is thrown out of a collection step taken at a trace exit; here each is reported instead.
run finalizer_jit 30 "$report
assert(jit.status(), 'the JIT is on')
local node = CCSprite:create()
node:retain()
local function bombs(n)
  for _ = 1, n do
    local p = newproxy(true)
    getmetatable(p).__gc = function() error('finalizer raised') end
  end
end
for i = 1, 300 do
  bombs(i % 7)
  pcall(function() local p = CCPoint(1, 2) return p.x, p end)
end
for _ = 1, 400 do if pcall(collectgarbage, 'collect') then break end end
node:release()
CCLuaLog('finalizer_jit: the node was released')"
went_on "finalizers raising under the JIT" "LUA ERROR: .*finalizer raised" "finalizer_jit: the node was released" \
  "PANIC\|ERROR: AddressSanitizer\|ERROR: LeakSanitizer\|runtime error\|assertion failed"

# The director's own end: the normal shutdown, status 0, long before the frame limit; the scene's exit
# event still reaches the scripts.
run end_to_lua 600 "$(on_third_tick "CCDirector:sharedDirector():endToLua()")"
expect "endToLua" 0 "scene: cleanup"
grep -q "tick 4" <<<"$log" && fail "endToLua: the director did not end"

# Sends the window manager's close request (WM_DELETE_WINDOW) to the client's window, as a window's
# close button does.
close_window() {
  local id
  id="$(xwininfo -name Wildmarch | sed -n 's/.*Window id: \(0x[0-9a-f]*\).*/\1/p')"
  [ -n "$id" ] || fail "no client window"
  python3 - "$id" <<'PY' || fail "close request not sent"
import ctypes, sys
x = ctypes.cdll.LoadLibrary("libX11.so.6")
x.XOpenDisplay.restype = ctypes.c_void_p
x.XOpenDisplay.argtypes = [ctypes.c_char_p]
x.XInternAtom.restype = ctypes.c_ulong
x.XInternAtom.argtypes = [ctypes.c_void_p, ctypes.c_char_p, ctypes.c_int]
x.XSendEvent.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int, ctypes.c_long, ctypes.c_void_p]
x.XFlush.argtypes = [ctypes.c_void_p]
x.XCloseDisplay.argtypes = [ctypes.c_void_p]
class ClientMessage(ctypes.Structure):
    _fields_ = [("type", ctypes.c_int), ("serial", ctypes.c_ulong), ("send_event", ctypes.c_int),
                ("display", ctypes.c_void_p), ("window", ctypes.c_ulong), ("message_type", ctypes.c_ulong),
                ("format", ctypes.c_int), ("data", ctypes.c_long * 5)]
class Event(ctypes.Union):
    _fields_ = [("xclient", ClientMessage), ("pad", ctypes.c_long * 24)]
dpy = x.XOpenDisplay(None)
assert dpy, "no display"
window = int(sys.argv[1], 16)
ev = Event()
ev.xclient.type = 33  # ClientMessage
ev.xclient.window = window
ev.xclient.message_type = x.XInternAtom(dpy, b"WM_PROTOCOLS", 0)
ev.xclient.format = 32
ev.xclient.data[0] = x.XInternAtom(dpy, b"WM_DELETE_WINDOW", 0)
assert x.XSendEvent(dpy, window, 0, 0, ctypes.byref(ev)) != 0
x.XFlush(dpy)
x.XCloseDisplay(dpy)
PY
}

# On a virtual X server of this test's own: closing the window, and os.exit in a windowed client.
virtual_x_start "$work" || fail "no virtual X server"
# The scripts say when the scene runs (a file: the log is not flushed before the end).
on_ready=close_window run window_close 3000 "$(on_third_tick "io.open('$work/ready', 'w'):close()")" window
expect "closing the window" 0 "scene: cleanup"
grep -q "video driver: x11" <<<"$log" || fail "not an X11 window"
grep -q "3000 frames drawn" <<<"$log" && fail "the window close was not seen"

on_ready= run window_exit 3000 "$(on_third_tick "os.exit(6)")" window
expect "os.exit in a window" 6 "$(exit_line 6)"
echo "client exit ok"
