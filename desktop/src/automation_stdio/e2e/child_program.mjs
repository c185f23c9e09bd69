// The program as the reload drivers run it: started with --agent-qa-stdio in a data folder of
// its own, its records read line by line as they come, and its web processes found, to be ended.
import { spawn } from 'node:child_process';
import { mkdtempSync, readdirSync, readFileSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';

// `options.dataHome`: the data folder to use instead of a fresh one; `options.prefix`: a
// command that starts the program (given the data folder and the program's command line).
export function startProgram(program, options = {}) {
  // A data folder of its own (webview storage, log, kept folders), shared with no parallel test.
  const dataHome = options.dataHome ?? mkdtempSync(join(tmpdir(), 'pv-automation-'));
  process.on('exit', () => rmSync(dataHome, { recursive: true, force: true }));
  const command = [...(options.prefix ?? []), program, '--agent-qa-stdio'];
  const child = spawn(command[0], command.slice(1), {
    stdio: ['pipe', 'pipe', 'pipe'],
    env: { ...process.env, XDG_DATA_HOME: dataHome },
  });
  let stderrText = '';
  child.stderr.on('data', (d) => (stderrText += d.toString()));
  child.stdin.on('error', () => {});

  const records = [];
  const waiters = [];
  let pending = '';
  let ended = false;
  child.stdout.on('data', (chunk) => {
    pending += chunk.toString('utf8');
    let at;
    while ((at = pending.indexOf('\n')) >= 0) {
      records.push(JSON.parse(pending.slice(0, at)));
      pending = pending.slice(at + 1);
    }
    for (const w of waiters.splice(0)) w();
  });
  child.stdout.on('end', () => {
    ended = true;
    for (const w of waiters.splice(0)) w();
  });

  // Waits for the record itself, however long the machine takes; the test's own
  // time-out ends a run that hangs.
  let cursor = 0;
  async function next(match, what) {
    for (;;) {
      while (cursor < records.length) {
        const r = records[cursor++];
        if (match(r)) return r;
      }
      if (ended) throw new Error(`standard output ended while waiting for ${what}`);
      await new Promise((r) => waiters.push(r));
    }
  }

  return { child, next, stderr: () => stderrText };
}

// The program's web processes: its descendants named WebKitWebProcess.
export function webProcesses(root) {
  const parents = new Map();
  for (const entry of readdirSync('/proc')) {
    if (!/^\d+$/.test(entry)) continue;
    try {
      const stat = readFileSync(`/proc/${entry}/stat`, 'utf8');
      const close = stat.lastIndexOf(')');
      const name = stat.slice(stat.indexOf('(') + 1, close);
      const ppid = Number(stat.slice(close + 2).split(' ')[1]);
      parents.set(Number(entry), { ppid, name });
    } catch {
      // gone meanwhile
    }
  }
  const below = (pid) => {
    for (let p = parents.get(pid)?.ppid; p !== undefined && p > 1; p = parents.get(p)?.ppid) if (p === root) return true;
    return false;
  };
  return [...parents].filter(([pid, info]) => info.name.startsWith('WebKitWebProces') && below(pid)).map(([pid]) => pid);
}

export const request = (session, id) =>
  JSON.stringify({
    version: 1,
    requestId: id,
    sessionId: session.sessionId,
    contextId: session.contextId,
    expectedRevision: session.revision,
    operation: 'ping',
    payload: {},
  });

export const answered = (id) => (r) =>
  (r.type === 'response' && r.response.requestId === id) || (r.type === 'transport-error' && r.requestId === id);
