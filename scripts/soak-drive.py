#!/usr/bin/python3
"""Runs kyr5 --simulate and drives its window the way an operator would, for a given time.

Called by scripts/soak inside Xvfb and a private D-Bus session. The window is reached only
through the accessibility bus (AT-SPI): controls are found by their accessible names and
clicked with the X server's pointer, texts are read back from the same tree. The program
gets no switch of its own for this.

The operator's loop, on the simulator's "axial-auto" machine (a 69 s cycle, repeated: still,
spindle turning while Z climbs in stages, still again):
  connect the detector and the laser unit, open the axial screen, choose automatic capture;
  then, for every cycle: start while the spindle stands, stop once it has stood again for a
  few seconds, check that the result grid holds the evaluated stages, clear the data
  (answering the question) and start the next run.

The spindle's state is read off the live "Coordinates" label (its accessible description
carries the values), as an operator watches the spot move. Every minute (and at the start) the process's VmRSS, VmHWM, thread count, open
file descriptors and the runs completed so far go to samples.csv in the output folder.
"""

import argparse
import csv
import os
import re
import signal
import subprocess
import sys
import threading
import time

import gi

gi.require_version("Atspi", "2.0")
from gi.repository import Atspi  # noqa: E402

SAMPLE_SECONDS = 60
STILL_UM = 4.0  # spread of the spot over a window below which the spindle stands
TURNING_UM = 20.0  # spread above which it turns (runout 35 um: the spot circles 70 um wide)
STILL_WINDOW_S = 2.5  # how long the spot is watched for one judgement
STILL_READINGS = 3  # different readings a window needs before it may count as standing
CYCLE_S = 69.0  # one pass of the axial-auto scenario
PAUSE_LEFT_S = 6.0  # a stop seen this long ago still leaves time to start in the pause


def log(message):
    print(time.strftime("%H:%M:%S"), message, flush=True)


