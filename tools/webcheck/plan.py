"""The checker's play-through: steps of a player's first session on a phone, then a reload and a landscape turn.

Each step is a function of the Check; a failed step stops the run (later steps stand on it), with a
screenshot, the last dump and the console kept in the output folder.
"""

import json
import os
import re
import time

from .game import Game, StepFailed

PORTRAIT = (412, 915)
LANDSCAPE = (915, 412)
RATIO = 2.625

HOME = "/Canvas/Gameplay/build"
CATALOGUE = "/Canvas/BuildModel/modelButtons/"
FREE_SHAPE = "House"
LOCKED_FIRST = "Bombardiro_Crocodilo"  # the shape whose video the check watches, when it is locked

CONSOLE_LINE = re.compile(r'^\S+ \d+:\d+ (.*)$')


def console_text(message):
    """A console message as the page wrote it (chromedriver puts the source and a JSON string before it)."""
    m = CONSOLE_LINE.match(message)
    if not m:
        return message
    rest = m.group(1)
    if rest.startswith('"'):
        try:
            return json.loads(rest)
        except ValueError:
            pass
    return rest


class Check:
    def __init__(self, browser, url, out, log, threads=True, console_name="console.log"):
        self.b = browser
        self.threads = threads  # which build the page must take: the threaded one when isolated
        self.url = url
        self.out = out
        self.log = log
        self.console = []  # (seconds since start, level, text)
        self.errors = []
        self.t0 = time.time()
        self.timings = {}
        self.game = Game(browser, log, self.take_console)
        self.unlocked = None
        self.variant = None
        self.console_file = open(os.path.join(out, console_name), "w")

    # Console ------------------------------------------------------------------------------------------------
    def take_console(self, entries):
        for level, message in entries:
            text = console_text(message)
            t = time.time() - self.t0
            self.console.append((t, level, text))
            self.console_file.write("%8.3f %-7s %s\n" % (t, level, text))
            # The game's own error lines (level letter E) count as much as the browser's.
            if level == "SEVERE" or text.startswith("E "):
                self.errors.append(text)
        self.console_file.flush()
        if self.errors:
            raise StepFailed("console error: " + self.errors[0][:500])

    def console_since(self, mark):
        return [text for (t, level, text) in self.console[mark:]]

    # Helpers ------------------------------------------------------------------------------------------------
    def open_page(self, size, reload=False):
        w, h = size
        self.b.emulate_phone(w, h, RATIO)
        self.game.reset()
        start = time.time()
        if reload:
            self.b.reload()
        else:
            self.b.open(self.url)
        loaded = time.time() - start
        g = self.game
        self.wait_until("the page's hooks", lambda: g.hooked(), 60)
        self.wait_until("the first frame", g.drawn, 60)
        first = time.time() - start
        self.log("  page loaded in %.2f s, first frame after %.2f s; canvas %s, screen %s" %
                 (loaded, first, g.canvas, g.screen))
        return first

    def wait_until(self, what, cond, timeout):
        end = time.time() + timeout
        while not cond():
            if time.time() > end:
                raise StepFailed("%s: not within %.0f s" % (what, timeout))
            time.sleep(0.05)

    def frame_rate(self, seconds=2.0):
        g = self.game
        g.poll(False)
        f0, t0 = g.frame, time.time()
        time.sleep(seconds)
        g.poll(False)
        if f0 is None or g.frame is None:
            return float("nan")  # no status hook: no frame count
        return (g.frame - f0) / (time.time() - t0)

    def shot(self, name):
        self.b.screenshot(os.path.join(self.out, name + ".png"))

    def to_the_game(self, first_run):
        g = self.game
        if first_run:
            g.tap_on("/Canvas/privacy/agree", then="/Canvas/avatar/ok", timeout=30)
            g.tap_on("/Canvas/avatar/ok", then="/Canvas/profile/ok", timeout=30)
            g.tap_on("/Canvas/profile/ok", then="/Canvas/menuPanel/playBtn", timeout=30)
        else:
            d = g.wait("the menu (no first run)", lambda d: d.usable("/Canvas/privacy/agree") and "privacy" or
                       d.usable("/Canvas/menuPanel/playBtn") and "menu", 40)
            if d == "privacy":
                raise StepFailed("the first run again after the reload: the settings were not kept")
        g.tap_on("/Canvas/menuPanel/playBtn", then="/Canvas/characterPanel/characterParent/back", timeout=30)
        g.tap_on("/Canvas/characterPanel/characterParent/back", then=HOME, timeout=40)

    def back_home(self):
        g = self.game
        for _ in range(4):
            g.poll()
            if g.last.usable(HOME):
                return
            for p in ("/Canvas/BuildModel/back", "/Canvas/PlaceModel/cancel", "/Canvas/Complete/back"):
                o = g.last.usable(p)
                if o:
                    g.log("  tap %s" % p)
                    g.tap(o)
                    break
            time.sleep(0.6)
        g.wait_for(HOME, 10)

    def build_free_shape(self, tag):
        g = self.game
        g.tap_on(HOME, then=CATALOGUE + FREE_SHAPE)
        g.tap_on(CATALOGUE + FREE_SHAPE)
        time.sleep(0.3)
        g.tap_on("/Canvas/BuildModel/build", then="/Canvas/PlaceModel/placeAll")
        self.shot(tag + "-blueprint")
        g.tap_on("/Canvas/PlaceModel/placeAll", then="/Canvas/Complete/back", timeout=20)

    def orbit(self, tag):
        # The camera circles the finished build: the picture keeps changing under the complete panel.
        a = self.b.png()
        time.sleep(1.0)
        b = self.b.png()
        self.shot(tag + "-orbit")
        self.game.poll()
        if a == b:
            raise StepFailed("the view stands still after the build (no orbit)")
        self.game.tap_on("/Canvas/Complete/back", then=HOME)

    def locked_shape(self, d):
        names = [o.path[len(CATALOGUE):] for o in d.under(CATALOGUE) if o.kind == "Button"
                 and "/" not in o.path[len(CATALOGUE):]]
        locked = [n for n in names if d.get(CATALOGUE + n + "/lock")]
        if LOCKED_FIRST in locked:
            return LOCKED_FIRST
        return locked[0] if locked else None

    # Steps --------------------------------------------------------------------------------------------------
    def step_open(self):
        self.timings["first frame"] = self.open_page(PORTRAIT)
        # The page's own line says which build it took.
        said = [t for (_, _, t) in self.console if t.startswith("Web: threads ")]
        self.variant = said[0] if said else None
        self.log("  the page: %s" % (self.variant or "(no line on threads)"))
        want = "Web: threads on" if self.threads else "Web: threads off"
        if self.variant != want:
            raise StepFailed("the page took the wrong build: %s, not %s" % (self.variant, want))

    def step_title(self):
        g = self.game
        g.poll()
        seen_title = not g.last.usable("/Canvas/privacy/agree")
        g.wait_for("/Canvas/privacy/agree", 30)
        self.log("  the title %s, then the privacy notice" % ("showed" if seen_title else "was not seen"))

    def step_first_run_to_game(self):
        self.to_the_game(first_run=True)
        self.timings["frame rate in the game"] = self.frame_rate()
        self.shot("portrait-hud")

    def step_catalogue_blueprint_place_all(self):
        self.build_free_shape("portrait")

    def step_orbit(self):
        self.orbit("portrait")

    def step_rewarded_unlock(self):
        g = self.game
        g.tap_on(HOME, then=CATALOGUE + FREE_SHAPE)
        name = self.locked_shape(g.last)
        if not name:
            raise StepFailed("no locked shape in the catalogue")
        self.log("  watching the video for %s" % name)
        g.tap_on(CATALOGUE + name)
        time.sleep(0.3)
        g.tap_on("/Canvas/BuildModel/build", then="/SimAds/rewarded")
        countdown = "/SimAds/rewarded/countdown"

        def ended(d):
            o = d.get(countdown)
            return d.get("/SimAds/rewarded") is None or (o and o.text() == "Reward earned")
        g.wait("the video's end", ended, 60, close_ads=False, every=0.5)
        if g.last.usable("/SimAds/rewarded/closeBtn"):
            g.tap_on("/SimAds/rewarded/closeBtn")
        g.wait_gone("/SimAds/rewarded", 10)
        time.sleep(0.5)
        g.poll()
        if not g.last.usable(CATALOGUE + name):
            self.back_home()
            g.tap_on(HOME, then=CATALOGUE + name)
        g.wait(name + " unlocked", lambda d: d.usable(CATALOGUE + name) and d.get(CATALOGUE + name + "/lock") is None, 10)
        self.unlocked = name

    def step_reload(self):
        self.back_home()
        time.sleep(1.0)  # the world's save after the build has had its frames
        mark = len(self.console)
        self.timings["first frame after a reload"] = self.open_page(PORTRAIT, reload=True)
        self.to_the_game(first_run=False)
        if not any("World loaded from" in t for t in self.console_since(mark)):
            raise StepFailed("the world was not loaded after the reload (no \"World loaded from\" line)")
        g = self.game
        g.tap_on(HOME, then=CATALOGUE + FREE_SHAPE)
        if self.unlocked and g.last.get(CATALOGUE + self.unlocked + "/lock"):
            raise StepFailed("%s is locked again after the reload" % self.unlocked)
        self.back_home()

    def step_landscape(self):
        self.open_page(LANDSCAPE, reload=True)
        self.to_the_game(first_run=False)
        self.timings["frame rate in the game, landscape"] = self.frame_rate()
        self.shot("landscape-hud")
        self.build_free_shape("landscape")
        self.orbit("landscape")

    STEPS = [
        ("open the page at 412x915, touch on", "step_open"),
        ("the title, then the first run's privacy notice", "step_title"),
        ("the first run (privacy, avatar, profile), Play, the character screen, the game", "step_first_run_to_game"),
        ("the catalogue, a blueprint, PLACE ALL", "step_catalogue_blueprint_place_all"),
        ("the orbit of the finished build, back to play", "step_orbit"),
        ("a rewarded video unlocks a shape", "step_rewarded_unlock"),
        ("a reload keeps the world and the unlock", "step_reload"),
        ("landscape 915x412: the game, a build and its orbit", "step_landscape"),
    ]

    def run(self):
        """0 when every step passed, 1 at the first failed one."""
        for n, (title, fn) in enumerate(self.STEPS, 1):
            self.log("[%d/%d] %s" % (n, len(self.STEPS), title))
            start = time.time()
            try:
                getattr(self, fn)()
            except StepFailed as e:
                self.fail(n, fn, str(e))
                return 1
            except Exception as e:  # the browser or the driver gave way: still a failed step, with its evidence
                self.fail(n, fn, "%s: %s" % (type(e).__name__, str(e).strip().splitlines()[0] if str(e).strip() else ""))
                return 1
            self.log("      ok (%.1f s)" % (time.time() - start))
        return 0

    def fail(self, n, fn, why):
        self.log("      FAILED: %s" % why)
        if self.b.hung:
            lines = self.b.logged_console()
            self.log("      the page's last console lines before it stopped answering:")
            for line in lines or ["(none)"]:
                self.log("        " + line[:300])
        base = os.path.join(self.out, "fail-%d-%s" % (n, fn[5:]))
        if not self.b.hung:
            self.b.screenshot(base + ".png")
        try:
            with open(base + ".dump", "w") as f:
                f.write(self.game.last.text)
        except OSError:
            pass
        kept = [p for p in (base + ".png", base + ".dump", os.path.join(self.out, "console.log"),
                            os.path.join(self.out, "chromium.log")) if os.path.exists(p)]
        self.log("      kept " + ", ".join(kept))
        self.failed = (n, why)
