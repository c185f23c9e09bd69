// Braced bays and portal frames in WebAssembly: calls through the module, statics the answers
// must satisfy, and non-finite inputs (which the JSON case files cannot carry).
import { test, before } from 'node:test';
import assert from 'node:assert/strict';
import { join } from 'node:path';
import { pathToFileURL } from 'node:url';
import { enginesDir, thrown } from '../../wasm/tests/engines.mjs';

let calc;
before(async () => {
  calc = await import(pathToFileURL(join(enginesDir, 'calc_engine.js')).href);
  await calc.default();
});

const portal = (over = {}) => ({
  heightFt: 15, spanFt: 30, base: 'Fixed', column: { shape: 'I', A: 14.6, Ix: 391 }, beam: { shape: 'I', A: 10.3, Ix: 510 },
  eKsi: 29000, fyKsi: 50, lateralKip: 10, gravityLeftKip: 60, gravityRightKip: 60, leaningGravityKip: 120,
  comboName: '1.2D+1.0W+L', methodology: 'LRFD', ...over,
});

test('a braced bay and the portal frames answer through the module', () => {
  const bay = calc.lateral_braced_bay({
    bayWidthFt: 20, methodology: 'LRFD',
    stories: [{ heightFt: 12, lateralKip: 50, gravityKip: 400, braceAreaIn2: 5 },
      { heightFt: 12, lateralKip: 30, gravityKip: 300, braceAreaIn2: 4 }],
  });
  assert.equal(bay.available, true);
  assert.equal(bay.stories.length, 2);
  assert.equal(bay.stories[0].shearKip, 80);

  for (const name of ['lateral_portal_frame', 'lateral_portal_frame_direct_aisc360_10',
    'lateral_portal_frame_direct_aisc360_16', 'lateral_portal_frame_direct_aisc360_22']) {
    for (const base of ['Pinned', 'Fixed']) {
      const r = calc[name](portal({ base }));
      assert.equal(r.available, true, `${name} ${base}`);
      const [left, right] = r.columns;
      assert.deepEqual(r.columns.map((c) => c.name), ['left', 'right']);
      // The sway case carries the lateral load (with the notional load) in the two column shears,
      // and its overturning in equal and opposite column forces.
      assert.ok(Math.abs(left.shearKip + right.shearKip - (10 + r.notionalKip)) < 1e-9, `${name} ${base}`);
      assert.ok(Math.abs(left.axialKip + right.axialKip) < 1e-9, `${name} ${base}`);
      // Column moment equilibrium: V h = Mtop + Mbase (kip-ft), the leeward column in compression.
      for (const c of r.columns) assert.ok(Math.abs(c.shearKip * 15 - c.mTopKipFt - c.mBaseKipFt) < 1e-9);
      assert.ok(right.axialKip > 0 && left.axialKip < 0);
      assert.ok(r.B2 > 1 && right.prKip > left.prKip);
    }
  }
});

test('non-finite numbers answer available false naming the key, never numbers', () => {
  const cases = [
    ['heightFt', portal({ heightFt: NaN })],
    ['spanFt', portal({ spanFt: Infinity })],
    ['eKsi', portal({ eKsi: NaN })],
    ['column.Ix', portal({ column: { shape: 'I', A: 14.6, Ix: Infinity } })],
    ['beam.A', portal({ beam: { shape: 'I', A: NaN, Ix: 510 } })],
    ['fyKsi', portal({ fyKsi: -Infinity })],
    ['lateralKip', portal({ lateralKip: NaN })],
    ['gravityRightKip', portal({ gravityRightKip: Infinity })],
  ];
  for (const [key, input] of cases) {
    for (const name of ['lateral_portal_frame', 'lateral_portal_frame_direct_aisc360_16']) {
      const r = calc[name](input);
      assert.equal(r.available, false, `${name} ${key}`);
      assert.equal(r.note, `The check is not made: \`${key}\` must be a finite number.`);
      assert.deepEqual(r.columns, []);
    }
  }
});

test('an unstable story names αPstory and Pe,story', () => {
  const r = calc.lateral_portal_frame(portal({ base: 'Pinned', leaningGravityKip: 2000 }));
  assert.equal(r.available, false);
  assert.match(r.note, /^The story is unstable: αPstory = 2120 kip reaches Pe,story = [0-9.]+ kip/);
});

test('conversion failures are Error objects with the converter texts', () => {
  const e = thrown(() => calc.lateral_portal_frame({ heightFt: 15, column: { shape: 'I', A: 1, Ix: 1 } }));
  assert.ok(e instanceof Error);
  assert.equal(e.message, 'missing field `beam`');
});
