#!/usr/bin/env python3
"""Crash safety of the player's progress, measured.

Kill soak: runs contrio_autoplay on a persistent profile (--profile), kills it
with SIGKILL at random moments (some at any time, some just after the clear
modal's OK, while the result scene writes the present and the best grade),
restarts it, and lets each start check the stored progress against the
journal of states it wrote: nothing lost, nothing corrupt, no best grade
without its present, nothing no run wrote. A walk that completes all sixty
presents starts again on a fresh profile. Last, kills spread over the
result that wins the sixtieth present, where the all-clear flag is written.

Disk full: a small tmpfs as the writable folder, filled to the last block
before a launch and during one: writes fail, each failure is reported, no
write says it landed when it did not, and the old progress survives.
Mounting needs root; without it that part is skipped (exit 77 when it is all
that was asked for).

Usage: soak.py --autoplay PATH [--trials N] [--most-presents N] [--sixtieth N] [--seed N] [--work DIR]
               [--no-disk-full | --disk-full-only]
"""
import argparse
import os
import random
import re
import selectors
import shutil
import signal
import subprocess
import sys
import tempfile
import time

SKIPPED = 77
# Kills at any time fall within this much wall time of the start.
ANYTIME_SPAN = 1.5
# Kills aimed at a result fall this long after the clear modal's OK.
RESULT_WINDOW = 0.0025
# Kills at the sixtieth result spread over this long: its writes (the present
# file, then the store's commit, each synced) take a few milliseconds.
SIXTIETH_WINDOW = 0.01
# Phases during which progress is written by the result scene.
RESULT_PHASES = ("clear-ok", "result")


def wait_until(moment):
    """Spins until `moment` (monotonic seconds): a kill aimed within a result's writes needs
    better than the millisecond a poll sleeps for."""
    while moment is not None and time.monotonic() < moment:
        pass


class Process:
    """contrio_autoplay with its output read line by line as it comes."""

    def __init__(self, command):
        self.proc = subprocess.Popen(command, stdout=subprocess.PIPE, stderr=subprocess.STDOUT, bufsize=0)
        self.selector = selectors.DefaultSelector()
        self.selector.register(self.proc.stdout, selectors.EVENT_READ)
        self.pending = b""
        self.lines = []
        self.closed = False

    def read(self, timeout):
        """Reads what arrives within `timeout` seconds; returns the new whole lines."""
        new = []
        if self.closed:
            return new
        for _ in self.selector.select(timeout):
            chunk = os.read(self.proc.stdout.fileno(), 65536)
            if not chunk:
                self.closed = True
                break
            self.pending += chunk
            *whole, self.pending = self.pending.split(b"\n")
            for line in whole:
                text = line.decode("utf-8", "replace")
                self.lines.append(text)
                new.append(text)
        return new

    def kill(self):
        self.proc.send_signal(signal.SIGKILL)
        self.proc.wait()
        while not self.closed:
            self.read(0.5)

    def finish(self, timeout=600):
        deadline = time.monotonic() + timeout
        while not self.closed and time.monotonic() < deadline:
            self.read(0.5)
        if not self.closed:
            self.kill()
            return None
        return self.proc.wait()

    def last_phase(self):
        for line in reversed(self.lines):
            if line.startswith("phase "):
                return line.split()[1]
        return "start"


def check_lines(lines):
    """The start-up check of a profile: (verdict, how, faults) or None if it did not get that far."""
    for line in lines:
        match = re.match(r"check (ok|failed) (\S+)", line)
        if match:
            faults = [l[len("check FAULT "):] for l in lines if l.startswith("check FAULT ")]
            return match.group(1), match.group(2), faults
    return None


def state_of(lines):
    for line in lines:
        if line.startswith("state "):
            return line[len("state "):]
    return None


