#!/usr/bin/env python3
# CPU time per automation ping of two builds of the program, alternated round by round:
# the CPU seconds of a launch that answers N pings minus one that answers none, over N.
# Counts the program and the children it reaps (its web and network processes), every
# process pinned to cores 6,7.
#   scripts/with-display python3 bench/automation/cpu_per_ping.py PROGRAM BASELINE N ROUNDS
import json, os, resource, shutil, subprocess, sys, tempfile
def run(program, n):
    home = tempfile.mkdtemp(prefix='pv-cpu-')
    env = dict(os.environ, XDG_DATA_HOME=home)
    before = resource.getrusage(resource.RUSAGE_CHILDREN)
    p = subprocess.Popen(['taskset', '-c', '6,7', program, '--agent-qa-stdio'], stdin=subprocess.PIPE,
                         stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, env=env, bufsize=0)
    out = p.stdout
    def record():
        line = out.readline()
        if not line: raise RuntimeError('ended')
        return json.loads(line)
    while True:
        r = record()
        if r.get('type') == 'ready' and r.get('session') is not None: break
    s = r['session']
    for i in range(n + 20):
        req = json.dumps({'version': 1, 'requestId': f'p-{i}', 'sessionId': s['sessionId'], 'contextId': s['contextId'],
                          'expectedRevision': s['revision'], 'operation': 'ping', 'payload': {}})
        p.stdin.write((req + '\n').encode())
        while record().get('type') != 'response': pass
    p.stdin.close()
    try: p.wait(timeout=20)
    except subprocess.TimeoutExpired: p.terminate(); p.wait()
    after = resource.getrusage(resource.RUSAGE_CHILDREN)
    shutil.rmtree(home, ignore_errors=True)
    return (after.ru_utime - before.ru_utime) + (after.ru_stime - before.ru_stime)
progs = {'program': sys.argv[1], 'baseline': sys.argv[2]}
n = int(sys.argv[3]); rounds = int(sys.argv[4])
res = {k: [] for k in progs}
for r in range(rounds):
    for k in (list(progs) if r % 2 == 0 else list(progs)[::-1]):
        zero = run(progs[k], 0); full = run(progs[k], n)
        res[k].append((full - zero) / n * 1e6)
        print(k, f'{zero:.2f}s at 0, {full:.2f}s at {n}: {res[k][-1]:.0f} us CPU per ping', flush=True)
import statistics
for k in res: print(k, 'median CPU per ping', f'{statistics.median(res[k]):.0f} us', [round(x) for x in res[k]])
ratios = [a / b for a, b in zip(res['program'], res['baseline'])]
print('program/baseline CPU per ping, median of rounds:', f'{statistics.median(ratios):.2f}', [round(x, 2) for x in ratios])
