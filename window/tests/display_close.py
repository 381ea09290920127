#!/usr/bin/env python3
"""Starts the program on a virtual X server of its own, waits until its
window titled "Tarvolin" is mapped, closes it through the close box
(WM_DELETE_WINDOW, as a window manager does) and expects the program to
end with exit code 0.

usage: display_close.py PATH-TO-TARVOLIN
"""

import os
import select
import subprocess
import sys
import tempfile
import time

from Xlib import X, display, error
from Xlib.protocol import event

TITLE = "Tarvolin"
SERVER_START_SECONDS = 20
WINDOW_WAIT_SECONDS = 20
EXIT_WAIT_SECONDS = 10


def start_server():
    """Starts Xvfb on a free display it picks itself; returns (process, name)."""
    read_end, write_end = os.pipe()
    server = subprocess.Popen(
        ["Xvfb", "-displayfd", str(write_end), "-screen", "0", "1280x800x24", "-nolisten", "tcp"],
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
    """The mapped top-level window titled TITLE, or None."""
    root = connection.screen().root
    for window in root.query_tree().children:
        try:
            if window.get_attributes().map_state != X.IsViewable:
                continue
        except error.XError:
            continue
        if window_title(connection, window) == TITLE:
            return window
    return None


def close_by_close_box(connection, window):
    protocols = connection.intern_atom("WM_PROTOCOLS")
    delete = connection.intern_atom("WM_DELETE_WINDOW")
    message = event.ClientMessage(window=window, client_type=protocols,
                                  data=(32, [delete, X.CurrentTime, 0, 0, 0]))
    window.send_event(message, event_mask=X.NoEventMask)
    connection.flush()


def main():
    if len(sys.argv) != 2:
        sys.exit(__doc__)
    program = sys.argv[1]
    server, name = start_server()
    environment = dict(os.environ, DISPLAY=name)
    environment.pop("QT_QPA_PLATFORM", None)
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
                raise SystemExit("no mapped window titled %r within %d s (program %s)"
                                 % (TITLE, WINDOW_WAIT_SECONDS,
                                    "still running" if app.poll() is None
                                    else "exited with %d" % app.returncode))
            close_by_close_box(connection, window)
            try:
                code = app.wait(timeout=EXIT_WAIT_SECONDS)
            except subprocess.TimeoutExpired:
                raise SystemExit("the program still runs %d s after its close box"
                                 % EXIT_WAIT_SECONDS)
            if code != 0:
                raise SystemExit("the program exited with %d after its close box" % code)
            connection.close()
            print("window %r mapped and closed by its close box; exit code 0" % TITLE)
        except BaseException:
            log.seek(0)
            sys.stderr.write(log.read().decode(errors="replace"))
            raise
        finally:
            if app.poll() is None:
                app.kill()
                app.wait()
            server.terminate()
            server.wait()


if __name__ == "__main__":
    main()
