// Every answered call of the native engine tests (written as JSON lines by their golden
// recorder into PV_MODEL_GOLDEN_DIR) runs through the module and gets the same answer.
//
// Equal means: the same keys in the same order, the same strings and booleans, and the same
// numbers, except that
// - JSON text has no NaN or infinity: the native answer's null stands for them;
// - the native build and the module use different math libraries (glibc, wasi-libc), whose
//   functions may differ in the last bit: numbers may differ by 4 units in the last place.
// Argument errors are not compared: the web build's messages are the plain decoder text.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { existsSync, readdirSync, readFileSync } from 'node:fs';
import { join } from 'node:path';
import { loadModelEngine } from './model_engine.mjs';

const dir = process.env.PV_MODEL_GOLDEN_DIR;

// How the recorder spells the numbers that JSON text cannot carry.
const NON_FINITE = new Map([['$nan', NaN], ['$inf', Infinity], ['$-inf', -Infinity]]);

function readCases() {
  assert.ok(dir && existsSync(dir), 'PV_MODEL_GOLDEN_DIR names the folder of the recorded native cases');
  const cases = [];
  for (const file of readdirSync(dir).filter((f) => f.endsWith('.jsonl')).sort()) {
    for (const line of readFileSync(join(dir, file), 'utf8').split('\n')) {
      if (line.trim() === '') continue;
      const c = JSON.parse(line);
      if (c.nonFinite) c.input = JSON.parse(JSON.stringify(c.input), (k, v) => NON_FINITE.get(v) ?? v);
      cases.push(c);
    }
  }
  return cases;
}

const ULP_TOLERANCE = 4;
let nearlyEqual = 0;

// The first difference as a sentence, or null.
function difference(actual, expected, path) {
  if (expected === null && typeof actual === 'number' && !Number.isFinite(actual)) return null;
  if (typeof expected === 'number' && typeof actual === 'number') {
    if (Object.is(actual, expected) || actual === expected) return null;
    const scale = Math.max(Math.abs(actual), Math.abs(expected));
    if (Math.abs(actual - expected) <= ULP_TOLERANCE * Number.EPSILON * scale) {
      nearlyEqual += 1;
      return null;
    }
    return `${path}: ${actual} != ${expected}`;
  }
  if (Array.isArray(expected)) {
    if (!Array.isArray(actual)) return `${path}: not an array`;
    if (actual.length !== expected.length) return `${path}: length ${actual.length} != ${expected.length}`;
    for (let i = 0; i < expected.length; i += 1) {
      const d = difference(actual[i], expected[i], `${path}[${i}]`);
      if (d) return d;
    }
    return null;
  }
  if (expected !== null && typeof expected === 'object') {
    if (actual === null || typeof actual !== 'object' || Array.isArray(actual)) return `${path}: not an object`;
    const ka = Object.keys(actual);
    const ke = Object.keys(expected);
    if (ka.join('\u0000') !== ke.join('\u0000')) return `${path}: keys ${ka} != ${ke}`;
    for (const k of ke) {
      const d = difference(actual[k], expected[k], `${path}.${k}`);
      if (d) return d;
    }
    return null;
  }
  return Object.is(actual, expected) ? null : `${path}: ${JSON.stringify(actual)} != ${JSON.stringify(expected)}`;
}

test('the module answers every recorded native case the same', async () => {
  const m = await loadModelEngine();
  const cases = readCases();
  assert.ok(cases.length > 0, 'no recorded cases');
  const missing = new Set();
  const counts = {};
  for (const c of cases) {
    if (typeof m[c.command] !== 'function') {
      missing.add(c.command);
      continue;
    }
    let actual;
    try {
      actual = m[c.command](c.input);
    } catch (e) {
      assert.fail(`${c.test} (${c.command}) failed in the module: ${e}`);
    }
    const d = difference(actual, JSON.parse(c.answer), '$');
    assert.equal(d, null, `${c.test} (${c.command}): ${d}`);
    counts[c.command] = (counts[c.command] ?? 0) + 1;
  }
  assert.deepEqual([...missing], [], 'commands recorded natively but not exported');
  const summary = Object.entries(counts).map(([k, v]) => `${k} ${v}`).join(', ');
  console.log(`parity: ${cases.length} cases (${summary}); ${nearlyEqual} numbers within ${ULP_TOLERANCE} ulp`);
});