class KillSoak:
    def __init__(self, autoplay, work, rng, most_presents=None):
        self.autoplay = autoplay
        self.limit = ["--most-presents", str(most_presents)] if most_presents is not None else []
        self.work = work
        self.rng = rng
        self.profiles = 0
        self.profile = None
        self.figures = {"trials": 0, "kills": 0, "kills during result scenes": 0, "states checked": 0,
                        "amid a result's writes": 0, "amid play": 0, "after a whole run": 0, "as journaled": 0,
                        "walks completed": 0, "faults": 0}
        self.faults = []
        self.sixtieth = None  # a copy of a profile one result short of all sixty presents
        self.new_profile()

    def new_profile(self):
        if self.profile:
            shutil.rmtree(self.profile, ignore_errors=True)
        self.profiles += 1
        self.profile = os.path.join(self.work, "profile-%d" % self.profiles)

    def fault(self, text):
        self.figures["faults"] += 1
        self.faults.append(text)

    def count_check(self, lines, trial, tally=True):
        """Counts the start-up check among `lines` (in the soak's figures with `tally`);
        returns how the state stood, or None."""
        checked = check_lines(lines)
        if not checked:
            return None
        verdict, how, faults = checked
        key = {"mid-result": "amid a result's writes", "mid-play": "amid play", "run-complete": "after a whole run",
               "as-journaled": "as journaled"}.get(how)
        if tally:
            self.figures["states checked"] += 1
            if key:
                self.figures[key] += 1
        if verdict != "ok":
            for text in faults or ["check failed"]:
                self.fault("trial %d: %s" % (trial, text))
        return how

    def trial(self, number):
        self.figures["trials"] += 1
        process = Process([self.autoplay, "--profile", self.profile, "--phases"] + self.limit)
        aimed = self.rng.random() < 0.5
        started = time.monotonic()
        deadline = started + (60 if aimed else self.rng.uniform(0, ANYTIME_SPAN))
        clears_before_kill = self.rng.randint(1, 3)
        clears = 0
        kill_at = None
        while not process.closed and kill_at is None and time.monotonic() < deadline:
            for line in process.read(deadline - time.monotonic()):
                if aimed and line.startswith("phase clear-ok") and kill_at is None:
                    clears += 1
                    if clears == clears_before_kill:
                        kill_at = time.monotonic() + self.rng.uniform(0, RESULT_WINDOW)
        wait_until(kill_at)
        if process.closed:
            code = process.finish()
            faults_before = len(self.faults)
            self.count_check(process.lines, number)
            if code == 0:
                self.figures["walks completed"] += 1
                self.new_profile()
            elif code != 0:
                # The check's faults are counted once; the walk's own come after them.
                for line in process.lines:
                    if line.startswith("FAULT") and not line.startswith("FAULT stored progress:"):
                        self.fault("trial %d: %s" % (number, line))
                if len(self.faults) == faults_before:
                    self.fault("trial %d: the autoplay exited with %s" % (number, code))
                self.new_profile()
            return
        process.read(0)
        phase = process.last_phase()
        process.kill()
        self.figures["kills"] += 1
        if phase in RESULT_PHASES:
            self.figures["kills during result scenes"] += 1
        if self.count_check(process.lines, number) and check_lines(process.lines)[0] != "ok":
            # A profile found broken stays broken: the soak goes on with a fresh one.
            self.new_profile()

    def prepare_sixtieth(self):
        """A profile one present short of all sixty."""
        self.sixtieth = os.path.join(self.work, "sixtieth")
        code, lines = run_autoplay(self.autoplay, "--profile", self.sixtieth, "--most-presents", "59")
        if code != 0 or not any(l.startswith("runs ") and "presents 59 of 60" in l for l in lines):
            self.fault("a walk to 59 presents on a fresh profile failed")
            self.sixtieth = None

    def aim_at_sixtieth(self, count):
        """Kills at the result that wins the sixtieth present, spread over the time it writes."""
        self.figures["kills at the sixtieth result"] = 0
        self.figures["amid its writes"] = 0
        if count <= 0:
            return
        self.prepare_sixtieth()
        if not self.sixtieth:
            return
        for k in range(count):
            scratch = os.path.join(self.work, "sixtieth-try")
            shutil.rmtree(scratch, ignore_errors=True)
            shutil.copytree(self.sixtieth, scratch)
            process = Process([self.autoplay, "--profile", scratch, "--phases"])
            kill_at = None
            deadline = time.monotonic() + 60
            while not process.closed and kill_at is None and time.monotonic() < deadline:
                for line in process.read(deadline - time.monotonic()):
                    if line.startswith("phase clear-ok") and kill_at is None:
                        kill_at = time.monotonic() + (k + self.rng.random()) / count * SIXTIETH_WINDOW
            wait_until(kill_at)
            if process.closed:
                process.finish()
            else:
                process.kill()
                self.figures["kills at the sixtieth result"] += 1
            check = Process([self.autoplay, "--profile", scratch, "--check-only"])
            check.finish()
            self.figures["states checked"] += 1
            how = self.count_check(check.lines, self.figures["trials"] + 1 + k, tally=False)
            # Between the present and the store's commit: the launch's repair completes the result.
            if how == "mid-result" or any(l.startswith("repaired ") for l in check.lines):
                self.figures["amid its writes"] += 1
            shutil.rmtree(scratch, ignore_errors=True)

    def final_check(self):
        if not os.path.isdir(self.profile):
            return
        process = Process([self.autoplay, "--profile", self.profile, "--check-only"])
        process.finish()
        self.count_check(process.lines, self.figures["trials"] + 1)


