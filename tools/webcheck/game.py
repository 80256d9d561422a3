"""The game in the page, as the checker sees it: its dump, where its controls are, and fingers on them.

The page answers window.vbDump() with the lines a script's `dump` prints (`UI PATH KIND VALUE INTERACTABLE
x,y,w,h`, rects in window pixels from the bottom left, then `PLAYER X Y Z YAW` in the game) and
window.vbStatus() with "FRAME N SCREEN W H". Without those page functions the exported C functions
_vb_dump and _vb_status of the Emscripten module are read directly.

    g = Game(browser, step_log)
    g.wait_for("/Canvas/privacy/agree")     # polls the dump; fails on a console error or a timeout
    g.tap_on("/Canvas/privacy/agree")
"""

import re
import time

# One script for every poll: the hook's answers, the canvas's place on the page and its pixel size.
PROBE_JS = r"""
function ask(pageFn, cName) {
  try {
    if (typeof window[pageFn] === 'function') return String(window[pageFn]());
    var M = window.Module;
    // Until the runtime has started, the exports are there but the module they call is not.
    if (M && M.calledRun && typeof M[cName] === 'function') {
      var p = M[cName]();
      // The heap first: a build without UTF8ToString exported may still carry a stub that aborts the runtime.
      var heap = M.HEAPU8;
      if (heap) {
        var end = p; while (heap[end]) ++end;
        return new TextDecoder().decode(heap.slice(p, end));
      }
      if (typeof M.UTF8ToString === 'function') return M.UTF8ToString(p);
      return null;
    }
  } catch (e) { return 'ERROR ' + e; }
  return null;
}
var c = document.querySelector('canvas#canvas') || document.querySelector('canvas');
var r = c ? c.getBoundingClientRect() : null;
return {
  dump: arguments[0] ? ask('vbDump', '_vb_dump') : null,
  status: ask('vbStatus', '_vb_status'),
  canvas: r ? {left: r.left, top: r.top, width: r.width, height: r.height, pw: c.width, ph: c.height} : null,
  visibility: document.visibilityState
};
"""

UI_LINE = re.compile(r'^UI (\S+) (\S+) (.*) (interactable|not-interactable) (-?\d+),(-?\d+),(-?\d+),(-?\d+)$')
PLAYER_LINE = re.compile(r'^PLAYER (\S+) (\S+) (\S+) (\S+)$')


class StepFailed(Exception):
    pass


class UiObject:
    __slots__ = ("path", "kind", "value", "interactable", "x", "y", "w", "h")

    def __init__(self, m):
        self.path, self.kind, self.value = m.group(1), m.group(2), m.group(3)
        self.interactable = m.group(4) == "interactable"
        self.x, self.y, self.w, self.h = (int(m.group(i)) for i in range(5, 9))

    def text(self):
        """The quoted value unquoted, or None for a number, a toggle state or '-'."""
        v = self.value
        if len(v) >= 2 and v[0] == '"' and v[-1] == '"':
            return v[1:-1].replace('\\n', '\n').replace('\\"', '"').replace('\\\\', '\\')
        return None


class Dump:
    def __init__(self, text):
        self.text = text or ""
        self.objects = {}
        self.order = []
        self.player = None
        for line in self.text.splitlines():
            m = UI_LINE.match(line)
            if m:
                o = UiObject(m)
                self.objects[o.path] = o
                self.order.append(o)
                continue
            m = PLAYER_LINE.match(line)
            if m:
                self.player = tuple(float(m.group(i)) for i in range(1, 5))

    def get(self, path):
        return self.objects.get(path)

    def usable(self, path):
        o = self.objects.get(path)
        return o if o and o.interactable and o.w > 0 and o.h > 0 else None

    def under(self, prefix):
        return [o for o in self.order if o.path.startswith(prefix)]


