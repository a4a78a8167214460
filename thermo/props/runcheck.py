"""What the whole-run checks of the property stages share: the check lines and their count,
and a work folder with a database folder whose path carries the database's tag."""
import os
import shutil

failures = 0


def check(ok, what):
    global failures
    print(("ok   " if ok else "FAIL ") + what)
    failures += 0 if ok else 1


def work_folders(work, tag):
    """Empties work; returns (data folder, result folder), both ending with '/'."""
    shutil.rmtree(work, ignore_errors=True)
    data = os.path.join(work, tag) + '/'
    result = os.path.join(work, 'result') + '/'
    os.makedirs(data + 'dbs/thermo')
    os.makedirs(result)
    return data, result
