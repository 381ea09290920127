#!/usr/bin/env python3
"""Starts the program on virtual X servers of its own, each time waits until
its window titled "Tarvolin" is mapped, checks that it fits, closes it
through the close box (WM_DELETE_WINDOW, as a window manager does) and
expects the program to end with exit code 0.

It runs three times: at scale factor 1 on a 1280 x 800 screen, where the
window opens as designed, and at scale factor 2 on a 1280 x 900 screen,
which is too small for the designed window, once without a window manager
and once under openbox, which frames the window with a title bar. Each time
the window, with its frame, must lie inside the screen and every control
inside the window, also once the window is resized to the minimum size it
announces. Each control is a native X window
of its own in these runs (QT_USE_NATIVE_WINDOWS), so the X server shows
where Qt put it.

usage: display_close.py PATH-TO-TARVOLIN
"""

import os
import select
import subprocess
import sys
import tempfile
import time

from Xlib import X, Xutil, display, error
from Xlib.protocol import event

TITLE = "Tarvolin"
SERVER_START_SECONDS = 20
WINDOW_WAIT_SECONDS = 20
EXIT_WAIT_SECONDS = 10
LAYOUT_WAIT_SECONDS = 10


def start_server(screen):
    """Starts Xvfb with a screen of that size ("WxH") on a free display it
    picks itself; returns (process, name)."""
    read_end, write_end = os.pipe()
    server = subprocess.Popen(
        ["Xvfb", "-displayfd", str(write_end), "-screen", "0", screen + "x24", "-nolisten", "tcp"],
        pass_fds=[write_end],
        stdout=subprocess.DEVNULL,
        stderr=subprocess.DEVNULL,
    )
    os.close(write_end)
    number = b""
    deadline = time.monotonic() + SERVER_START_SECONDS
    while not number.endswith(b"\n"):
        remaining = deadline - time.monotonic()
        if remaining <= 0 or not select.select([read_end], [], [], remaining)[0]:
            break
        chunk = os.read(read_end, 16)
        if not chunk:
            break
        number += chunk
    os.close(read_end)
    if not number.strip().isdigit():
        server.kill()
        server.wait()
        sys.exit("Xvfb did not start")
    return server, ":" + number.strip().decode()


def window_title(connection, window):
    utf8 = connection.intern_atom("UTF8_STRING")
    for atom, kind in ((connection.intern_atom("_NET_WM_NAME"), utf8), (X.NONE, None)):
        try:
            if atom == X.NONE:
                name = window.get_wm_name()
            else:
                name = window.get_full_text_property(atom, kind)
        except error.XError:
            return None
        if name:
            return name.decode() if isinstance(name, bytes) else name
    return None


def find_window(connection):
    """The mapped top-level window titled TITLE, or None: a child of the
    root window, or with a window manager a child of the frame that it put
    there."""
    frames = connection.screen().root.query_tree().children
    for frame in frames:
        try:
            if frame.get_attributes().map_state != X.IsViewable:
                continue
            candidates = [frame] + frame.query_tree().children
        except error.XError:
            continue
        for window in candidates:
            if window_title(connection, window) == TITLE:
                return window
    return None


def frame_of(connection, window):
    """The window manager's frame around window, or window itself."""
    root = connection.screen().root
    while True:
        parent = window.query_tree().parent
        if parent == root:
            return window
        window = parent


def close_by_close_box(connection, window):
    protocols = connection.intern_atom("WM_PROTOCOLS")
    delete = connection.intern_atom("WM_DELETE_WINDOW")
    message = event.ClientMessage(window=window, client_type=protocols,
                                  data=(32, [delete, X.CurrentTime, 0, 0, 0]))
    window.send_event(message, event_mask=X.NoEventMask)
    connection.flush()


def mapped_children(window):
    children = []
    for child in window.query_tree().children:
        if child.get_attributes().map_state == X.IsViewable:
            children.append(child)
    return children


def cut_controls(window):
    """Descriptions of the mapped windows below window that stick out of
    the window they sit in, and the number of those looked at."""
    problems = []
    count = 0
    pending = [(window, window.get_geometry())]
    while pending:
        parent, outer = pending.pop()
        for child in mapped_children(parent):
            inner = child.get_geometry()
            count += 1
            if (inner.x < 0 or inner.y < 0 or inner.x + inner.width > outer.width
                    or inner.y + inner.height > outer.height):
                problems.append("%dx%d+%d+%d in %dx%d" % (inner.width, inner.height, inner.x,
                                                          inner.y, outer.width, outer.height))
            pending.append((child, inner))
    return problems, count


def settled_layout(connection, window):
    """Waits until the window's controls stop moving; returns cut_controls()."""
    previous = None
    deadline = time.monotonic() + LAYOUT_WAIT_SECONDS
    while time.monotonic() < deadline:
        time.sleep(0.3)
        connection.sync()
        current = cut_controls(window)
        geometry = window.get_geometry()
        shape = (geometry.x, geometry.y, geometry.width, geometry.height, current)
        if shape == previous:
            return current
        previous = shape
    return current


