#!/usr/bin/env python3
"""A minimal tracker for the HUD, written from docs/protocol.md alone.

    python3 docs/examples/minimal_tracker.py HUD_PROGRAM WINDOW_ID [--log FILE] [--hold SECONDS]

Under the current DISPLAY it creates the two channels under a private prefix,
starts HUD_PROGRAM, waits for it to attach, lays a cover with one statistic
and a clickable hand number over the X window WINDOW_ID (decimal or 0x hex),
checks the answer to a ping, prints what the HUD sends for a while (a click
on the hand number sends code 12), sends the stop and exits 0 when the HUD
ended with status 0; otherwise it says what went wrong in one line and exits 1.

Standard library only: the shared-memory objects are files under /dev/shm
(what shm_open uses on Linux) mapped with mmap; the pthread mutex and the
futex are reached through ctypes.
"""

import argparse
import ctypes
import mmap
import os
import platform
import struct
import subprocess
import sys
import time

LIBC = ctypes.CDLL("libc.so.6", use_errno=True)

# The C library's numbers (glibc, 64-bit Linux).
PTHREAD_PROCESS_SHARED = 1
PTHREAD_MUTEX_ROBUST = 1
PTHREAD_MUTEX_ERRORCHECK = 2
EOWNERDEAD = 130
SYS_FUTEX = {"x86_64": 202, "aarch64": 98, "riscv64": 98, "ppc64le": 221, "s390x": 238}[platform.machine()]
FUTEX_WAIT, FUTEX_WAKE = 0, 1

# Protocol numbers (docs/protocol.md).
ARG_BOOL, ARG_BYTE, ARG_INT, ARG_UINT, ARG_DOUBLE, ARG_STRING = 1, 2, 3, 4, 5, 6
CMD_PING, CMD_OPTION, CMD_STOP, CMD_UPDATER, CMD_ITEM = 1, 2, 3, 4, 5
CMD_PING_REPLY = 9
WUP_CREATE, WUP_REDRAW, WUP_ADDITEM, WUP_SHOWITEM = 0, 2, 3, 5
ITEM_CREATE, ITEM_POSITION, ITEM_TEXT = ord(")"), ord("+"), ord(",")
ITEM_TEXT_TYPE, ITEM_GROUP_TYPE = 4, 9
HEADER = struct.Struct("<5I")  # used, overflow, flags, size, protocol
HEADER_SIZE = 20
ATTACHED = 1
MAP_SIZE = 1 << 20


class Failure(Exception):
    """Something went wrong; the message is the line the user sees."""


# --- shared memory, mutex, event -------------------------------------------------------------


class SharedObject:
    """A new shared-memory object of `size` bytes, mode 0600, mapped whole."""

    def __init__(self, name, size):
        self.path = "/dev/shm" + name
        fd = os.open(self.path, os.O_RDWR | os.O_CREAT | os.O_EXCL | os.O_CLOEXEC, 0o600)
        try:
            os.fchmod(fd, 0o600)  # the umask could only take bits away
            os.ftruncate(fd, size)
            self.map = mmap.mmap(fd, size)
        finally:
            os.close(fd)
        self._anchor = ctypes.c_char.from_buffer(self.map)
        self.address = ctypes.addressof(self._anchor)

    def unlink(self):
        try:
            os.unlink(self.path)
        except FileNotFoundError:
            pass


class Mutex:
    """The channel's robust, process-shared, error-checking pthread mutex."""

    def __init__(self, name):
        self.object = SharedObject(name, 64)
        self.address = ctypes.c_void_p(self.object.address)
        attr = ctypes.create_string_buffer(64)  # pthread_mutexattr_t is 4 bytes; room to spare
        if LIBC.pthread_mutexattr_init(attr) != 0:
            raise Failure("minimal_tracker: cannot initialise a mutex attribute")
        for call, value in ((LIBC.pthread_mutexattr_setpshared, PTHREAD_PROCESS_SHARED),
                            (LIBC.pthread_mutexattr_setrobust, PTHREAD_MUTEX_ROBUST),
                            (LIBC.pthread_mutexattr_settype, PTHREAD_MUTEX_ERRORCHECK)):
            if call(attr, value) != 0:
                raise Failure("minimal_tracker: the C library refused a mutex attribute")
        if LIBC.pthread_mutex_init(self.address, attr) != 0:
            raise Failure("minimal_tracker: cannot initialise the mutex " + name)
        LIBC.pthread_mutexattr_destroy(attr)

    def __enter__(self):
        while True:
            rc = LIBC.pthread_mutex_lock(self.address)
            if rc == 0:
                return self
            if rc != EOWNERDEAD:
                raise Failure("minimal_tracker: locking a channel mutex failed: " + os.strerror(rc))
            # Its last holder died holding it: the header may be half written. Make it usable and lock again.
            LIBC.pthread_mutex_consistent(self.address)
            LIBC.pthread_mutex_unlock(self.address)

    def __exit__(self, *_):
        LIBC.pthread_mutex_unlock(self.address)


