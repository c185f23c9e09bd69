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

test('answers are built as script values: NaN and the infinities stay numbers', async () => {
  const m = await loadModelEngine();
  const member = { arrayKey: 'walls', id: 'w1', memberType: 'wall', seg: { x1: 30, y1: 0, x2: 30, y2: -80 } };
  const original = { x1: 0, y1: 0, x2: 100, y2: 0 };
  const nan = m.engine_cascade_line_members({ beam: { x1: NaN, y1: 50, x2: 100, y2: 50 }, originalBeam: original, members: [member] });
  assert.ok(Number.isNaN(nan[0].x), JSON.stringify(nan));
  assert.equal(nan[0].y, 50);
  const inf = m.engine_cascade_line_members({ beam: { x1: 0, y1: Infinity, x2: 100, y2: Infinity }, originalBeam: original, members: [member] });
  assert.equal(typeof inf[0].y, 'number');
});
