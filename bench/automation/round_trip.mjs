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
//   bare stdio  the same driver against a bare WebKitGTK page (pv_bench_stdio_bare):
//             line in, one script evaluation, the page posts it back, line out; once
//             from the main loop alone and once with the host's thread shape (reader
//             thread, main loop, writer thread): what the pipes, the driver and those
//             threads cost by themselves
// One request in flight at a time, as the host allows. Medians and 90th percentiles
// in microseconds; "page share" is ping minus refusal.
//
// --baseline DIR runs a second build's program (main's, say) in alternate rounds with
// the one under test. --trace DIR runs a build configured with -DPV_TRACE_POINTS=ON in
// the same rounds and splits its pings into stages by the time stamps it writes at
// the end of input (same clock as the driver's):
//   stdin to page    driver write -> the main loop hands the page its message
//     (reader wake: write -> line; host: line -> message queued; main-loop wake: -> eval)
//   page round trip  script handed over -> the page's reply call arrives (WebKit's hop
//                    to the page and back, and the page's own work)
//   reply to stdout  reply call -> the driver reads the response
//     (reply handling and writer wake: call -> written; driver wake: written -> read)
//
//   scripts/with-display node bench/automation/round_trip.mjs [--build DIR]
//       [--baseline DIR] [--trace DIR] [--requests N] [--rounds R] [--driver stream|lean]
//
// --driver picks how every program alike is driven: (lean, the default) through FIFOs
// written and read with blocking system calls, so that the driver's own wake-up is a
// read returning rather than an event-loop turn; or through Node's child-process streams.
//
// A trace build that embeds the front end already built into dist/ by the build
// under test:
//   cmake -S . -B build/trace -G Ninja -DCMAKE_BUILD_TYPE=Release -DPV_TRACE_POINTS=ON \
//     -DPV_BUILD_FRONTEND=OFF -DPV_BUILD_WASM=OFF -DPV_BUILD_BENCH=OFF
//   cmake --build build/trace --target plovencade
import { spawn, spawnSync } from 'node:child_process';
import { closeSync, constants as fsConstants, mkdtempSync, openSync, readFileSync, readSync, rmSync, writeSync } from 'node:fs';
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
const driver = option('--driver', 'lean');
if (driver !== 'stream' && driver !== 'lean') throw new Error(`--driver is stream or lean, not ${driver}`);

const quantile = (xs, q) => {
  const s = [...xs].sort((a, b) => a - b);
  return s.length === 0 ? NaN : s[Math.min(s.length - 1, Math.floor(s.length * q))];
};
const median = (xs) => quantile(xs, 0.5);

// How the driver talks to a program. Both links keep standard error in a file, read
// once the program has ended.
//   stream  Node's child-process streams (a pipe per direction, read on 'data')
//   lean    a FIFO per direction, written and read with plain blocking system calls
//           on the driver's own thread: no event loop or stream between the read
//           and the time stamp
// Complete record lines out of what has been read so far, each stamped `at`.
function recordSplitter(records) {
  let pending = '';
  return (text, at) => {
    pending += text;
    let end;
    while ((end = pending.indexOf('\n')) >= 0) {
      records.push({ record: JSON.parse(pending.slice(0, end)), at });
      pending = pending.slice(end + 1);
    }
  };
}

function streamLink(program, argv, env, errFd) {
  const child = spawn(program, argv, { stdio: ['pipe', 'pipe', errFd], env });
  let waiter = null;
  let exited = false;
  const records = [];
  const split = recordSplitter(records);
  child.stdout.on('data', (chunk) => {
    const now = process.hrtime.bigint();
    split(chunk.toString('utf8'), now);
    if (waiter) waiter();
  });
  const exit = new Promise((r) => child.on('exit', r));
  child.on('exit', () => {
    exited = true;
    if (waiter) waiter();
  });
  return {
    write: (line) => child.stdin.write(line),
    next: async (match, what) => {
      for (;;) {
        const i = records.findIndex((e) => match(e.record));
        if (i >= 0) return records.splice(0, i + 1)[i];
        if (exited) throw new Error(`${program} ended while waiting for ${what}`);
        await new Promise((r) => (waiter = r));
        waiter = null;
      }
    },
    end: () => child.stdin.end(),
    stop: async () => {
      if (!exited) child.kill('SIGTERM');
      await exit;
    },
  };
}