class Timespec(ctypes.Structure):
    _fields_ = [("tv_sec", ctypes.c_long), ("tv_nsec", ctypes.c_long)]


def futex(address, op, value, timeout=None):
    LIBC.syscall(ctypes.c_long(SYS_FUTEX), ctypes.c_void_p(address), ctypes.c_int(op), ctypes.c_uint(value),
                 ctypes.byref(timeout) if timeout is not None else None, None, ctypes.c_int(0))


class Event:
    """The auto-reset event word. Python has no atomic exchange, so this side
    stores plainly, always wakes, and waits with a timeout (docs/protocol.md,
    section 4)."""

    def __init__(self, name):
        self.object = SharedObject(name, 64)

    def _word(self):
        return struct.unpack_from("<I", self.object.map, 0)[0]

    def set(self):
        struct.pack_into("<I", self.object.map, 0, 1)
        futex(self.object.address, FUTEX_WAKE, 1)

    def wait(self, seconds):
        if self._word() == 0:
            futex(self.object.address, FUTEX_WAIT, 0,
                  Timespec(int(seconds), int((seconds - int(seconds)) * 1e9)))
        struct.pack_into("<I", self.object.map, 0, 0)


class Channel:
    """One direction: the map, its mutex and its event."""

    def __init__(self, base, size=MAP_SIZE):
        self.objects = []
        self.map = self._made(SharedObject("/" + base + "_map", size))
        HEADER.pack_into(self.map.map, 0, 0, 0, 0, size, 0)
        self.mutex = Mutex("/" + base + "_mutex")
        self.objects.append(self.mutex.object)
        self.event = Event("/" + base + "_event")
        self.objects.append(self.event.object)

    def _made(self, obj):
        self.objects.append(obj)
        return obj

    def header(self):
        with self.mutex:
            return HEADER.unpack_from(self.map.map, 0)

    def write(self, data):
        """Append records; False when they did not fit (counted in overflow)."""
        m = self.map.map
        with self.mutex:
            used, overflow, _, size, _ = HEADER.unpack_from(m, 0)
            fits = HEADER_SIZE + used + len(data) <= min(size, len(m))
            if fits:
                m[HEADER_SIZE + used:HEADER_SIZE + used + len(data)] = data
                struct.pack_into("<I", m, 0, used + len(data))
            else:
                struct.pack_into("<I", m, 4, min(overflow + len(data), 0xFFFFFFFF))
        self.event.set()
        return fits

    def take(self):
        """Every waiting record byte, emptying the channel."""
        m = self.map.map
        with self.mutex:
            used, overflow, flags, size, _ = HEADER.unpack_from(m, 0)
            if not flags & ATTACHED:
                return b""
            if overflow:
                print("minimal_tracker: the HUD dropped %d bytes of records: this channel was full" % overflow)
                struct.pack_into("<I", m, 4, 0)
            n = min(used, min(size, len(m)) - HEADER_SIZE)
            data = bytes(m[HEADER_SIZE:HEADER_SIZE + n])
            struct.pack_into("<I", m, 0, 0)
        return data

    def unlink(self):
        for obj in self.objects:
            obj.unlink()


# --- records ----------------------------------------------------------------------------------


def b(v): return (ARG_BOOL, v)
def y(v): return (ARG_BYTE, v)
def i(v): return (ARG_INT, v)
def u(v): return (ARG_UINT, v)
def d(v): return (ARG_DOUBLE, v)
def s(v): return (ARG_STRING, v)


