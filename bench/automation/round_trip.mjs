#!/usr/bin/env node
// The automation round trip through the real program, as a driver sees it, beside
// the baselines of the same run:
//   ping      a full request: stdin to the host, the page round trip, reply to stdout
//   refusal   a line the host refuses at once: standard input to the host and its
//             record back to standard output, without the page
//   bare      a bare WebKitGTK page -> native -> page round trip (pv_bench_ipc, bare
//             handler, native clock), run on the same display between the programs
//   shell     the same round trip through the program's shell and dispatcher from a
//             page that does nothing else (pv_bench_ipc, program)
// One request in flight at a time, as the host allows. Medians and 90th percentiles
// in microseconds; "page share" is ping minus refusal.
//
// --baseline DIR runs a second build's program (main's, say) in alternate rounds with
// the one under test. --trace DIR runs a build configured with -DPV_TRACE_POINTS=ON in
// the same rounds and splits its pings into stages by the time stamps it writes at
// the end of input (same clock as the driver's):
//   stdin to page    driver write -> the main loop hands the page its script
//     (reader wake: write -> line; host: line -> message queued; main-loop wake: -> eval)
//   page round trip  script handed over -> the page's reply call arrives (WebKit's hop
//                    to the page and back, and the page's own work)
//   reply to stdout  reply call -> the driver reads the response
//     (reply handling and writer wake: call -> written; driver wake: written -> read)
//
//   scripts/with-display node bench/automation/round_trip.mjs [--build DIR]
//       [--baseline DIR] [--trace DIR] [--requests N] [--rounds R]
//
// A trace build that embeds the front end already built into dist/ by the build
// under test:
//   cmake -S . -B build/trace -G Ninja -DCMAKE_BUILD_TYPE=Release -DPV_TRACE_POINTS=ON \
//     -DPV_BUILD_FRONTEND=OFF -DPV_BUILD_WASM=OFF -DPV_BUILD_BENCH=OFF
//   cmake --build build/trace --target plovencade
import { spawn, spawnSync } from 'node:child_process';
import { mkdtempSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join, resolve } from 'node:path';

const args = process.argv.slice(2);
const option = (name, fallback) => {
  const at = args.indexOf(name);
  return at >= 0 ? args[at + 1] : fallback;
};
const build = resolve(option('--build', 'build'));
const baseline = option('--baseline', null);
const traced = option('--trace', null);
const requestCount = Number(option('--requests', 400));
const rounds = Number(option('--rounds', 1));

const quantile = (xs, q) => {
  const s = [...xs].sort((a, b) => a - b);
  return s.length === 0 ? NaN : s[Math.min(s.length - 1, Math.floor(s.length * q))];
};
const median = (xs) => quantile(xs, 0.5);

// One launch of a program: `requestCount` pings alternating with refused lines.
async function drive(program) {
  const dataHome = mkdtempSync(join(tmpdir(), 'pv-automation-bench-'));
  try {
    const child = spawn(program, ['--agent-qa-stdio'], {
      stdio: ['pipe', 'pipe', 'pipe'],
      env: { ...process.env, XDG_DATA_HOME: dataHome },
    });
    let errText = '';
    const errClosed = new Promise((r) => child.stderr.on('close', r));
    child.stderr.on('data', (chunk) => (errText += chunk.toString('utf8')));
    let pending = '';
    let waiter = null;
    const records = [];
    child.stdout.on('data', (chunk) => {
      const now = process.hrtime.bigint();
      pending += chunk.toString('utf8');
      let at;
      while ((at = pending.indexOf('\n')) >= 0) {
        records.push({ record: JSON.parse(pending.slice(0, at)), at: now });
        pending = pending.slice(at + 1);
      }
      if (waiter) waiter();
    });
    let exited = false;
    const exit = new Promise((r) => child.on('exit', r));
    child.on('exit', () => {
      exited = true;
      if (waiter) waiter();
    });
    const next = async (match, what) => {
      for (;;) {
        const i = records.findIndex((e) => match(e.record));
        if (i >= 0) return records.splice(0, i + 1)[i];
        if (exited) throw new Error(`${program} ended while waiting for ${what}`);
        await new Promise((r) => (waiter = r));
        waiter = null;
      }
    };

    const ready = await next((r) => r.type === 'ready' && r.session !== null, 'the ready record');
    const session = ready.record.session;
    const request = (id) =>
      JSON.stringify({ version: 1, requestId: id, sessionId: session.sessionId, contextId: session.contextId,
                       expectedRevision: session.revision, operation: 'ping', payload: {} });
    for (let i = 0; i < 20; i++) {  // warm-up, not counted
      child.stdin.write(`${request(`warm-${i}`)}\n`);
      await next((r) => r.type === 'response', 'a warm-up ping');
    }
    const ping = [];
    const refusal = [];
    const windows = [];
    for (let i = 0; i < requestCount; i++) {
      let t0 = process.hrtime.bigint();
      child.stdin.write(`${request(`p-${i}`)}\n`);
      const answered = await next((r) => r.type === 'response' || r.type === 'transport-error', 'a ping response');
      if (answered.record.type !== 'response' || answered.record.response.status !== 'completed')
        throw new Error(`ping not completed: ${JSON.stringify(answered.record)}`);
      ping.push(Number(answered.at - t0) / 1000);
      windows.push([t0, answered.at]);
      t0 = process.hrtime.bigint();
      child.stdin.write('x\n');
      const refused = await next((r) => r.type === 'transport-error', 'a refusal');
      refusal.push(Number(refused.at - t0) / 1000);
    }
    // Closing standard input detaches the host; the window is then closed by a signal.
    child.stdin.end();
    await next((r) => r.type === 'detached', 'the detached record').catch(() => {});
    if (!exited) child.kill('SIGTERM');
    await exit;
    await errClosed;
    const stamps = [];
    for (const line of errText.split('\n')) {
      const m = /^pv-trace (\w+) (\d+)$/.exec(line);
      if (m) stamps.push({ point: m[1], at: BigInt(m[2]) });
    }
    return { ping, refusal, windows, stamps };
  } finally {
    rmSync(dataHome, { recursive: true, force: true });
  }
}

