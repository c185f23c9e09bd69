// Calls one family's export of families_inputs.json in the WebAssembly module, for a count of
// instructions under callgrind (wasm_instructions.sh): `warmup` calls, then `calls` more.
// Usage: node --single-threaded wasm_calls.mjs <engines dir> <family> <warmup> <calls>
import { readFileSync } from 'node:fs';
import { dirname, join } from 'node:path';
import { fileURLToPath } from 'node:url';
import { loadEngine } from './compare_common.mjs';

const [engines, family, warmup, calls] = process.argv.slice(2);
if (!engines || !family || !(Number(warmup) >= 0) || !(Number(calls) >= 0)) {
  console.error('usage: wasm_calls.mjs <engines dir> <family> <warmup> <calls>');
  process.exit(2);
}
const inputs = JSON.parse(readFileSync(join(dirname(fileURLToPath(import.meta.url)), 'families_inputs.json'), 'utf8'));
if (!(family in inputs)) {
  console.error(`wasm_calls.mjs: no family ${family} in families_inputs.json`);
  process.exit(2);
}
const [name, input] = inputs[family];
const calc = await loadEngine(engines);
const fn = calc[name];
for (let i = 0; i < Number(warmup); i++) fn(input);
for (let i = 0; i < Number(calls); i++) fn(input);
