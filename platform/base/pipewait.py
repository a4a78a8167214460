"""Reading a child process's pipe with a deadline, for the tests that start the programs: they
wait for what they expect to see instead of sleeping."""
import os
import select
import time


def read_until(fd, done, limit):
    """What comes from `fd` until `done(bytes so far)` holds, the limit (seconds) passes or the
    writer closes the pipe, whichever comes first."""
    got = b''
    end = time.monotonic() + limit
    while not done(got):
        left = end - time.monotonic()
        if left <= 0 or not select.select([fd], [], [], left)[0]:
            break
        chunk = os.read(fd, 65536)
        if not chunk:
            break
        got += chunk
    return got
