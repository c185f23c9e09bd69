// SDPWS walls and diaphragms in WebAssembly with the inputs JSON text cannot carry: Infinity and
// NaN are refused by their rows, naming the key, and never assessed.
import { test, before } from 'node:test';
import assert from 'node:assert/strict';
import { join } from 'node:path';
import { pathToFileURL } from 'node:url';
import { enginesDir } from '../../wasm/tests/engines.mjs';

let calc;
before(async () => {
  calc = await import(pathToFileURL(join(enginesDir, 'calc_engine.js')).href);
  await calc.default();
});

const groups = [
  ['lateral_wood_shear_wall_element_sdpws2021', { shearLb: 1200, lengthFt: 4, heightFt: 8, nominalUnitShearPlf: 670 }, 'lengthFt'],
  ['lateral_wood_diaphragm_sdpws2021', { wPlf: 300, spanFt: 60, depthFt: 30, nominalUnitShearPlf: 640, blocked: true }, 'depthFt'],
  ['lateral_hold_down_sdpws2021', { shearLb: 2000, heightFt: 8, lengthFt: 4, holdDownOffsetIn: 3, allowableLb: 5000 }, 'holdDownOffsetIn'],
];

test('walls and diaphragms assess a sound input and refuse Infinity and NaN', () => {
  for (const [name, input, key] of groups) {
    const good = calc[name](input);
    assert.equal(good.available, true, name);
    assert.notEqual(good.status, 'N/A', name);
    for (const x of [Infinity, -Infinity, NaN]) {
      const r = calc[name]({ ...input, [key]: x });
      assert.equal(r.status, 'N/A', `${name} ${key} = ${x}`);
      assert.equal(r.available, false, `${name} ${key} = ${x}`);
      assert.equal(r.note, `The check is not made: \`${key}\` must be a finite number.`);
    }
  }
});

test('the rigidity of a segment refuses a modulus that is not a number and gives no numbers', () => {
  const r = calc.lateral_wood_shear_wall_rigidity_sdpws2021({ unitShearPlf: 500, heightFt: 8, lengthFt: 4, chordEPsi: NaN, chordAreaIn2: 10.5, gaKipsPerIn: 20 });
  assert.deepEqual(Object.keys(r), ['deflectionIn', 'bendingIn', 'shearIn', 'anchorageIn', 'stiffnessLbPerIn', 'codeRef', 'note']);
  for (const k of ['deflectionIn', 'bendingIn', 'shearIn', 'anchorageIn', 'stiffnessLbPerIn']) assert.equal(r[k], null, k);
  assert.equal(r.note, 'The check is not made: `chordEPsi` must be a finite number.');
});
