"""tnsetup run offscreen on a project and driven by a script of command and control ids
(TN_UI_SCRIPT), for the process tests: the finished run and the script's log lines."""
import os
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