def state_fields(state):
    """The presents (per stage) and the answers of a state line."""
    fields = dict(word.split("=", 1) for word in (state or "").split())
    presents = fields.get("p", "").split(",")
    answers = set(fields.get("a", "-").split(";")) - {"-", ""}
    return presents, answers


def growth(before, after):
    """What `after` holds beyond `before`, in words."""
    old_presents, old_answers = state_fields(before)
    new_presents, new_answers = state_fields(after)
    presents = sum(len(new.strip("-")) - len(old.strip("-")) for old, new in zip(old_presents, new_presents))
    return "%d presents and %d answers more" % (presents, len(new_answers - old_answers))


def run_autoplay(autoplay, *arguments, timeout=600):
    process = Process([autoplay] + list(arguments))
    code = process.finish(timeout)
    return code, process.lines


def fill(folder):
    """Writes a filler file until the file system takes no more; returns its path."""
    path = os.path.join(folder, "filler")
    fd = os.open(path, os.O_WRONLY | os.O_CREAT, 0o644)
    block = b"\0" * 4096
    try:
        while True:
            os.write(fd, block)
    except OSError:
        pass
    finally:
        os.close(fd)
    # The last few blocks: files of one block each, until not even that fits.
    for n in range(1000):
        try:
            with open(os.path.join(folder, "filler-%d" % n), "wb") as small:
                small.write(b"\0" * 512)
        except OSError:
            break
    return path


def unfill(folder):
    for name in os.listdir(folder):
        if name.startswith("filler"):
            os.remove(os.path.join(folder, name))


