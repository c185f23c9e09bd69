#!/usr/bin/env node
// Cost of passing a record through the binding, against the JSON text round trip
// (JSON.stringify + JSON.parse of the same value) measured in the same run.
//   node wasm/bench/binding_bench.mjs [engines folder]   (default: build/engines)
// Prints the median time per call of each case over repeated batches and its ratio to the
// baseline of the same record.
import { join, resolve } from 'node:path';
import { pathToFileURL } from 'node:url';

const dir = resolve(process.argv[2] ?? process.env.PV_ENGINES_DIR ?? 'build/engines');
const demo = await import(pathToFileURL(join(dir, 'demo_engine.js')).href);
await demo.default();

function graph(members) {
  const ids = Array.from({ length: members }, (_, i) => `member-${i.toString(36).padStart(6, '0')}`);
  const adjacency = {};
  const reverseAdjacency = {};
  for (const id of ids) reverseAdjacency[id] = [];
  ids.forEach((id, i) => {
    adjacency[id] = i + 1 < members ? [ids[i + 1]] : [];
    if (i + 1 < members) reverseAdjacency[ids[i + 1]].push(id);
  });
  return { nodeOrder: ids, adjacency, reverseAdjacency };
}

const check = {
  mu: 12500.5, comboName: 'D+L', cd: 1.0, b: 3.5, d: 11.25, sx: 73.83, fb: 900, emin: 580000,
  methodology: 'ASD', memberType: 'beam', sizeClass: 'dimension', grade: 'No.2', species: 'DF-L',
  unbracedLengthFt: 12, lengthFeet: 14, overrides: { cm: 1, ct: 1, ci: null },
};

const records = [
  { name: 'check record (16 keys)', value: check },
  { name: 'graph, 50 members', value: graph(50) },
  { name: 'graph, 1000 members', value: graph(1000) },
];

function median(xs) {
  const s = [...xs].sort((a, b) => a - b);
  return s[Math.floor(s.length / 2)];
}

// Median microseconds per call over `batches` timed batches of `calls` calls.
function measure(fn, calls, batches = 21) {
  for (let i = 0; i < calls; i++) fn();
  const times = [];
  for (let b = 0; b < batches; b++) {
    const t0 = process.hrtime.bigint();
    for (let i = 0; i < calls; i++) fn();
    times.push(Number(process.hrtime.bigint() - t0) / 1000 / calls);
  }
  return median(times);
}

console.log('case'.padEnd(28), 'json round trip µs'.padStart(20), 'binding echo µs'.padStart(17), 'ratio'.padStart(7));
for (const r of records) {
  const calls = Math.max(20, Math.round(20000 / JSON.stringify(r.value).length));
  const base = measure(() => JSON.parse(JSON.stringify(r.value)), calls);
  const echo = measure(() => demo.demo_echo(r.value), calls);
  console.log(r.name.padEnd(28), base.toFixed(2).padStart(20), echo.toFixed(2).padStart(17), (echo / base).toFixed(2).padStart(7));
}
const empty = measure(() => demo.demo_instance_calls(), 20000);
console.log(`one call with no argument: ${empty.toFixed(3)} µs (median)`);
