// The steel exports through the WebAssembly module: one flexure, one compression and one base
// plate per edition with the answer's keys in order, and numbers JSON cannot carry (NaN).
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

const KEYS = ['channel', 'available', 'demand', 'capacity', 'unit', 'unity', 'combo', 'status', 'codeRef', 'note', 'intermediates'];
const W18x50 = { shape: 'I', A: 14.7, d: 18.0, bf: 7.5, tf: 0.57, tw: 0.355, Zx: 101, Sx: 88.9, ry: 1.65, rts: 1.98, ho: 17.4, J: 1.24 };
const W14x132 = { shape: 'I', A: 38.8, d: 14.7, bf: 14.7, tf: 1.03, tw: 0.645, h: 11.2, rx: 6.28, ry: 3.76 };
const W12x96 = { shape: 'I', d: 12.7, bf: 12.2, tf: 0.9, tw: 0.55 };

for (const ed of ['10', '16', '22']) {
  test(`AISC 360-${ed}: flexure, compression and base plate`, () => {
    const m = calc[`aisc360_${ed}_check_bending`]({ muKipFt: 266, methodology: 'LRFD', section: W18x50, fyKsi: 50, unbracedLengthFt: 0, comboName: 'U2' });
    assert.deepEqual(Object.keys(m), KEYS);
    assert.equal(m.channel, 'moment');
    assert.equal(m.combo, 'U2');
    assert.equal(m.codeRef, `AISC 360-${ed} §F2.1`);
    assert.ok(Math.abs(m.capacity - 378.75) < 1e-9);  // φ Fy Zx, the design examples' F.1-1A (379)

    const p = calc[`aisc360_${ed}_check_compression`]({ puKip: 840, methodology: 'LRFD', section: W14x132, fyKsi: 50, lcxFt: 30, lcyFt: 30 });
    assert.deepEqual(Object.keys(p), KEYS);
    assert.ok(Math.abs(p.capacity - 893) / 893 < 0.002);  // E.1A
    assert.equal(p.intermediates.axis, 'y');
    assert.equal('Ae' in p.intermediates, ed !== '10');
    assert.equal('Q' in p.intermediates, ed === '10');

    const b = calc[`aisc360_${ed}_check_base_plate_plate_bending`]({ puKip: 700, methodology: 'LRFD', column: W12x96, bIn: 22, nIn: 22, tpIn: 2, fyPlateKsi: 36, fcKsi: 3 });
    assert.deepEqual(Object.keys(b), KEYS);
    assert.equal(b.channel, 'plateThickness');
    assert.equal(b.unit, 'in');
    assert.equal(b.capacity, 2);
  });
}

test('NaN and infinite input is a check not made, never OK', () => {
  const r = calc.aisc360_16_check_bending({ muKipFt: NaN, section: W18x50, fyKsi: 50, unbracedLengthFt: 0 });
  assert.equal(r.available, false);
  assert.equal(r.status, 'N/A');
  assert.equal(r.note, 'The check is not made: `muKipFt` must be a finite number.');
  const s = calc.aisc360_10_check_shear({ vuKip: 10, section: { ...W18x50, tw: Infinity }, fyKsi: 50 });
  assert.equal(s.status, 'N/A');
  assert.equal(s.note, 'The check is not made: `section.tw` must be a finite number.');
});

test('the biaxial base plate: key order, the peak pressure, and no answer for a resultant off the plate', () => {
  for (const ed of ['10', '16', '22']) {
    const r = calc[`aisc360_${ed}_check_base_plate_biaxial`]({ puKip: 240, muxKipFt: 120, methodology: 'LRFD', column: W12x96, bIn: 16, nIn: 20, fcKsi: 4, a2In2: 1280 });
    assert.deepEqual(Object.keys(r), KEYS);
    assert.equal(r.channel, 'concreteBearing');
    assert.equal(r.unit, 'ksi');
    assert.equal(r.codeRef, `AISC 360-${ed} §J8`);
    assert.ok(Math.abs(r.demand - 2.5) < 1e-9);  // one-way triangle: 2P / (3B (N/2 - e))
    assert.ok(Math.abs(r.capacity - 4.42) < 1e-9);
    const off = calc[`aisc360_${ed}_check_base_plate_biaxial`]({ puKip: 100, muxKipFt: 100, muyKipFt: 10, column: W12x96, bIn: 16, nIn: 20, fcKsi: 4 });
    assert.equal(off.status, 'N/A');
    assert.equal(off.available, false);
  }
  const nan = calc.aisc360_16_check_base_plate_biaxial({ puKip: NaN, column: W12x96, bIn: 16, nIn: 20, fcKsi: 4 });
  assert.equal(nan.status, 'N/A');
  assert.equal(nan.note, 'The check is not made: `puKip` must be a finite number.');
});