def disk_full(autoplay, work):
    """Returns (faults, outcome lines), or None when no tmpfs can be mounted here."""
    mount_point = os.path.join(work, "small-disk")
    os.makedirs(mount_point, exist_ok=True)
    mounted = subprocess.run(["mount", "-t", "tmpfs", "-o", "size=4m", "tmpfs", mount_point],
                             stdout=subprocess.PIPE, stderr=subprocess.STDOUT, text=True)
    if mounted.returncode != 0:
        print("disk full: skipped, a tmpfs cannot be mounted here: %s" % mounted.stdout.strip())
        return None
    faults, outcome = [], []
    profile = os.path.join(mount_point, "profile")
    journal = os.path.join(work, "small-disk.journal")
    base = ["--profile", profile, "--journal", journal]

    def expect_clean(what, code, lines):
        if code != 0:
            faults.append("%s: exit %s" % (what, code))
            faults.extend("%s: %s" % (what, l) for l in lines if "FAULT" in l)

    def probes(lines):
        return [l for l in lines if l.startswith("results not stored")]

    def write_faults(what, lines):
        # The faults that say a failed write went unreported or was taken as stored.
        for line in lines:
            if line.startswith("FAULT") and ("said stored" in line or "nothing said so" in line):
                faults.append("%s: %s" % (what, line))

    try:
        code, lines = run_autoplay(autoplay, *base, "--runs", "8")
        expect_clean("before the disk is full", code, lines)
        code, lines = run_autoplay(autoplay, *base, "--check-only")
        before = state_of(lines)

        # Full before the launch.
        fill(mount_point)
        code, lines = run_autoplay(autoplay, *base, "--check-only")
        readable = state_of(lines) == before
        outcome.append("launched on a full disk: stored progress %s" %
                       ("readable" if readable else "NOT readable (the game starts from defaults for that launch)"))
        code, lines = run_autoplay(autoplay, *base, "--runs", "4", "--disk-full")
        write_faults("launched on a full disk", lines)
        outcome.extend("launched on a full disk: " + l for l in probes(lines))
        unfill(mount_point)
        code, lines = run_autoplay(autoplay, *base, "--check-only")
        expect_clean("after the full-disk launch", code, lines)
        if state_of(lines) != before:
            faults.append("after the full-disk launch, the stored progress changed")
        else:
            outcome.append("launched on a full disk: the old progress survived unchanged")
        before = state_of(lines)

        # Full during a session: the store was opened while there was room.
        process = Process([autoplay] + base + ["--runs", "10", "--disk-full", "--phases"])
        filled = False
        while not process.closed:
            for line in process.read(1):
                if line.startswith("phase play") and not filled:
                    process.proc.send_signal(signal.SIGSTOP)
                    fill(mount_point)
                    process.proc.send_signal(signal.SIGCONT)
                    filled = True
        code = process.finish()
        expect_clean("full during a session", code, process.lines)
        outcome.extend("full during a session: " + l for l in probes(process.lines))
        code, lines = run_autoplay(autoplay, *base, "--check-only")
        expect_clean("check while still full", code, lines)
        unfill(mount_point)
        code, lines = run_autoplay(autoplay, *base, "--check-only")
        expect_clean("check after freeing the disk", code, lines)
        outcome.append("full during a session: consistent, nothing lost, stored meanwhile: " +
                       growth(before, state_of(lines)))

        # Room again: progress is stored as before.
        code, lines = run_autoplay(autoplay, *base, "--runs", "3")
        expect_clean("with room again", code, lines)
        return faults, outcome
    finally:
        subprocess.run(["umount", mount_point])


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--autoplay", required=True)
    parser.add_argument("--trials", type=int, default=300)
    parser.add_argument("--most-presents", type=int, default=None,
                        help="walks stop before winning more presents than this (default: all sixty)")
    parser.add_argument("--sixtieth", type=int, default=60,
                        help="kills aimed at the result that wins the last present (when a walk got that far)")
    parser.add_argument("--seed", type=int, default=None)
    parser.add_argument("--work", default=None, help="folder for the profiles (default: a temporary one)")
    group = parser.add_mutually_exclusive_group()
    group.add_argument("--no-disk-full", action="store_true")
    group.add_argument("--disk-full-only", action="store_true")
    options = parser.parse_args()

    seed = options.seed if options.seed is not None else random.randrange(1 << 30)
    work = options.work or tempfile.mkdtemp(prefix="contrio-soak-")
    os.makedirs(work, exist_ok=True)
    faults = []
    started = time.monotonic()
    try:
        if not options.disk_full_only:
            soak = KillSoak(os.path.abspath(options.autoplay), work, random.Random(seed), options.most_presents)
            for number in range(1, options.trials + 1):
                soak.trial(number)
            soak.final_check()
            soak.aim_at_sixtieth(options.sixtieth)
            print("kill soak (seed %d, %.1f s):" % (seed, time.monotonic() - started))
            for name, value in soak.figures.items():
                print("  %-28s %d" % (name, value))
            faults += soak.faults
        if not options.no_disk_full:
            result = disk_full(os.path.abspath(options.autoplay), work)
            if result is None:
                if options.disk_full_only:
                    return SKIPPED
            else:
                disk_faults, outcome = result
                for line in outcome:
                    print("disk full: " + line)
                print("disk full: %d faults" % len(disk_faults))
                faults += disk_faults
    finally:
        if not options.work:
            shutil.rmtree(work, ignore_errors=True)
    for text in faults:
        print("FAULT " + text)
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main())
