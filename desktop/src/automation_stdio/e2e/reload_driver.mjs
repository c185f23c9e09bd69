#!/usr/bin/env node
// The page of `main` reloaded under the automation host: the driver registers a
// ready host, ends the program's web process as a crash would (SIGKILL), and expects
// the host to be detached for "HOST_RELOADED", a new ready record from the page that
// came back, and answers to requests again. Closing standard input ends it all.
//
//   scripts/with-display node desktop/src/automation_stdio/e2e/reload_driver.mjs [path/to/plovencade]
import { resolve } from 'node:path';
import { answered, request, startProgram, webProcesses } from './child_program.mjs';

const program = resolve(process.argv[2] ?? process.env.PLOVENCADE_BIN ?? 'build/bin/plovencade');
const { child, next, stderr } = startProgram(program);

const failures = [];
try {
  const first = await next((r) => r.type === 'ready' && r.session !== null, 'the first ready record');
  child.stdin.write(`${request(first.session, 'before')}\n`);
  const before = await next(answered('before'), 'the answer before the reload');
  if (before.response?.status !== 'completed') failures.push(`before the reload: ${JSON.stringify(before)}`);

  const victims = webProcesses(child.pid);
  if (victims.length === 0) throw new Error('the program has no web process to end');
  for (const pid of victims) process.kill(pid, 'SIGKILL');

  const detached = await next((r) => r.type === 'detached', 'the detached record');
  if (detached.reason !== 'HOST_RELOADED' || detached.terminal !== false) failures.push(`detached: ${JSON.stringify(detached)}`);
  const again = await next((r) => r.type === 'ready' && r.session !== null, 'the ready record of the reloaded page');
  if (again.registrationId === first.registrationId) failures.push('the reloaded page did not register anew');
  child.stdin.write(`${request(again.session, 'after')}\n`);
  const after = await next(answered('after'), 'the answer after the reload');
  if (after.response?.status !== 'completed') failures.push(`after the reload: ${JSON.stringify(after)}`);
  if (!/the web process of webview `main` ended/.test(stderr())) failures.push('the end of the web process was not logged');

  child.stdin.end();
  const last = await next((r) => r.type === 'detached' && r.terminal === true, 'the terminal detached record');
  if (last.reason !== 'STDIN_EOF') failures.push(`terminal: ${JSON.stringify(last)}`);
} catch (error) {
  failures.push(String(error?.message ?? error));
}
child.kill('SIGTERM');
if (failures.length > 0) {
  for (const f of failures) console.error(`FAIL: ${f}`);
  console.error(stderr().slice(-4000));
  process.exit(1);
}
console.log('the page came back after its web process ended, and the host answered again');