class Game:
    # Ad cards that stand between the checker and what it waits for; closed unless a step waits for them.
    AD_CLOSERS = ("/SimAds/appOpen/closeBtn", "/SimAds/interstitial/closeBtn")

    def __init__(self, browser, log, console_sink):
        self.b = browser
        self.log = log
        self.console_sink = console_sink  # takes the console lines of each poll; raises StepFailed on an error
        self.last = Dump("")
        self.screen = None
        self.frame = None
        self.canvas = None
        self.polled = None  # (frame, time) of the last status read
        self.fps = 60.0     # the page's frame rate by the last two reads

    def reset(self):
        """Forgets the last page's answers (before a load or a reload)."""
        self.last = Dump("")
        self.screen = self.frame = self.canvas = None
        self.polled = None
        self.fps = 60.0

    def poll(self, with_dump=True):
        r = self.b.js(PROBE_JS, with_dump)
        self.console_sink(self.b.console())
        self.canvas = r.get("canvas")
        st = r.get("status")
        if st:
            m = re.match(r'FRAME (\d+) SCREEN (\d+) (\d+)', st)
            if m:
                f, t = int(m.group(1)), time.time()
                if self.frame is not None and self.polled and f > self.frame and t - self.polled[1] > 0.05:
                    self.fps = (f - self.polled[0]) / (t - self.polled[1])
                self.polled = (f, t)
                self.frame = f
                self.screen = (int(m.group(2)), int(m.group(3)))
        if with_dump:
            d = r.get("dump")
            if d and d.startswith("ERROR "):
                raise StepFailed("the page's dump hook failed: " + d[6:])
            self.last = Dump(d) if d is not None else Dump("")
            self.last.hooked = d is not None
        return r

    def hooked(self):
        r = self.poll()
        return r.get("status") is not None or r.get("dump") is not None

    def drawn(self):
        """The game has run a frame: by its frame count, or, without the status hook, by a laid-out UI."""
        self.poll()
        return (self.frame or 0) >= 1 or (self.frame is None and bool(self.last.order))

    def to_page(self, o):
        """The centre of a dumped rect in CSS pixels from the page's top left."""
        c = self.canvas
        if not c:
            raise StepFailed("the page has no canvas")
        sw, sh = self.screen or (c["pw"], c["ph"])
        cx = o.x + o.w / 2.0
        cy = o.y + o.h / 2.0
        return (c["left"] + cx * c["width"] / sw, c["top"] + (sh - cy) * c["height"] / sh)

    def tap(self, o):
        """A finger on the object's centre, held for a few of the page's frames (well under a tap's half second)
        so that a slow page still sees it down in one frame and up in a later one."""
        x, y = self.to_page(o)
        self.b.tap(x, y, hold=min(0.35, max(0.06, 2.5 / max(self.fps, 1.0))))
        return x, y

    def wait(self, what, cond, timeout, close_ads=True, every=0.1):
        """Polls until cond(dump) is true; returns its value. Closes ad cards on the way when asked."""
        end = time.time() + timeout
        closed = 0
        while True:
            self.poll()
            v = cond(self.last)
            if v:
                return v
            if close_ads and closed < 5:
                for p in self.AD_CLOSERS:
                    o = self.last.usable(p)
                    if o:
                        self.log("  an ad card is up: tapping %s" % p)
                        self.tap(o)
                        closed += 1
                        time.sleep(0.3)
                        break
            if time.time() > end:
                raise StepFailed("%s: not within %.0f s" % (what, timeout))
            time.sleep(every)

    def wait_for(self, path, timeout=20, close_ads=True):
        return self.wait(path + " shown", lambda d: d.usable(path), timeout, close_ads)

    def wait_gone(self, path, timeout=20):
        return self.wait(path + " gone", lambda d: d.get(path) is None, timeout, close_ads=False)

    def tap_on(self, path, timeout=20, then=None, retry_after=8.0, retries=1):
        """Taps the control's centre once it is shown. With `then` (a path), waits for it, and taps again when
        the control is still there after `retry_after` seconds and `then` has not come (a tap the page missed)."""
        o = self.wait_for(path, timeout)
        x, y = self.tap(o)
        self.log("  tap %s at %.0f,%.0f (page px)" % (path, x, y))
        if not then:
            return
        for attempt in range(retries + 1):
            try:
                return self.wait(then + " shown", lambda d: d.usable(then), retry_after)
            except StepFailed:
                again = self.last.usable(path)
                if attempt == retries or not again:
                    break
                self.log("  %s still there and %s not shown: tap again" % (path, then))
                self.tap(again)
        return self.wait(then + " shown", lambda d: d.usable(then), timeout)
