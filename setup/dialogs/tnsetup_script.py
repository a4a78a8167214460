"""tnsetup started offscreen on a project and driven by a window script (TN_UI_SCRIPT), as the
dialogs' process tests run it."""
import os
import subprocess


def run_tnsetup(tnsetup, project, folder, script, timeout=180):
    """Runs `script` (a list of script lines) on `project` with its settings kept in `folder`;
    the finished process and the script's log lines."""
    path, logpath = os.path.join(folder, 'script.txt'), os.path.join(folder, 'log.txt')
    with open(path, 'w') as f:
        f.write('\n'.join(script) + '\n')
    env = dict(os.environ, QT_QPA_PLATFORM='offscreen', XDG_CONFIG_HOME=os.path.join(folder, 'config'),
               TN_UI_SCRIPT=path, TN_UI_SCRIPT_LOG=logpath)
    run = subprocess.run([tnsetup, project, '-IGNORE_UPDATE'], env=env, capture_output=True, text=True,
                         timeout=timeout)
    with open(logpath) as f:
        return run, f.read().splitlines()
