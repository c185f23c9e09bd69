// The corpus of real published inputs (design-check-engine/corpus/*.json) through the WebAssembly
// module, as corpus_test.cpp sends it natively: every entry through every export that takes it
// and every chain, with no refusal and no check not made.
import { test, before } from 'node:test';
import assert from 'node:assert/strict';
import { readFileSync, readdirSync } from 'node:fs';
import { join } from 'node:path';
import { pathToFileURL } from 'node:url';
import { enginesDir } from '../../wasm/tests/engines.mjs';

const corpusDir = process.env.PV_CALC_CORPUS_DIR;
const notMadeOpening = 'The check is not made: ';

let calc;
before(async () => {
  calc = await import(pathToFileURL(join(enginesDir, 'calc_engine.js')).href);
  await calc.default();
});

function mergeInto(into, from) {
  for (const [k, v] of Object.entries(from)) {
    if (v && typeof v === 'object' && !Array.isArray(v) && into[k] && typeof into[k] === 'object') mergeInto(into[k], v);
    else into[k] = structuredClone(v);
  }
}

function recordFor(use, entry) {
  const record = structuredClone(use.base ?? {});
  if (use.take) {
    for (const [from, to] of Object.entries(use.take)) if (from in entry.input) record[to] = structuredClone(entry.input[from]);
  } else {
    mergeInto(record, entry.input);
  }
  return record;
}

// Why the answer is no made check, or null (the rule of corpus_test.cpp).
function notMade(name, record, sweepOnly = false) {
  let a;
  try {
    a = calc[name](record);
  } catch (e) {
    return { why: `Error: ${e instanceof Error ? e.message : String(e)}` };
  }
  const text = JSON.stringify(a);
  if (sweepOnly) return { answer: a, why: text.includes(notMadeOpening) ? `refused: ${text}` : null };
  if (a && typeof a === 'object') {
    if (a.status === 'N/A') return { answer: a, why: `N/A: ${text}` };
    if (a.available === false) return { answer: a, why: `not available: ${text}` };
    if (a.refused === true) return { answer: a, why: `refused: ${text}` };
    for (const r of Array.isArray(a.refusals) ? a.refusals : [])
      if (String(r.code ?? '').startsWith('INPUT_')) return { answer: a, why: `refused: ${JSON.stringify(r)}` };
  }
  return { answer: a, why: null };
}

test('every real input is taken by every export that takes it, and every chain', () => {
  const files = readdirSync(corpusDir).filter((f) => f.endsWith('.json')).sort();
  assert.ok(files.length > 0, `no corpus files in ${corpusDir}`);
  const failures = [];
  let calls = 0;
  for (const file of files) {
    const corpus = JSON.parse(readFileSync(join(corpusDir, file), 'utf8'));
    for (const use of corpus.uses) {
      const entries = corpus.entries.filter((e) => use.kinds.includes(e.kind));
      if (entries.length === 0) failures.push(`${file}: a use takes no entry: ${JSON.stringify(use.exports)}`);
      for (const entry of entries) {
        for (const name of use.exports) {
          calls += 1;
          const { why } = notMade(name, recordFor(use, entry), use.sweepOnly === true);
          if (why) failures.push(`${file} ${entry.name} through ${name}: ${why}`);
        }
      }
    }
    for (const chain of corpus.chains ?? []) {
      const entries = chain.kinds.length === 0
        ? [{ name: '(no entry)', kind: '', input: {} }]
        : corpus.entries.filter((e) => chain.kinds.includes(e.kind));
      for (const entry of entries) {
        chain.from.exports.forEach((first, i) => {
          const second = chain.to.exports[i];
          const label = `${file} ${chain.name}, ${entry.name}: `;
          const record = structuredClone(chain.from.base);
          mergeInto(record, entry.input);
          calls += 1;
          const { answer, why } = notMade(first, record);
          if (why) {
            failures.push(`${label}${first}: ${why}`);
            return;
          }
          for (const [k, x] of Object.entries(chain.expect ?? {}))
            if (!(typeof answer[k] === 'number' && Math.abs(answer[k] - x) <= 1e-6 * Math.abs(x)))
              failures.push(`${label}${first} answers ${k} = ${JSON.stringify(answer[k])}, not ${x}`);
          const next = structuredClone(chain.to.base);
          for (const [k, key] of Object.entries(chain.feed)) {
            if (k in answer) next[key] = answer[k];
            else failures.push(`${label}${first} answers no ${k}`);
          }
          for (const [k, key] of Object.entries(chain.takeInput ?? {})) if (k in entry.input) next[key] = entry.input[k];
          calls += 1;
          const fed = notMade(second, next);
          if (fed.why) failures.push(`${label}${second} refuses ${first}'s answer: ${fed.why}`);
        });
      }
    }
  }
  assert.ok(calls > 500, `only ${calls} calls`);
  assert.deepEqual(failures, []);
});
