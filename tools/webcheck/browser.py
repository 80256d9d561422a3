"""Debian's Chromium, headless, driven through chromedriver and the DevTools protocol.

    b = Browser.launch(profile_dir)           # raises CannotRun when chromium or chromedriver is missing
    b.emulate_phone(412, 915, 2.625)          # a phone's viewport, touch on
    b.open(url); b.js("return 1 + 1")
    b.tap(x, y)                               # a finger, in CSS pixels from the top left
    b.console()                               # the console lines since the last call
    b.quit()
"""

import os
import shutil
import threading
import time

CHROMIUM = ["/usr/lib/chromium/chromium", "/usr/bin/chromium"]
CHROMEDRIVER = ["/usr/bin/chromedriver", "/usr/lib/chromium/chromedriver"]


class CannotRun(Exception):
    """What the machine lacks to run the browser at all (exit code 2, not a failed step)."""


class PageNotAnswering(Exception):
    """The page's main thread has not answered a call for a while (a busy loop, a blocked wait)."""


def _bounded(seconds, what, fn, *args):
    """fn(*args), or PageNotAnswering after `seconds`: chromedriver waits on a blocked renderer far longer than
    a script timeout says, and nothing else would stop the check."""
    box = {}

    def run():
        try:
            box["value"] = fn(*args)
        except BaseException as e:  # handed to the caller's thread
            box["error"] = e

    t = threading.Thread(target=run, daemon=True)
    t.start()
    t.join(seconds)
    if t.is_alive():
        raise PageNotAnswering("the page did not answer %s within %.0f s (its main thread is blocked)" % (what, seconds))
    if "error" in box:
        raise box["error"]
    return box.get("value")


def _first(paths):
    for p in paths:
        if os.access(p, os.X_OK):
            return p
    return None


def chromium_flags(profile_dir, log_file=None):
    flags = [
        "--headless",
        "--no-first-run",
        "--no-default-browser-check",
        "--disable-background-networking",
        "--disable-component-update",
        "--disable-sync",
        "--disable-default-apps",
        "--disable-extensions",
        "--disable-domain-reliability",
        "--disable-breakpad",
        "--metrics-recording-only",
        "--no-pings",
        "--mute-audio",
        # The game plays its first sound without a gesture; a blocked AudioContext is no fault of the page.
        "--autoplay-policy=no-user-gesture-required",
        # A hidden headless page must keep its animation frames.
        "--disable-background-timer-throttling",
        "--disable-renderer-backgrounding",
        "--disable-backgrounding-occluded-windows",
        # No GPU here: WebGL 2 on SwiftShader through ANGLE.
        "--use-angle=swiftshader",
        "--enable-unsafe-swiftshader",
        "--ignore-gpu-blocklist",
        "--user-data-dir=" + profile_dir,
        "--window-size=915,915",
    ]
    if log_file:
        # The browser's own log has the page's console lines even while the page cannot answer the driver.
        flags += ["--enable-logging", "--v=0", "--log-file=" + log_file]
    if hasattr(os, "geteuid") and os.geteuid() == 0:
        flags.append("--no-sandbox")  # the sandbox refuses to start as root
    try:
        st = os.statvfs("/dev/shm")
        if st.f_bavail * st.f_frsize < 1 << 30:
            flags.append("--disable-dev-shm-usage")
    except OSError:
        flags.append("--disable-dev-shm-usage")
    return flags


