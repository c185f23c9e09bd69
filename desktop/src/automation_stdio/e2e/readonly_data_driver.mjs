#!/usr/bin/env node
// The window program with a data folder it cannot write: once on a read-only tmpfs mounted
// for it alone (a mount namespace of its own, where the machine allows one), once with a file
// where the data folder should be (which binds root as well). Each time the page registers
// as the automation host, a command answers, and the log's one line on standard error says
// why the log file is not written.
//
//   scripts/with-display node desktop/src/automation_stdio/e2e/readonly_data_driver.mjs [path/to/plovencade]
import { spawnSync } from 'node:child_process';
import { mkdtempSync, readFileSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join, resolve } from 'node:path';
import { answered, startProgram } from './child_program.mjs';

const program = resolve(process.argv[2] ?? process.env.PLOVENCADE_BIN ?? 'build/bin/plovencade');
const mountOnly = 'mount -t tmpfs -o ro,size=1m tmpfs "$0" && exec "$@"';
const canMount =
  spawnSync('unshare', ['--mount', '--propagation', 'private', 'sh', '-c', 'mount -t tmpfs -o ro tmpfs "$0"', tmpdir()])
    .status === 0;

const runs = [];
if (canMount) {
  runs.push({
    name: 'a read-only mount',
    prepare: () => {},
    prefix: (dataHome) => ['unshare', '--mount', '--propagation', 'private', 'sh', '-c', mountOnly, dataHome],
    why: (dataHome) =>
      `cannot create the log folder ${join(dataHome, 'com.plovencade.desktop', 'logs')}: Read-only file system (os error 30)`,
  });
} else {
  console.log('no mount namespace here: the read-only mount is not tried');
}
runs.push({
  name: 'a file at the data folder',
  prepare: (dataHome) => writeFileSync(join(dataHome, 'com.plovencade.desktop'), 'not a folder'),
  prefix: () => [],
  why: (dataHome) =>
    `cannot create the log folder ${join(dataHome, 'com.plovencade.desktop', 'logs')}: Not a directory (os error 20)`,
});

const failures = [];
for (const run of runs) {
  const dataHome = mkdtempSync(join(tmpdir(), 'pv-readonly-'));
  run.prepare(dataHome);
  const { child, next, stderr } = startProgram(program, { dataHome, prefix: run.prefix(dataHome) });
  try {
    const ready = await next((r) => r.type === 'ready' && r.session !== null, `${run.name}: the ready record`);
    const s = ready.session;
    child.stdin.write(
      `${JSON.stringify({
        version: 1,
        requestId: 'info',
        sessionId: s.sessionId,
        contextId: s.contextId,
        expectedRevision: s.revision,
        operation: 'invoke',
        payload: { command: 'get_system_info', args: {} },
      })}\n`,
    );
    const info = await next(answered('info'), `${run.name}: the answer to get_system_info`);
    if (info.response?.status !== 'completed') failures.push(`${run.name}: ${JSON.stringify(info)}`);
    child.stdin.end();
    await next((r) => r.type === 'detached' && r.terminal === true, `${run.name}: the terminal record`);
  } catch (error) {
    failures.push(`${run.name}: ${String(error?.message ?? error)}`);
  }
  child.kill('SIGTERM');
  await new Promise((r) => (child.exitCode !== null || child.signalCode !== null ? r() : child.on('exit', r)));
  const logLines = stderr()
    .split('\n')
    .filter((l) => /^\[\d{4}-\d{2}-\d{2}\]\[\d{2}:\d{2}:\d{2}\]\[log\]/.test(l));
  const expected = `[log][WARN] the log is written only to standard error: ${run.why(dataHome)}`;
  if (logLines.length !== 1 || logLines[0].slice(22) !== expected) {
    failures.push(`${run.name}: the log's own lines were ${JSON.stringify(logLines)}, not one ${JSON.stringify(expected)}`);
  }
  if (run.name === 'a file at the data folder' && readFileSync(join(dataHome, 'com.plovencade.desktop'), 'utf8') !== 'not a folder') {
    failures.push(`${run.name}: the file at the data folder's name was changed`);
  }
  if (failures.length > 0) console.error(stderr().slice(-4000));
  rmSync(dataHome, { recursive: true, force: true });
}
if (failures.length > 0) {
  for (const f of failures) console.error(`FAIL: ${f}`);
  process.exit(1);
}
console.log(`the program started and answered with ${runs.map((r) => r.name).join(' and with ')}, logging to standard error alone`);
