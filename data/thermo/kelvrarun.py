"""One material file through kelvra as the property module runs it, for the checks of this
folder: writes the file, runs `kelvra -keep` (the engine's Scheil file beside the table), checks
the table's contract and reads it back."""
import os
import subprocess
import sys


def run(kelvra, env, table_check, folder, name, material_type, entries, start, end, extra=''):
    """entries: (element, base, wt%) of the file's composition. Returns (failure text or None,
    the result folder with its '/', the table's columns by tag, its rows)."""
    os.makedirs(folder)
    lines = '\n'.join(f'\t\t\t<MatCompo element="{e}" base="{"true" if base else "false"}" compo="{v}" />'
                      for e, base, v in entries)
    kmf = os.path.join(folder, name + '.kmf')
    with open(kmf, 'w') as f:
        f.write(f'''<?xml version="1.0" encoding="UTF-8"?>
<Tarnovalis>
\t<ThermixMaterial allPhases="true" pbSearch="true" materialType="{material_type}" {extra}>
\t\t<AlloyTempCon tempStart="{start}" tempEnd="{end}" tempStep="-5" fractionLimit="0.01" />
\t\t<Phases />
\t\t<Compositions>
{lines}
\t\t</Compositions>
\t</ThermixMaterial>
</Tarnovalis>
''')
    result = folder + '/'
    done = subprocess.run([kelvra, '-keep', kmf], capture_output=True, text=True, timeout=300, cwd=folder, env=env)
    if done.returncode != 0:
        return f'{name}: kelvra ends with 0 ({done.returncode}): ' + done.stderr[-300:], result, {}, []
    contract = subprocess.run([sys.executable, table_check, result + 'zidoduzu.out', result + 'scheil.out'],
                              capture_output=True, text=True)
    if contract.returncode != 0:
        return f'{name}: the table keeps its contract: ' + contract.stdout[-500:], result, {}, []
    table = [line.split() for line in open(result + 'zidoduzu.out') if line.strip()]
    return None, result, {tag: i for i, tag in enumerate(table[0])}, [[float(v) for v in r] for r in table[1:]]