class Browser:
    CALL_LIMIT = 45  # seconds one call to the page may take

    def __init__(self, driver, service):
        self.driver = driver
        self.service = service
        self.hung = False

    def _call(self, what, fn, *args, limit=None):
        if self.hung:
            raise PageNotAnswering("the page stopped answering earlier")
        try:
            return _bounded(limit or self.CALL_LIMIT, what, fn, *args)
        except PageNotAnswering:
            self.hung = True
            raise

    @staticmethod
    def launch(profile_dir, log_path=os.devnull, chromium_log=None):
        chromium = _first(CHROMIUM)
        driver_path = _first(CHROMEDRIVER)
        if not chromium or not driver_path:
            raise CannotRun("no chromium or chromedriver (apt-get install chromium chromium-driver, or tools/setup.sh web)")
        try:
            from selenium import webdriver
            from selenium.webdriver.chrome.service import Service
        except ImportError:
            raise CannotRun("no python3-selenium (apt-get install python3-selenium, or tools/setup.sh web)")
        opts = webdriver.ChromeOptions()
        opts.binary_location = chromium
        for f in chromium_flags(profile_dir, chromium_log):
            opts.add_argument(f)
        opts.set_capability("goog:loggingPrefs", {"browser": "ALL"})
        # An explicit driver path keeps Selenium from looking for one on the network.
        service = Service(executable_path=driver_path, log_path=log_path)
        try:
            driver = webdriver.Chrome(service=service, options=opts)
        except Exception as e:  # selenium wraps every start failure in its own types
            raise CannotRun("chromium did not start: %s" % str(e).strip().splitlines()[0])
        driver.set_script_timeout(30)
        driver.set_page_load_timeout(60)
        b = Browser(driver, service)
        b.chromium_log = chromium_log
        return b

    def cdp(self, method, params=None):
        return self._call(method, self.driver.execute_cdp_cmd, method, params or {})

    def emulate_phone(self, width, height, ratio):
        portrait = height >= width
        self.cdp("Emulation.setDeviceMetricsOverride", {
            "width": width, "height": height, "deviceScaleFactor": ratio, "mobile": True,
            "screenWidth": width, "screenHeight": height,
            "screenOrientation": {"type": "portraitPrimary" if portrait else "landscapePrimary",
                                  "angle": 0 if portrait else 90},
        })
        self.cdp("Emulation.setTouchEmulationEnabled", {"enabled": True, "maxTouchPoints": 5})
        self.cdp("Emulation.setEmitTouchEventsForMouse", {"enabled": True, "configuration": "mobile"})

    def open(self, url):
        self._call("the load", self.driver.get, url, limit=90)

    def reload(self):
        self._call("the reload", self.driver.refresh, limit=90)

    def js(self, script, *args):
        return self._call("a script", self.driver.execute_script, script, *args)

    # Fingers: CSS pixels from the page's top left; each touch event lists every finger still down.
    def touch(self, kind, points):
        self.cdp("Input.dispatchTouchEvent", {
            "type": kind,
            "touchPoints": [{"x": x, "y": y, "id": i, "radiusX": 4, "radiusY": 4, "force": 1} for i, (x, y) in points],
        })

    def tap(self, x, y, hold=0.06):
        self.touch("touchStart", [(0, (x, y))])
        time.sleep(hold)  # a frame or more, so the game sees the finger down before it lifts
        self.touch("touchEnd", [])

    def drag(self, start, end, seconds=0.4, steps=8):
        self.touch("touchStart", [(0, start)])
        for i in range(1, steps + 1):
            time.sleep(seconds / steps)
            f = i / steps
            self.touch("touchMove", [(0, (start[0] + (end[0] - start[0]) * f, start[1] + (end[1] - start[1]) * f))])
        self.touch("touchEnd", [])

    def console(self):
        """The console lines since the last call: (level, text), level one of DEBUG INFO WARNING SEVERE."""
        return [(e.get("level", ""), e.get("message", "")) for e in self._call("the log", self.driver.get_log, "browser")]

    def logged_console(self, last=10):
        """The page's last console lines from the browser's own log file (for a page that stopped answering)."""
        if not getattr(self, "chromium_log", None):
            return []
        try:
            with open(self.chromium_log, errors="replace") as f:
                lines = [l.rstrip("\n") for l in f if ":CONSOLE" in l]
        except OSError:
            return []
        return [l.split("] ", 1)[-1] for l in lines[-last:]]

    def screenshot(self, path):
        try:
            return self._call("a screenshot", self.driver.save_screenshot, path, limit=20)
        except Exception:
            return False

    def png(self):
        return self._call("a screenshot", self.driver.get_screenshot_as_png, limit=20)

    def quit(self):
        try:
            _bounded(15, "quit", self.driver.quit)
        except Exception:
            pass
        # A driver stuck on a blocked renderer: end the chromedriver we started (its browser goes with it).
        proc = getattr(self.service, "process", None)
        if proc and proc.poll() is None:
            proc.kill()
            proc.wait(5)


def remove_profile(path):
    shutil.rmtree(path, ignore_errors=True)