def record(code, *args):
    body = bytearray()
    for tag, value in args:
        body.append(tag)
        if tag in (ARG_BOOL, ARG_BYTE):
            body.append(int(value) & 0xFF)
        elif tag == ARG_INT:
            body += struct.pack("<i", value)
        elif tag == ARG_UINT:
            body += struct.pack("<I", value)
        elif tag == ARG_DOUBLE:
            body += struct.pack("<d", value)
        else:
            text = value.encode("utf-8")
            body += struct.pack("<H", len(text)) + text
    return struct.pack("<IBBH", 8 + len(body), 0, code, len(args)) + bytes(body)


def decode(data):
    """(code, [values]) of every whole record in `data`."""
    at = 0
    while at + 8 <= len(data):
        length, _, code, count = struct.unpack_from("<IBBH", data, at)
        if length < 8 or at + length > len(data):
            return
        p, end, values = at + 8, at + length, []
        for _ in range(count):
            if p >= end:
                break
            tag = data[p]
            p += 1
            if tag in (ARG_BOOL, ARG_BYTE):
                values.append(data[p])
                p += 1
            elif tag in (ARG_INT, ARG_UINT):
                values.append(struct.unpack_from("<i" if tag == ARG_INT else "<I", data, p)[0])
                p += 4
            elif tag == ARG_DOUBLE:
                values.append(struct.unpack_from("<d", data, p)[0])
                p += 8
            elif tag == ARG_STRING:
                (n,) = struct.unpack_from("<H", data, p)
                values.append(data[p + 2:p + 2 + n].decode("utf-8", "replace"))
                p += 2 + n
            else:
                values.append(None)
        yield code, values
        at += length


# --- the session ------------------------------------------------------------------------------


def text_item(item_id, colour, background, boxed):
    """Create a text: no suffix or prefix, 14 pt bold in the default family, not underlined, prefix and suffix in
    the text colour, left-aligned, one column. Its text comes later, with sub-command 44."""
    return record(CMD_ITEM, y(ITEM_CREATE), u(item_id), y(ITEM_TEXT_TYPE), s(""), s(""), u(colour), u(background),
                  b(not boxed), i(14), i(70), i(90), i(92), b(False), s("DejaVu Sans"), s(""), b(True), u(0),
                  s("stat"), b(True), u(0), i(0), i(1))


def cover_commands(window):
    """A cover over `window` with one statistic and the last hand's number, which a click sends back (code 12):
    two texts in a group at the centre."""
    key, group, stat, hand = 1, 10, 11, 12
    return b"".join([
        record(CMD_UPDATER, y(WUP_CREATE), u(key), u(window), s("Default"), s("Default"), i(800), i(600), u(0),
               u(0x3)),
        text_item(stat, 0xFF7CFC00, 0xFF000000, False),
        text_item(hand, 0xFF000000, 0xFFFFD700, True),
        # Markup such as {HANDNO:} is read only from the text sub-command, never from the create.
        record(CMD_ITEM, y(ITEM_TEXT), u(stat), s("VPIP 23")),
        record(CMD_ITEM, y(ITEM_TEXT), u(hand), s("{HANDNO:4711}hand 4711")),
        # A text is drawn only inside a group: the group is what the updater lists and shows. Rows, spacing 2,
        # opaque, blue panel, separator " ", no flags, the two texts.
        record(CMD_ITEM, y(ITEM_CREATE), u(group), y(ITEM_GROUP_TYPE), s("player"), i(1), i(2), d(1.0),
               u(0xFF1565C0), s(" "), u(0xFFFFFFFF), u(0), i(2), u(stat), u(hand)),
        record(CMD_ITEM, y(ITEM_POSITION), u(group), d(0.0), d(0.0)),
        record(CMD_UPDATER, y(WUP_ADDITEM), u(key), u(group)),
        record(CMD_UPDATER, y(WUP_SHOWITEM), u(key), u(group)),
        # Nothing of the above reaches the screen until the redraw.
        record(CMD_UPDATER, y(WUP_REDRAW), u(key)),
    ])


def wait_until(what, done, hud, seconds):
    deadline = time.monotonic() + seconds
    while not done():
        if hud.poll() is not None:
            raise Failure("minimal_tracker: the HUD ended with status %d while waiting for %s" % (hud.returncode, what))
        if time.monotonic() > deadline:
            raise Failure("minimal_tracker: no %s within %g seconds" % (what, seconds))
        time.sleep(0.005)


