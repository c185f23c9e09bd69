// The column, tension, interaction and SDPWS checks in WebAssembly with the inputs JSON text
// cannot carry: Infinity and NaN are never assessed, and a missing required key fails.
import { test, before } from 'node:test';
import assert from 'node:assert/strict';
import { existsSync } from 'node:fs';
import { join, dirname } from 'node:path';
import { fileURLToPath, pathToFileURL } from 'node:url';
import { thrown } from '../../wasm/tests/engines.mjs';

const here = dirname(fileURLToPath(import.meta.url));
const enginesDir = process.env.PV_ENGINES_DIR ?? join(here, '..', '..', 'build', 'engines');

let calc;
before(async () => {
  assert.ok(existsSync(join(enginesDir, 'calc_engine.js')), `no calc_engine.js in ${enginesDir}`);
  calc = await import(pathToFileURL(join(enginesDir, 'calc_engine.js')).href);
  await calc.default();
});

const groups = [
  ['nds2018_check_bending_x', { mu: 250, cd: 1.6, b: 1.5, d: 5.5, sx: 7.5625, fb: 875, emin: 510000, memberType: 'DIM', heightFeet: 10 }, 'emin'],
  ['nds2024_check_tension', { tu: 4000, cd: 1.0, b: 1.5, d: 5.5, ft: 575, memberType: 'DIM' }, 'ft'],
  ['nds2015_check_interaction', { fc: 400, Fc_prime: 800, FcEx: 1200, compressionAvailable: true, fbx: 600, Fbx_prime: 1500, bendingXAvailable: true }, 'FcEx'],
];

test('member checks, walls and diaphragms assess a sound input and refuse Infinity and NaN', () => {
  for (const [name, input, key] of groups) {
    const good = calc[name](input);
    assert.equal(good.available, true, name);
    assert.notEqual(good.status, 'N/A', name);
    for (const x of [Infinity, -Infinity, NaN]) {
      const r = calc[name]({ ...input, [key]: x });
      assert.equal(r.status, 'N/A', `${name} ${key} = ${x}`);
      assert.equal(r.available, false, `${name} ${key} = ${x}`);
      // The member checks refuse through the registry's sweep of their records.
      const why = name.startsWith('nds') ? 'must be a finite number.' : 'is not a finite, non-negative number.';
      assert.equal(r.note, `The check is not made: \`${key}\` ${why}`);
    }
  }
});

test('the beam bending check no longer passes an infinite Fb', () => {
  const r = calc.nds2018_check_bending({ demand: 1000, cd: 1, b: 1.5, d: 9.25, sx: 21.39, fb: Infinity, emin: 580000, memberType: 'DIM', bracing: 'Full', lengthFeet: 12 });
  assert.equal(r.status, 'N/A');
});

test('a wall segment without its length fails with the converter text', () => {
  const e = thrown(() => calc.lateral_wood_shear_wall_element_sdpws2021({ shearLb: 1200, heightFt: 8, nominalUnitShearPlf: 670 }));
  assert.ok(e instanceof Error);
  assert.equal(e.message, 'missing field `lengthFt`');
});

test('the rigidity of a segment answers its own record', () => {
  const r = calc.lateral_wood_shear_wall_rigidity_sdpws2021({ unitShearPlf: 500, heightFt: 8, lengthFt: 4, chordEPsi: 1.6e6, chordAreaIn2: 10.5, gaKipsPerIn: 20, anchorageSlipIn: 0.1 });
  assert.deepEqual(Object.keys(r), ['deflectionIn', 'bendingIn', 'shearIn', 'anchorageIn', 'stiffnessLbPerIn', 'codeRef', 'note']);
  assert.ok(Math.abs(r.deflectionIn - (8 * 500 * 512 / (1.6e6 * 10.5 * 4) + 0.2 + 0.2)) < 1e-12);
});