function leanLink(program, argv, env, errFd, dir) {
  const { O_RDONLY, O_WRONLY, O_RDWR } = fsConstants;
  const fifo = (name) => {
    const path = join(dir, name);
    const made = spawnSync('mkfifo', [path]);
    if (made.status !== 0) throw new Error(`mkfifo ${path} failed`);
    return path;
  };
  // Each end is opened blocking without waiting for the other side: a read-write
  // descriptor held meanwhile stands in for the missing side.
  const inPath = fifo('in');
  const outPath = fifo('out');
  let hold = openSync(inPath, O_RDWR);
  const childIn = openSync(inPath, O_RDONLY);
  const input = openSync(inPath, O_WRONLY);
  closeSync(hold);
  hold = openSync(outPath, O_RDWR);
  const output = openSync(outPath, O_RDONLY);
  const childOut = openSync(outPath, O_WRONLY);
  closeSync(hold);
  const child = spawn(program, argv, { stdio: [childIn, childOut, errFd], env });
  closeSync(childIn);
  closeSync(childOut);
  const exit = new Promise((r) => child.on('exit', r));
  const buffer = Buffer.alloc(1 << 16);
  let ended = false;
  const records = [];
  const split = recordSplitter(records);
  let inputOpen = true;
  return {
    write: (line) => writeSync(input, line),
    next: (match, what) => {
      for (;;) {
        const i = records.findIndex((e) => match(e.record));
        if (i >= 0) return records.splice(0, i + 1)[i];
        if (ended) throw new Error(`${program} ended while waiting for ${what}`);
        const n = readSync(output, buffer, 0, buffer.length, null);
        const now = process.hrtime.bigint();
        if (n === 0) {
          ended = true;
          continue;
        }
        split(buffer.toString('utf8', 0, n), now);
      }
    },
    end: () => {
      if (inputOpen) closeSync(input);
      inputOpen = false;
    },
    stop: async () => {
      if (child.exitCode === null && child.signalCode === null) child.kill('SIGTERM');
      await exit;
      closeSync(output);
    },
  };
}

