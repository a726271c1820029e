#!/usr/bin/env python3
"""A stand-in for a screen reader while bench_accessible_lists runs: listens to every object event on the
accessibility bus and counts them (printed when it is ended)."""
import signal
import sys

import pyatspi

count = 0


def heard(event):
    global count
    count += 1


def stop(*_):
    print(f"listener heard {count} events", flush=True)
    pyatspi.Registry.stop()
    sys.exit(0)


signal.signal(signal.SIGTERM, stop)
pyatspi.Registry.registerEventListener(heard, "object")
pyatspi.Registry.start()