// Splits each ping of a traced launch by its stamps: the first of each point, in
// order, inside the ping's own window.
function stages({ windows, stamps }) {
  const order = ['line', 'post', 'eval', 'call', 'write'];
  const out = { reader: [], host: [], wake: [], toPage: [], page: [], reply: [], driver: [], toStdout: [] };
  const sorted = [...stamps].sort((a, b) => (a.at < b.at ? -1 : a.at > b.at ? 1 : 0));
  let start = 0;
  for (const [t0, t1] of windows) {
    while (start < sorted.length && sorted[start].at < t0) start++;
    const at = {};
    let k = 0;
    for (let i = start; i < sorted.length && sorted[i].at <= t1 && k < order.length; i++) {
      if (sorted[i].point === order[k]) at[order[k++]] = sorted[i].at;
    }
    if (k < order.length) continue;
    const us = (a, b) => Number(b - a) / 1000;
    out.reader.push(us(t0, at.line));
    out.host.push(us(at.line, at.post));
    out.wake.push(us(at.post, at.eval));
    out.toPage.push(us(t0, at.eval));
    out.page.push(us(at.eval, at.call));
    out.reply.push(us(at.call, at.write));
    out.driver.push(us(at.write, t1));
    out.toStdout.push(us(at.call, t1));
  }
  return out;
}

// pv_bench_ipc's first table (native clock between arrivals): the bare handler, and
// the program's shell and dispatcher on a page that does nothing else.
function ipcRoundTrips() {
  const ipc = spawnSync(join(build, 'bin', 'pv_bench_ipc'), ['--calls', String(requestCount)], { encoding: 'utf8' });
  const lines = (ipc.stdout ?? '').split('\n');
  const first = (name) => {
    const line = lines.find((l) => new RegExp(`^\\s*${name}\\s+median`).test(l));
    if (!line) throw new Error(`pv_bench_ipc: ${ipc.error?.message ?? (ipc.stderr || 'no output').trim()}`);
    return Number(line.match(/median\s+([0-9.]+)/)[1]);
  };
  return { bare: first('bare'), shell: first('program') };
}

const programs = [{ name: 'program', dir: build }];
if (baseline) programs.push({ name: 'baseline', dir: resolve(baseline) });
if (traced) programs.push({ name: 'traced', dir: resolve(traced) });
const results = Object.fromEntries(programs.map((p) => [p.name, { ping: [], refusal: [], windows: [], stamps: [], split: null }]));
const bare = [];
const shell = [];
for (let round = 0; round < rounds; round++) {
  // Alternate the order so that no program always runs first.
  const order = round % 2 === 0 ? programs : [...programs].reverse();
  for (const p of order) {
    const r = await drive(join(p.dir, 'bin', 'plovencade'));
    const into = results[p.name];
    into.ping.push(...r.ping);
    into.refusal.push(...r.refusal);
    if (p.name === 'traced') {
      const s = stages(r);
      into.split = into.split ?? Object.fromEntries(Object.keys(s).map((k) => [k, []]));
      for (const k of Object.keys(s)) into.split[k].push(...s[k]);
    }
  }
  const ipc = ipcRoundTrips();
  bare.push(ipc.bare);
  shell.push(ipc.shell);
}
const bareMedian = median(bare);

const fmt = (x) => x.toFixed(1).padStart(8);
const row = (name, xs) => console.log(`  ${name.padEnd(18)} median ${fmt(median(xs))} us   p90 ${fmt(quantile(xs, 0.9))} us`);
console.log(`automation round trip, ${requestCount} pings and refusals per launch, ${rounds} round(s), one in flight:`);
console.log(`  bare WebKitGTK round trip (pv_bench_ipc bare, native clock): median of rounds ${fmt(bareMedian)} us  [${bare.map((b) => b.toFixed(1)).join(', ')}]`);
console.log(`  shell round trip, a page that only calls (pv_bench_ipc program): ${fmt(median(shell))} us  (${(median(shell) / bareMedian).toFixed(2)} x bare)`);
for (const p of programs) {
  const r = results[p.name];
  console.log(`${p.name} (${p.dir}):`);
  row('ping', r.ping);
  row('refusal', r.refusal);
  console.log(`  page share (ping - refusal, medians): ${fmt(median(r.ping) - median(r.refusal))} us`);
  console.log(`  ratio ping/bare: ${(median(r.ping) / bareMedian).toFixed(2)}`);
  if (r.split) {
    console.log(`  stages (medians of ${r.split.page.length} traced pings):`);
    row('stdin to page', r.split.toPage);
    row('  reader wake', r.split.reader);
    row('  host', r.split.host);
    row('  main-loop wake', r.split.wake);
    row('page round trip', r.split.page);
    row('reply to stdout', r.split.toStdout);
    row('  reply + writer', r.split.reply);
    row('  driver wake', r.split.driver);
    console.log(`  page round trip / bare: ${(median(r.split.page) / bareMedian).toFixed(2)}`);
  }
}
if (baseline) console.log(`program/baseline ping medians: ${(median(results.program.ping) / median(results.baseline.ping)).toFixed(2)}`);
process.exit(0);