// One launch of a program: `requestCount` pings alternating with refused lines.
async function drive(program, argv = ['--agent-qa-stdio']) {
  const dataHome = mkdtempSync(join(tmpdir(), 'pv-automation-bench-'));
  const errPath = join(dataHome, 'stderr');
  const errFd = openSync(errPath, 'w');
  try {
    const env = { ...process.env, XDG_DATA_HOME: dataHome };
    const link = driver === 'lean' ? leanLink(program, argv, env, errFd, dataHome) : streamLink(program, argv, env, errFd);
    const ready = await link.next((r) => r.type === 'ready' && r.session !== null, 'the ready record');
    const session = ready.record.session;
    const request = (id) =>
      JSON.stringify({ version: 1, requestId: id, sessionId: session.sessionId, contextId: session.contextId,
                       expectedRevision: session.revision, operation: 'ping', payload: {} });
    for (let i = 0; i < 20; i++) {  // warm-up, not counted
      link.write(`${request(`warm-${i}`)}\n`);
      await link.next((r) => r.type === 'response', 'a warm-up ping');
    }
    const ping = [];
    const refusal = [];
    const windows = [];
    for (let i = 0; i < requestCount; i++) {
      const line = `${request(`p-${i}`)}\n`;
      let t0 = process.hrtime.bigint();
      link.write(line);
      const answered = await link.next((r) => r.type === 'response' || r.type === 'transport-error', 'a ping response');
      if (answered.record.type !== 'response' || answered.record.response.status !== 'completed')
        throw new Error(`ping not completed: ${JSON.stringify(answered.record)}`);
      ping.push(Number(answered.at - t0) / 1000);
      windows.push([t0, answered.at]);
      t0 = process.hrtime.bigint();
      link.write('x\n');
      const refused = await link.next((r) => r.type === 'transport-error', 'a refusal');
      refusal.push(Number(refused.at - t0) / 1000);
    }
    // Closing standard input detaches the host; the window is then closed by a signal.
    link.end();
    try {
      await link.next((r) => r.type === 'detached', 'the detached record');
    } catch {
      // ended without it: the stamps are read all the same
    }
    await link.stop();
    const stamps = [];
    for (const line of readFileSync(errPath, 'utf8').split('\n')) {
      const m = /^pv-trace (\w+) (\d+)$/.exec(line);
      if (m) stamps.push({ point: m[1], at: BigInt(m[2]) });
    }
    return { ping, refusal, windows, stamps };
  } finally {
    closeSync(errFd);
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

const plovencade = (name, dir) => ({ name, dir, program: join(dir, 'bin', 'plovencade'), argv: ['--agent-qa-stdio'] });
const programs = [plovencade('program', build)];
if (baseline) programs.push(plovencade('baseline', resolve(baseline)));
if (traced) programs.push(plovencade('traced', resolve(traced)));
// The same driver against a bare WebKitGTK page: what the pipes, the driver and (with
// --threads) a reader thread, the main loop and a writer thread cost by themselves.
const stdioBare = join(build, 'bin', 'pv_bench_stdio_bare');
const bares = [
  { name: 'bare stdio', dir: build, program: stdioBare, argv: [] },
  { name: 'bare stdio, threads', dir: build, program: stdioBare, argv: ['--threads'] },
];
const launches = [...programs, ...bares];
const results = Object.fromEntries(launches.map((p) => [p.name, { ping: [], refusal: [], windows: [], stamps: [], split: null }]));
const bare = [];
const shell = [];
// Each launch's ping median per round, for the ratios taken round by round.
const perRound = Object.fromEntries(launches.map((p) => [p.name, []]));
for (let round = 0; round < rounds; round++) {
  // Alternate the order so that no program always runs first.
  const order = round % 2 === 0 ? launches : [...launches].reverse();
  for (const p of order) {
    const r = await drive(p.program, p.argv);
    const into = results[p.name];
    into.ping.push(...r.ping);
    perRound[p.name].push(median(r.ping));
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
console.log(`automation round trip, ${requestCount} pings and refusals per launch, ${rounds} round(s), one in flight, ${driver} driver:`);
console.log(`  bare WebKitGTK round trip (pv_bench_ipc bare, native clock): median of rounds ${fmt(bareMedian)} us  [${bare.map((b) => b.toFixed(1)).join(', ')}]`);
console.log(`  shell round trip, a page that only calls (pv_bench_ipc program): ${fmt(median(shell))} us  (${(median(shell) / bareMedian).toFixed(2)} x bare)`);
const stdioMedian = median(results['bare stdio'].ping);
const threadsMedian = median(results['bare stdio, threads'].ping);
for (const p of launches) {
  const r = results[p.name];
  console.log(`${p.name} (${p.program} ${p.argv.join(' ')}):`);
  row('ping', r.ping);
  row('refusal', r.refusal);
  console.log(`  page share (ping - refusal, medians): ${fmt(median(r.ping) - median(r.refusal))} us`);
  console.log(`  ratio ping/bare: ${(median(r.ping) / bareMedian).toFixed(2)}   ping/bare stdio: ${(median(r.ping) / stdioMedian).toFixed(2)}` +
              `   ping/bare stdio with threads: ${(median(r.ping) / threadsMedian).toFixed(2)}`);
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
// The same ratios taken round by round (each launch's median over the floor's median
// of the same round), then their median: load that comes and goes between rounds cancels.
const roundRatios = (name, floor) => perRound[name].map((x, i) => x / perRound[floor][i]);
const listed = (xs) => `${median(xs).toFixed(2)}  [${xs.map((x) => x.toFixed(2)).join(', ')}]`;
console.log('median over rounds of the round\'s ratio:');
for (const p of programs) console.log(`  ${p.name} / bare stdio, threads: ${listed(roundRatios(p.name, 'bare stdio, threads'))}`);
if (baseline) console.log(`  program / baseline: ${listed(roundRatios('program', 'baseline'))}`);
process.exit(0);