class Window:
    """The program's accessible tree: find controls by name, click them, read texts."""

    def __init__(self, pid):
        self.pid = pid
        self.app = None

    def application(self):
        if self.app is None:
            desktop = Atspi.get_desktop(0)
            for i in range(desktop.get_child_count()):
                child = desktop.get_child_at_index(i)
                if child is not None and child.get_process_id() == self.pid:
                    self.app = child
        return self.app

    @staticmethod
    def showing(node):
        states = node.get_state_set()
        return states.contains(Atspi.StateType.SHOWING)

    def find_all(self, name=None, role=None, root=None, pattern=None):
        """Every showing control under root whose name (or name pattern) and role match."""
        start = root if root is not None else self.application()
        found = []
        if start is None:
            return found
        start.clear_cache()  # states and children change as pages turn
        stack = [start]
        while stack:
            node = stack.pop()
            try:
                if node is not start and not self.showing(node):
                    continue
                node_name = node.get_name() or ""
                node_role = node.get_role_name()
                if (name is None or node_name == name) and (role is None or node_role == role):
                    if pattern is None or re.search(pattern, node_name):
                        found.append(node)
                count = node.get_child_count()
                stack.extend(
                    c
                    for c in (node.get_child_at_index(i) for i in range(count - 1, -1, -1))
                    if c is not None
                )
            except gi.repository.GLib.Error:
                continue  # the control went away while walking
        return found

    def find(self, name, role=None, root=None, timeout=20.0):
        deadline = time.monotonic() + timeout
        while True:
            found = self.find_all(name=name, role=role, root=root)
            if found:
                return found[0]
            if time.monotonic() > deadline:
                raise LookupError(f"no control named {name!r} ({role or 'any role'}) shown")
            time.sleep(0.3)

    @staticmethod
    def click(node):
        """A left click in the middle of the control, through the X server."""
        box = node.get_extents(Atspi.CoordType.SCREEN)
        if box.width <= 0 or box.height <= 0:
            raise LookupError(f"control {node.get_name()!r} has no area on screen")
        Atspi.generate_mouse_event(box.x + box.width // 2, box.y + box.height // 2, "b1c")
        time.sleep(0.3)

    def click_name(self, name, role="push button", root=None, timeout=20.0):
        self.click(self.find(name, role, root, timeout))

    @staticmethod
    def text(node):
        count = Atspi.Text.get_character_count(node)
        return Atspi.Text.get_text(node, 0, count) if count > 0 else ""

    def answer_dialog(self, button="Yes", timeout=10.0):
        """Clicks button in the message box that is open; False when none opened."""
        deadline = time.monotonic() + timeout
        while time.monotonic() < deadline:
            for dialog in self.find_all(role="dialog") + self.find_all(role="alert"):
                buttons = self.find_all(name=button, role="push button", root=dialog)
                if buttons:
                    question = " ".join(
                        n.get_name() or "" for n in self.find_all(role="label", root=dialog)
                    )
                    self.click(buttons[0])
                    return question.strip() or True
            time.sleep(0.3)
        return False


class Spot:
    """The live beam position on the "Coordinates" label, watched over the last second."""

    NUMBER = re.compile(r"[XY]:\s*(-?[0-9]+(?:[.,][0-9]+)?)")

    def __init__(self, window):
        self.window = window
        self.label = None

    def position(self):
        if self.label is None:
            self.label = self.window.find("Coordinates", "label")
        values = self.NUMBER.findall(self.label.get_description() or "")
        if len(values) != 2:
            return None
        return tuple(float(v.replace(",", ".")) for v in values)

    def spread(self, seconds):
        """Largest X or Y range of the spot over the interval, in the label's unit, and how
        many different readings the label showed in it."""
        readings = []
        end = time.monotonic() + seconds
        while time.monotonic() < end:
            p = self.position()
            if p is not None:
                readings.append(p)
            time.sleep(0.05)
        if not readings:
            return 0.0, 0
        xs, ys = [p[0] for p in readings], [p[1] for p in readings]
        return max(max(xs) - min(xs), max(ys) - min(ys)), len(set(readings))

    def wait(self, turning, scale, timeout):
        """Waits until the spindle turns (or stands); False on timeout.

        Standing needs a live label: a window with at least STILL_READINGS different
        readings (the reading noise changes the last digit), all within STILL_UM. On a busy
        machine the window's redraws may stall, and a label that does not change says
        nothing about the spindle."""
        deadline = time.monotonic() + timeout
        while time.monotonic() < deadline:
            spread, readings = self.spread(STILL_WINDOW_S)
            spread *= scale
            if turning and spread > TURNING_UM:
                return True
            if not turning and spread < STILL_UM and readings >= STILL_READINGS:
                return True
        return False


class Sampler(threading.Thread):
    """Every minute: memory, threads, open files and runs of the process, into a CSV."""

    FIELDS = ["minute", "vmrss_kib", "vmhwm_kib", "threads", "fds", "runs", "runs_failed"]

    def __init__(self, pid, path, counters):
        super().__init__(daemon=True)
        self.pid = pid
        self.path = path
        self.counters = counters
        self.started = time.monotonic()
        self.last_sample = self.started
        self.stop_event = threading.Event()

    def read(self):
        status = {}
        with open(f"/proc/{self.pid}/status") as f:
            for line in f:
                key, _, value = line.partition(":")
                status[key] = value.split()[0] if value.split() else ""
        fds = len(os.listdir(f"/proc/{self.pid}/fd"))
        runs, failed = self.counters()
        return {
            "minute": round((time.monotonic() - self.started) / 60, 2),
            "vmrss_kib": int(status["VmRSS"]),
            "vmhwm_kib": int(status["VmHWM"]),
            "threads": int(status["Threads"]),
            "fds": fds,
            "runs": runs,
            "runs_failed": failed,
        }

    def run(self):
        with open(self.path, "w", newline="") as f:
            out = csv.DictWriter(f, fieldnames=self.FIELDS)
            out.writeheader()
            while True:
                try:
                    row = self.read()
                except (FileNotFoundError, ProcessLookupError, KeyError):
                    return  # the process is gone
                out.writerow(row)
                f.flush()
                self.last_sample = time.monotonic()
                log("sample " + " ".join(f"{k}={v}" for k, v in row.items()))
                if self.stop_event.wait(SAMPLE_SECONDS):
                    return


class Operator:
    """The operator's steps on the window."""

    def __init__(self, window, spot):
        self.window = window
        self.spot = spot
        self.scale = 1.0  # label unit to micrometres
        self.stages = 0
        self.stood_since = None  # when the spindle was last seen to stop
        self.runs = 0
        self.failed = 0
        self.lock = threading.Lock()

    def counters(self):
        with self.lock:
            return self.runs, self.failed

    def wait_for_window(self, program, timeout):
        deadline = time.monotonic() + timeout
        while not self.window.find_all(name="Axial", role="push button"):
            if program.poll() is not None:
                raise RuntimeError(f"the program ended at start-up ({program.returncode})")
            if time.monotonic() > deadline:
                raise LookupError("the main window did not show")
            time.sleep(1.0)

    def connect(self, list_name, item_pattern, panel):
        devices = self.window.find(list_name, "list")
        deadline = time.monotonic() + 60
        items = []
        while not items and time.monotonic() < deadline:
            items = self.window.find_all(role="list item", root=devices, pattern=item_pattern)
            time.sleep(0.5)
        if not items:
            raise LookupError(f"no device {item_pattern} listed")
        self.window.click(items[0])
        self.window.click_name("Connect", root=self.window.find(panel, "panel"))
        log(f"connecting {items[0].get_name()}")

    def connect_set(self):
        self.connect("Detectors", "KYR5D", "Detector")
        self.connect("Lasers", "KYR5L", "Laser")
        deadline = time.monotonic() + 60
        while self.spot.position() is None:
            if time.monotonic() > deadline:
                raise RuntimeError("the detector sends no position")
            time.sleep(0.5)
        label = self.spot.label.get_description()
        # The label shows millimetres or micrometres (or inches) as the display units say.
        if "µm" in label or "um" in label:
            self.scale = 1.0
        elif "inch" in label or "in" in label.split():
            self.scale = 25400.0
        else:
            self.scale = 1000.0
        log(f"detector streaming: {label!r}")

    def open_axial_automatic(self):
        self.window.click_name("Axial")
        self.window.click_name("btnExecuteMeasurement")
        self.window.click_name("Automatic", role="radio button")
        stages = self.window.find("edtNumberOfStages", "spin button")
        self.stages = int(Atspi.Value.get_current_value(stages))
        self.window.click_name("btnNext")
        self.window.find("Start", "push button")
        log(f"axial screen, automatic capture, {self.stages} stages")

    def result_rows(self):
        """Evaluated series in the "Data" tab's grid; the "Axial" tab with the polar chart
        is put back in front, so that the runs draw it."""
        self.window.click_name("Data", role="page tab")
        grid = self.window.find("strngrdResult", "table")
        rows = Atspi.Table.get_n_rows(grid) - 1  # the first row is the header
        self.window.click_name("Axial", role="page tab")
        return rows

    def start(self):
        self.window.click_name("Start")
        # Data not yet saved: the program asks before it starts anew.
        answer = self.window.answer_dialog("Yes", timeout=2.0)
        if answer:
            log(f"answered Yes: {answer}")
        self.window.find("Stop", "push button", timeout=20)

    def stop(self):
        self.window.click_name("Stop")
        self.window.find("Start", "push button", timeout=60)

    def clear(self):
        self.window.click_name("Clear data")
        answer = self.window.answer_dialog("Yes", timeout=10.0)
        if not answer:
            raise RuntimeError("clearing asked nothing")
        log(f"cleared ({answer})")

    def run_once(self):
        """One automatic run over one machine cycle; True when the stages came out."""
        # A run that failed half-way is stopped and its data cleared first.
        if self.window.find_all(name="Stop", role="push button"):
            self.stop()
        if self.result_rows() > 0:
            self.clear()
        # The spindle stops at 60 s of the cycle and turns again 13 s later. A run starts
        # early in that pause, so that the recording begins with the machine standing (the
        # start threshold comes from its first 1.5 s): straight after the previous run when
        # that one saw the spindle stop only moments ago, else in the next pause.
        if self.stood_since is None or time.monotonic() - self.stood_since > PAUSE_LEFT_S:
            if not self.spot.wait(True, self.scale, CYCLE_S + 10):
                raise RuntimeError("the spindle never turns")
            if not self.spot.wait(False, self.scale, CYCLE_S + 10):
                raise RuntimeError("the spindle never stops")
        self.stood_since = None
        time.sleep(0.5)
        self.start()
        log("run started")
        if not self.spot.wait(True, self.scale, 25):
            raise RuntimeError("the spindle did not turn after the start")
        if not self.spot.wait(False, self.scale, CYCLE_S + 10):
            raise RuntimeError("the spindle did not stop during the run")
        self.stood_since = time.monotonic()
        time.sleep(1.0)
        self.stop()
        deadline = time.monotonic() + 60
        rows = self.result_rows()
        while rows != self.stages + 2 and time.monotonic() < deadline:
            time.sleep(1.0)
            rows = self.result_rows()
        log(f"run stopped: {rows} evaluated series (expected {self.stages + 2})")
        self.clear()
        if self.result_rows() > 0:
            raise RuntimeError("the result grid kept rows after clearing")
        return rows == self.stages + 2

    def close_program(self):
        if self.window.find_all(name="Stop", role="push button"):
            self.stop()
        # The measurement screen's Back leads to the set-up page, whose Back to the main page.
        self.window.click_name("Back")
        self.window.click_name("btnSetupBack")
        self.window.click_name("Exit")
        for _ in range(3):
            if not self.window.answer_dialog("Yes", timeout=5.0):
                break


def write_result(out, code, operator, errors):
    with open(os.path.join(out, "run.txt"), "w") as f:
        f.write(f"exit_code={code}\nruns={operator.runs}\nruns_failed={operator.failed}\n")
        for e in errors:
            f.write(f"error={e}\n")


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--minutes", type=float, required=True)
    parser.add_argument("--out", required=True)
    parser.add_argument("program", nargs=argparse.REMAINDER)
    args = parser.parse_args()

    errors = []
    # A program that cannot reach the fresh X server ends at once; it is started anew, up to
    # three times, and each such start is reported.
    for attempt in range(1, 4):
        program = subprocess.Popen(
            args.program,
            stdout=open(os.path.join(args.out, "program.log"), "a"),
            stderr=subprocess.STDOUT,
        )
        log(f"started {' '.join(args.program)} as {program.pid}")
        window = Window(program.pid)
        operator = Operator(window, Spot(window))
        try:
            operator.wait_for_window(program, timeout=300)
            break
        except RuntimeError as e:
            errors.append(f"start {attempt}: {e}")
            log(f"start {attempt} failed: {e}")
    else:
        write_result(args.out, program.returncode, operator, errors)
        return 1
    sampler = Sampler(program.pid, os.path.join(args.out, "samples.csv"), operator.counters)
    try:
        sampler.start()
        operator.connect_set()
        operator.open_axial_automatic()
        end = sampler.started + args.minutes * 60
        while time.monotonic() + CYCLE_S + 15 < end and program.poll() is None:
            try:
                ok = operator.run_once()
            except (LookupError, RuntimeError) as e:
                ok = False
                operator.stood_since = None
                errors.append(str(e))
                log(f"run failed: {e}")
                window.answer_dialog("OK", timeout=1.0)  # a notice left open
            with operator.lock:
                if ok:
                    operator.runs += 1
                else:
                    operator.failed += 1
            log(f"runs completed {operator.runs}, failed {operator.failed}")
        while time.monotonic() < end and program.poll() is None:
            time.sleep(1)
        sampler.stop_event.set()
        sampler.join()
        if program.poll() is None:
            # A last sample at the end of the duration (unless one was just taken), then the
            # program is closed.
            if time.monotonic() - sampler.last_sample > 30:
                row = sampler.read()
                with open(sampler.path, "a", newline="") as f:
                    csv.DictWriter(f, fieldnames=Sampler.FIELDS).writerow(row)
                log("sample " + " ".join(f"{k}={v}" for k, v in row.items()))
            operator.close_program()
    except (LookupError, RuntimeError) as e:
        errors.append(str(e))
        log(f"driving failed: {e}")
    finally:
        sampler.stop_event.set()
    try:
        code = program.wait(timeout=60)
        log(f"program ended with {code}")
    except subprocess.TimeoutExpired:
        program.send_signal(signal.SIGTERM)
        code = program.wait()
        log(f"program did not close; terminated ({code})")
        errors.append("program did not close within 60 s")
    write_result(args.out, code, operator, errors)
    return 0


if __name__ == "__main__":
    sys.exit(main())
