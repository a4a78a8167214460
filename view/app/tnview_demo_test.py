#!/usr/bin/env python3
"""tnview opens the demo's result (the whole-demo run's folder) offscreen, runs until it is
ended with SIGTERM, and leaves its preferences, layout and the project in its settings.

Usage: tnview_demo_test.py <tnview> <demo run folder> <work folder>
"""
import glob
import os
import shutil
import signal
import subprocess
import sys
import xml.etree.ElementTree as ET

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), '..', '..', 'platform', 'base'))
import pipewait  # noqa: E402


def main():
    tnview, run_dir, work = sys.argv[1:4]
    projects = sorted(glob.glob(os.path.join(run_dir, '**', '*.rltx'), recursive=True))
    if not projects:
        print(f'no result project under {run_dir}')
        return 1
    project = os.path.abspath(projects[0])
    shutil.rmtree(work, ignore_errors=True)
    os.makedirs(work)
    # Its debug output says when the result view is up; then it is ended.
    env = dict(os.environ, QT_QPA_PLATFORM='offscreen', XDG_CONFIG_HOME=work, OMP_WAIT_POLICY='passive',
               TARNOVALIS_DEBUG='1')
    proc = subprocess.Popen([tnview, project, '-ignore_update'], env=env, stderr=subprocess.PIPE)
    seen = pipewait.read_until(proc.stderr.fileno(), lambda got: b'OnActivateView(1)\n' in got, 120)
    if proc.poll() is not None:
        print(f'tnview ended by itself with {proc.returncode}')
        return 1
    if b'OnActivateView(1)\n' not in seen:
        proc.kill()
        proc.wait()
        print('no result view came up:\n' + seen.decode('utf-8', 'replace')[-2000:])
        return 1
    proc.send_signal(signal.SIGTERM)
    _, rest = proc.communicate(timeout=60)
    code = proc.returncode
    if code != 0:
        print(f'tnview exit status {code}\n' + rest.decode('utf-8', 'replace')[-2000:])
        return 1
    settings = ET.parse(os.path.join(work, 'Tarnovalis', 'tnview.xml')).getroot()
    values = {(k.get('name'), v.get('name')): v.text for k in settings.iter('key') for v in k.iter('value')}
    problems = []
    if values.get(('Recent File List', 'File1')) != project:
        problems.append('the project is not the first recent file')
    for key in [('Colors', 'Background'), ('Colors', 'Gradient'), ('Animation', 'TotalFrame'),
                ('Settings', 'VersionUI'), ('Settings', 'tnview DockingPane')]:
        if key not in values:
            problems.append(f'{key} not stored')
    for p in problems:
        print(p)
    if not problems:
        print(f'tnview opened {project} and stored its settings')
    return 1 if problems else 0


if __name__ == '__main__':
    sys.exit(main())
