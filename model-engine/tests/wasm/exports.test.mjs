// The module's surface: exactly its sixteen operations, and nothing of the native command
// set beyond them.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { OPERATIONS, compiledModule, loadModelEngine } from './model_engine.mjs';

test('the binding names exactly the sixteen operations', async () => {
  const m = await loadModelEngine();
  const named = Object.keys(m).filter((k) => k !== 'default').sort();
  assert.deepEqual(named, [...OPERATIONS].sort());
  for (const name of OPERATIONS) assert.equal(typeof m[name], 'function', name);
});

test('the module exports the operations, its memory and the binding entry points only', () => {
  const exports = WebAssembly.Module.exports(compiledModule());
  const functions = exports.filter((e) => e.kind === 'function').map((e) => e.name);
  assert.deepEqual(functions.filter((n) => !n.startsWith('__pv_')).sort(), [...OPERATIONS].sort());
  assert.deepEqual(functions.filter((n) => n.startsWith('__pv_')).sort(), ['__pv_result_area', '__pv_start']);
  const others = exports.filter((e) => e.kind !== 'function').map((e) => `${e.kind}:${e.name}`);
  for (const o of others) assert.ok(o === 'memory:memory' || o.startsWith('table:'), o);
  assert.ok(others.includes('memory:memory'));
});

test('the rule and route commands are not exported', async () => {
  const m = await loadModelEngine();
  for (const name of ['engine_valid_tconnect_pair', 'engine_connection_blocked', 'engine_blocklist_reason',
    'engine_array_key_for_type', 'engine_reconcile_route', 'engine_dispatch_bearing_route']) {
    assert.equal(m[name], undefined, name);
  }
});