def check_fit(connection, window, label):
    """The window inside the screen and every control whole inside it."""
    root = connection.screen().root.get_geometry()

    def outside(frame):
        return (frame.x < 0 or frame.y < 0 or frame.x + frame.width > root.width
                or frame.y + frame.height > root.height)

    # A window manager's frame is known to the program only once it is
    # there, and the program then places the window once more: the first
    # frame may stick out until that second placement is done.
    deadline = time.monotonic() + LAYOUT_WAIT_SECONDS
    frame = frame_of(connection, window).get_geometry()
    while outside(frame) and time.monotonic() < deadline:
        time.sleep(0.1)
        connection.sync()
        frame = frame_of(connection, window).get_geometry()
    if outside(frame):
        raise SystemExit("%s: the window %dx%d+%d+%d is not inside the %dx%d screen"
                         % (label, frame.width, frame.height, frame.x, frame.y,
                            root.width, root.height))
    problems, count = settled_layout(connection, window)
    # The window has more than a dozen controls; fewer means the native
    # windows this check looks at are not there.
    if count < 13:
        raise SystemExit("%s: only %d native windows in the window" % (label, count))
    if problems:
        raise SystemExit("%s: controls cut off: %s" % (label, "; ".join(problems)))
    return frame


def shrink_to_minimum(connection, window):
    hints = window.get_wm_normal_hints()
    if not hints or not hints.flags & Xutil.PMinSize or hints.min_width < 100:
        raise SystemExit("the window announces no minimum size")
    window.configure(width=hints.min_width, height=hints.min_height)
    connection.sync()
    return hints.min_width, hints.min_height


def start_window_manager(environment):
    manager = subprocess.Popen(["openbox", "--sm-disable"], env=environment,
                               stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    connection = display.Display(environment["DISPLAY"])
    check = connection.intern_atom("_NET_SUPPORTING_WM_CHECK")
    deadline = time.monotonic() + SERVER_START_SECONDS
    while connection.screen().root.get_full_property(check, X.AnyPropertyType) is None:
        if time.monotonic() > deadline or manager.poll() is not None:
            manager.kill()
            manager.wait()
            raise SystemExit("openbox did not start")
        time.sleep(0.1)
    connection.close()
    return manager


def run(program, screen, scale, expect_width, managed=False):
    """One run on a screen of size screen ("WxH") at scale factor scale,
    under openbox when managed. The window with its frame must open
    expect_width wide, in the screen's pixels."""
    server, name = start_server(screen)
    environment = dict(os.environ, DISPLAY=name, QT_SCALE_FACTOR=str(scale),
                       QT_USE_NATIVE_WINDOWS="1")
    environment.pop("QT_QPA_PLATFORM", None)
    label = "%s at scale factor %s%s" % (screen, scale, " under openbox" if managed else "")
    manager = start_window_manager(environment) if managed else None
    # The program starts on its current folder; give it an empty one of its own.
    with tempfile.TemporaryDirectory() as folder, tempfile.TemporaryFile() as log:
        app = subprocess.Popen([program], cwd=folder, env=environment,
                               stdout=log, stderr=subprocess.STDOUT)
        try:
            connection = display.Display(name)
            deadline = time.monotonic() + WINDOW_WAIT_SECONDS
            window = None
            while window is None and time.monotonic() < deadline and app.poll() is None:
                window = find_window(connection)
                if window is None:
                    time.sleep(0.1)
            if window is None:
                raise SystemExit("%s: no mapped window titled %r within %d s (program %s)"
                                 % (label, TITLE, WINDOW_WAIT_SECONDS,
                                    "still running" if app.poll() is None
                                    else "exited with %d" % app.returncode))
            frame = check_fit(connection, window, label)
            # The window works in logical pixels: a frame border of one
            # device pixel may cost a whole logical one on each side.
            if not expect_width - 2 * scale <= frame.width <= expect_width:
                raise SystemExit("%s: the window opened %d wide with its frame, not %d"
                                 % (label, frame.width, expect_width))
            opened = frame
            minimum = shrink_to_minimum(connection, window)
            check_fit(connection, window, label + ", minimum size")
            inner = window.get_geometry()
            if (inner.width, inner.height) != minimum:
                raise SystemExit("%s: the window is %dx%d, not its minimum %dx%d"
                                 % ((label, inner.width, inner.height) + minimum))
            close_by_close_box(connection, window)
            try:
                code = app.wait(timeout=EXIT_WAIT_SECONDS)
            except subprocess.TimeoutExpired:
                raise SystemExit("%s: the program still runs %d s after its close box"
                                 % (label, EXIT_WAIT_SECONDS))
            if code != 0:
                raise SystemExit("%s: the program exited with %d after its close box"
                                 % (label, code))
            connection.close()
            print("%s: window %r opened %dx%d with its frame inside the screen, every control "
                  "whole there and at the minimum %dx%d; closed by its close box; exit code 0"
                  % ((label, TITLE, opened.width, opened.height) + minimum))
        except BaseException:
            log.seek(0)
            sys.stderr.write(log.read().decode(errors="replace"))
            raise
        finally:
            if app.poll() is None:
                app.kill()
                app.wait()
            if manager:
                manager.terminate()
                manager.wait()
            server.terminate()
            server.wait()


def main():
    if len(sys.argv) != 2:
        sys.exit(__doc__)
    program = sys.argv[1]
    # As designed: 1043 wide inside, no window manager adds a frame.
    run(program, "1280x800", 1, 1043)
    # The designed 2086 device pixels don't fit: as wide as the screen.
    run(program, "1280x900", 2, 1280)
    run(program, "1280x900", 2, 1280, managed=True)


if __name__ == "__main__":
    main()
