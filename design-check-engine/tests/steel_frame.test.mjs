// The seismic brace and moment-frame joint checks in WebAssembly: a call of each, the converter's
// texts as Error objects, and non-finite inputs (which the JSON case files cannot carry).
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

const brace = {
  system: 'SCBF', configuration: 'X',
  brace: { shape: 'RectHSS', A: 9.74, rx: 2.28, ry: 2.28, B: 6, H: 6, t: 0.465 },
  fyKsi: 50, fuKsi: 62, Ry: 1.3, Rt: 1.2, braceLcFt: 15, puBraceKip: 250, tuBraceKip: 300, methodology: 'LRFD',
};
const w14 = { shape: 'I', A: 68.5, d: 16.0, bf: 15.9, tf: 1.72, tw: 1.07, h: 11.24, Zx: 436 };
const beam = {
  section: { shape: 'I', A: 18.2, d: 23.7, bf: 7.04, tf: 0.59, tw: 0.43, h: 21.5, Zx: 153 },
  fyKsi: 50, fuKsi: 65, Ry: 1.1, lhFt: 25, shIn: 12, gravityShearKip: 20, side: 'Left',
};
const joint = { system: 'SMF', columnAbove: w14, columnBelow: w14, fycKsi: 50, pucAboveKip: 300, pucBelowKip: 350, beams: [beam, { ...beam, side: 'Right' }], methodology: 'LRFD' };

test('a brace and a joint answer through the module', () => {
  const b = calc.lateral_braced_frame_aisc341_16(brace);
  assert.equal(b.available, true);
  assert.equal(b.codeRef, 'AISC 341-16 §F2.3');
  // Ry Fy Ag, and the post-buckling strength at 0.3 of the expected compression.
  assert.ok(Math.abs(b.expected.tensionKip - 1.3 * 50 * 9.74) < 1e-9);
  assert.ok(Math.abs(b.expected.postBucklingKip - 0.3 * b.expected.compressionKip) < 1e-9);
  assert.deepEqual(b.checks.map((c) => c.status), ['OK', 'OK', 'OK', 'OK']);
  const m = calc.lateral_moment_frame_aisc341_10(joint);
  assert.equal(m.available, true);
  assert.equal(m.checks[0].channel, 'strongColumnWeakBeam');
  assert.equal(m.checks[0].status, 'OK');
  assert.equal(m.expected.beams.length, 2);
});

test('conversion failures are Error objects with the converter texts', () => {
  const cases = [
    ['lateral_braced_frame_aisc341_10', { fyKsi: 50 }, 'missing field `brace`'],
    ['lateral_braced_frame_aisc341_16', { ...brace, configuration: 'K' }, 'unknown variant `K`, expected one of `X`, `Chevron`, `V`, `Diagonal`'],
    ['lateral_moment_frame_aisc341_16', { fycKsi: 50 }, 'missing field `columnBelow`'],
    ['lateral_moment_frame_aisc341_10', { ...joint, system: 'EBF' }, 'unknown variant `EBF`, expected one of `SMF`, `IMF`, `OMF`'],
  ];
  for (const [name, arg, message] of cases) {
    const e = thrown(() => calc[name](arg));
    assert.ok(e instanceof Error, name);
    assert.equal(e.message, message);
  }
});

test('a non-finite input is not available and makes no check', () => {
  const b = calc.lateral_braced_frame_aisc341_16({ ...brace, Ry: NaN });
  assert.equal(b.available, false);
  assert.equal(b.note, 'The check is not made: `Ry` must be a finite number.');
  assert.equal(b.expected.compressionKip, null);
  assert.deepEqual(b.checks, []);
  const m = calc.lateral_moment_frame_aisc341_16({ ...joint, pucBelowKip: Infinity });
  assert.equal(m.available, false);
  assert.equal(m.expected.sumMpcKipFt, null);
  assert.deepEqual(m.checks, []);
});
