#!/usr/bin/env node
// The page of `main` ended for good under the automation host: the driver ends the web
// process again and again (SIGKILL, as a crash would), each time with a request in
// flight, until the shell stops loading the page (the fourth end within a minute). Each
// end before that detaches the host for "HOST_RELOADED"; the last one for "HOST_GONE",
// answering the request in flight "outcome-unknown", and every later request is refused
// with "HOST_GONE" at once. Closing standard input still ends the channel.
//
// A request is held in flight by stopping the web process (SIGSTOP) before it is sent;
// an invalid line behind it, answered by the reader itself, shows that the request was
// handed to the host before the process is ended.
//
//   scripts/with-display node desktop/src/automation_stdio/e2e/host_gone_driver.mjs [path/to/plovencade]
import { resolve } from 'node:path';
import { answered, request, startProgram, webProcesses } from './child_program.mjs';

const program = resolve(process.argv[2] ?? process.env.PLOVENCADE_BIN ?? 'build/bin/plovencade');
const { child, next, stderr } = startProgram(program);

const failures = [];
try {
  let ready = await next((r) => r.type === 'ready' && r.session !== null, 'the first ready record');
  let gone = false;
  // Ends come faster than one a minute on any machine that loads a page in under 15 s;
  // on a slower one the window passes and the loop ends the process once more.
  for (let end = 1; end <= 16 && !gone; ++end) {
    const victims = webProcesses(child.pid);
    if (victims.length === 0) throw new Error('the program has no web process to end');
    for (const pid of victims) process.kill(pid, 'SIGSTOP');
    const id = `in-flight-${end}`;
    child.stdin.write(`${request(ready.session, id)}\n{}\n`);
    await next((r) => r.type === 'transport-error' && r.requestId === null, 'the answer to the marker line');
    for (const pid of victims) process.kill(pid, 'SIGKILL');
    const lost = await next(answered(id), `the answer to ${id}`);
    const detached = await next((r) => r.type === 'detached', 'the detached record');
    const code = lost.diagnostics?.[0]?.code;
    if (lost.type !== 'transport-error' || lost.status !== 'outcome-unknown' || code !== detached.reason)
      failures.push(`${id}: ${JSON.stringify(lost)} then ${JSON.stringify(detached)}`);
    if (detached.terminal !== false) failures.push(`detached: ${JSON.stringify(detached)}`);
    if (detached.reason === 'HOST_GONE') {
      gone = true;
      if (end < 4) failures.push(`the page was given up after ${end} ends`);
    } else if (detached.reason === 'HOST_RELOADED') {
      ready = await next((r) => r.type === 'ready' && r.session !== null, 'the ready record of the reloaded page');
    } else {
      failures.push(`detached: ${JSON.stringify(detached)}`);
      break;
    }
  }
  if (!gone) throw new Error('the page was never given up');
  for (const id of ['after-1', 'after-2']) {
    child.stdin.write(`${request(ready.session, id)}\n`);
    const refused = await next(answered(id), `the answer to ${id}`);
    if (refused.type !== 'transport-error' || refused.status !== 'refused' || refused.diagnostics?.[0]?.code !== 'HOST_GONE')
      failures.push(`${id}: ${JSON.stringify(refused)}`);
  }
  if (!/its page is not loaded again/.test(stderr())) failures.push('the end of the reloading was not logged');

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
console.log('the page was given up after its last reload, and every request was answered');