def ping(to_hud, from_hud, hud, token):
    to_hud.write(record(CMD_PING, d(token), s("minimal"), s("tracker")))
    deadline = time.monotonic() + 10
    while time.monotonic() < deadline:
        for code, values in decode(from_hud.take()):
            if code == CMD_PING_REPLY and values and values[0] == token:
                if values[2:] != ["minimal", "tracker"]:
                    raise Failure("minimal_tracker: the ping reply carried %r" % (values,))
                return values[1]
        if hud.poll() is not None:
            raise Failure("minimal_tracker: the HUD ended with status %d before it answered the ping" % hud.returncode)
        from_hud.event.wait(0.05)
    raise Failure("minimal_tracker: no ping reply within 10 seconds")


def run(args):
    window = int(args.window_id, 0)
    second_host = os.path.basename(args.hud_program).startswith("Brightledger")
    host = "bl3" if second_host else "av4"
    prefix = "minimal%d_" % os.getpid()
    channels = []
    hud = None
    try:
        to_hud = Channel(prefix + host + "_hud_server_ipc")
        channels.append(to_hud)
        from_hud = Channel(prefix + host + "_hud_client_ipc")
        channels.append(from_hud)
        print("channels %s%s_hud_server_ipc and %s%s_hud_client_ipc are ready" % (prefix, host, prefix, host),
              flush=True)
        try:
            hud = subprocess.Popen([args.hud_program], env=dict(os.environ, HUD_CHANNEL_PREFIX=prefix))
        except OSError as error:
            raise Failure("minimal_tracker: cannot start %s: %s" % (args.hud_program, error.strerror))
        wait_until("attach", lambda: to_hud.header()[2] & ATTACHED and from_hud.header()[2] & ATTACHED, hud, 30)
        print("the HUD attached", flush=True)
        if args.log:
            to_hud.write(record(CMD_OPTION, s("Logging"), s(args.log), s("minimal_tracker 1.0")))
        to_hud.write(cover_commands(window))
        clock = ping(to_hud, from_hud, hud, 42.0)
        print("ping answered (the HUD's clock: %.3f s)" % clock, flush=True)
        print("a cover with one statistic and a hand number over window 0x%x for %g seconds" % (window, args.hold),
              flush=True)
        end = time.monotonic() + args.hold
        while time.monotonic() < end and hud.poll() is None:
            for code, values in decode(from_hud.take()):
                print("the HUD sent code %d: %r" % (code, values), flush=True)
            from_hud.event.wait(0.05)
        to_hud.write(record(CMD_STOP))
        try:
            status = hud.wait(timeout=15)
        except subprocess.TimeoutExpired:
            raise Failure("minimal_tracker: the HUD did not end within 15 seconds of the stop")
        if status != 0:
            raise Failure("minimal_tracker: the HUD ended with status %d after the stop" % status)
        print("the HUD ended with status 0", flush=True)
    finally:
        if hud is not None and hud.poll() is None:
            hud.terminate()
            try:
                hud.wait(timeout=5)
            except subprocess.TimeoutExpired:
                hud.kill()
        for channel in channels:
            channel.unlink()


def main():
    parser = argparse.ArgumentParser(description="A minimal tracker for the HUD (docs/protocol.md).")
    parser.add_argument("hud_program", metavar="HUD_PROGRAM", help="the HUD program, e.g. build/ArdentviewHud")
    parser.add_argument("window_id", metavar="WINDOW_ID", help="the table's X window id, decimal or 0x hex")
    parser.add_argument("--log", help="the HUD's log file (option \"Logging\")")
    parser.add_argument("--hold", type=float, default=3.0, help="seconds the cover stays before the stop (3)")
    args = parser.parse_args()
    try:
        int(args.window_id, 0)
    except ValueError:
        parser.error("WINDOW_ID is a number, decimal or 0x hex: %r" % args.window_id)
    if not os.environ.get("DISPLAY"):
        print("minimal_tracker: DISPLAY is not set; the HUD needs an X display", file=sys.stderr)
        return 1
    try:
        run(args)
    except Failure as failure:
        print(failure, file=sys.stderr)
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
