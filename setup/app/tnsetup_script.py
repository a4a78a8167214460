"""tnsetup run offscreen on a project and driven by a script of command and control ids
(TN_UI_SCRIPT), for the process tests: the finished run and the script's log lines."""
import os
import shutil
import subprocess


def run_script(tnsetup, folder, project, script):
    """tnsetup on `project`/demo.gscx with a settings folder of its own under `folder`, driven by
    the lines of `script`: (the completed process, the log lines)."""
    path, logpath = os.path.join(folder, 'script.txt'), os.path.join(folder, 'log.txt')
    with open(path, 'w') as f:
        f.write('\n'.join(script) + '\n')
    env = dict(os.environ, QT_QPA_PLATFORM='offscreen', XDG_CONFIG_HOME=os.path.join(folder, 'config'),
               TN_UI_SCRIPT=path, TN_UI_SCRIPT_LOG=logpath)
    run = subprocess.run([tnsetup, os.path.join(project, 'demo.gscx'), '-IGNORE_UPDATE'], env=env,
                         capture_output=True, text=True, timeout=180)
    with open(logpath) as f:
        return run, f.read().splitlines()


def needed_own_libraries(program):
    """The shared libraries of the build that `program` names, found beside it."""
    out = subprocess.run(['readelf', '-d', program], check=True, capture_output=True, text=True).stdout
    here = os.path.dirname(program)
    names = [l.split('[', 1)[1].split(']', 1)[0] for l in out.splitlines() if '(NEEDED)' in l]
    return [os.path.join(here, n) for n in names if os.path.exists(os.path.join(here, n))]


def program_copy(tnsetup, folder):
    """A copy of tnsetup in `folder`/bin, for tests that place programs beside it (a stub
    solver): its own shared libraries, its pictures and the files it reads beside itself (the
    default heat-transfer coefficients, the materials databases), with the build's delivered
    data beside that folder as in the build. The bin folder."""
    here = os.path.dirname(tnsetup)
    bin_ = os.path.join(folder, 'bin')
    os.makedirs(bin_)
    for f in [tnsetup] + needed_own_libraries(tnsetup):
        shutil.copy(f, bin_)
    if os.path.isdir(os.path.join(here, 'setupres')):
        shutil.copytree(os.path.join(here, 'setupres'), os.path.join(bin_, 'setupres'))
    for name in ('default_htc.xml', 'tnmatdb.conf', 'STDB.tdb', 'tqmat2.tdb', 'tnthermo.conf'):
        if os.path.exists(os.path.join(here, name)):
            shutil.copy(os.path.join(here, name), bin_)
    data = os.path.join(os.path.dirname(here), 'data')
    if os.path.isdir(data):
        os.symlink(data, os.path.join(folder, 'data'))
    return bin_
