// calc_engine in WebAssembly through the shared binding: exports, edge-case tables, error values.
import { test, describe, before } from 'node:test';
import assert from 'node:assert/strict';
import { readFileSync, existsSync } from 'node:fs';
import { join, dirname } from 'node:path';
import { fileURLToPath, pathToFileURL } from 'node:url';
import { thrown } from '../../wasm/tests/engines.mjs';

const here = dirname(fileURLToPath(import.meta.url));
const enginesDir = process.env.PV_ENGINES_DIR ?? join(here, '..', '..', 'build', 'engines');
// The fixture the build generates from the manifest and the registration lines.
const manifest = JSON.parse(readFileSync(process.env.PV_CALC_MANIFEST_JSON, 'utf8'));

let calc;
before(async () => {
  assert.ok(existsSync(join(enginesDir, 'calc_engine.js')), `no calc_engine.js in ${enginesDir}`);
  calc = await import(pathToFileURL(join(enginesDir, 'calc_engine.js')).href);
  await calc.default();
});

describe('exports', () => {
  test('the named exports are exactly the 424 manifest operations', () => {
    const named = Object.keys(calc).filter((k) => k !== 'default').sort();
    assert.equal(manifest.length, 424);
    assert.deepEqual(named, manifest.map((m) => m.name).sort());
  });

  test('every unbuilt export throws an Error naming itself', () => {
    const unbuilt = manifest.filter((m) => !m.implemented);
    for (const { name } of unbuilt) {
      const e = thrown(() => calc[name]({}));
      assert.ok(e instanceof Error, name);
      assert.equal(e.message, `not implemented: ${name}`);
    }
  });

  test('conversion failures are Error objects with the converter texts', () => {
    const cases = [
      ['nds2018_check_bending', 5, 'invalid type: integer `5`, expected struct BendingParams'],
      ['ibc2018_check_sliding', 'x', 'invalid type: string "x", expected struct FoundationSlidingInput'],
      ['nds2018_check_shortening', {}, 'missing field `pu`'],
      ['nds2018_check_bending', { fb: '900' }, 'invalid type: string "900", expected f64'],
      ['nds2018_check_bending', { bracing: { Full: null, None: null } }, 'invalid length 2, expected map with a single key'],
      ['solver_analyze_frame', { nodes: [{ x: 0, y: 0 }, { x: 1, y: 0 }, { x: 2, y: 0 }], elements: [{ nodeI: 0, nodeJ: 5, E: 1, A: 1, I: 1 }], supports: [] },
        'solver_analyze_frame: element 0 references node 0 or 5 but the model has 3 nodes'],
      ['solver_analyze_frame', { nodes: [{ x: 0, y: 0 }], elements: [], supports: [{ nodeIndex: 4 }] },
        'solver_analyze_frame: support 0 references node 4 but the model has 1 nodes'],
    ];
    for (const [name, arg, message] of cases) {
      const e = thrown(() => calc[name](arg));
      assert.ok(e instanceof Error, name);
      assert.equal(e.message, message);
    }
    assert.equal(calc.nds2018_check_shear({}).available, false);
    // undefined counts as absent; null is absent only for optional keys
    assert.equal(calc.nds2018_check_bending({ fb: 900, sx: 12, b: 1.5, d: 11.25, cd: 1, memberType: 'DIM', bracing: 'Full', eminY: undefined, overrides: null }).status, 'OK');
  });
});

describe('wood bending', () => {
  // The section modulus is that of the b x d rectangle.
  const beam = (more) => ({ demand: 100, cd: 1, sx: (more.b * more.d ** 2) / 6, fb: 1000, emin: 500000, bracing: 'Full', methodology: 'ASD', memberType: 'DIM', ...more });
  test('size factor', () => {
    const cases = [
      [{ b: 1.5, d: 9.25 }, 1.1], [{ b: 1.5, d: 13.25 }, 0.9], [{ b: 3.5, d: 11.25 }, 1.1], [{ b: 3.5, d: 13.25 }, 1.0],
      [{ b: 1.5, d: 3.5, grade: 'Stud' }, 1.1], [{ b: 1.5, d: 5.5, grade: 'STUD' }, 1.0], [{ b: 1.5, d: 7.25, grade: 'stud' }, 1.2],
      [{ b: 5.5, d: 13.5, memberType: 'TIMBER' }, (12 / 13.5) ** (1 / 9)], [{ b: 5.5, d: 11.5, memberType: 'TIMBER' }, 1.0],
      [{ b: 1.5, d: 13.25, species: 'Southern Pine', grade: 'Stud' }, 0.9],
    ];
    for (const [more, cf] of cases) {
      assert.ok(Math.abs(calc.nds2018_check_bending(beam(more)).intermediates.CF - cf) < 1e-12, JSON.stringify(more));
    }
  });
  test('stability, unity thresholds and the not-available answers', () => {
    const slender = calc.nds2018_check_bending({ demand: 500, cd: 1, b: 1.5, d: 11.25, sx: 31.64, fb: 900, emin: 580000, memberType: 'DIM', bracing: 'None', lengthFeet: 40 });
    assert.equal(slender.intermediates.CL, 0);
    assert.equal(slender.unity, 999);
    assert.equal(slender.status, 'FAIL');
    assert.equal(slender.note, 'Slenderness ratio RB exceeds 50 — member is too slender (NDS §3.3.3).');
    const squat = calc.nds2018_check_bending({ demand: 500, cd: 1, b: 3.5, d: 5.5, sx: 17.65, fb: 1000, emin: 580000, memberType: 'DIM', bracing: 'None', lengthFeet: 20 });
    assert.equal(squat.intermediates.CL, 1);
    for (const [m, status] of [[810, 'OK'], [810.01, 'WARN'], [900, 'WARN'], [900.01, 'FAIL']]) {
      assert.equal(calc.nds2018_check_bending({ demand: m, cd: 1, b: 1.5, d: 11.25, sx: 12, fb: 900, memberType: 'DIM', bracing: 'Full' }).status, status, String(m));
    }
    const top = (sign) => calc.nds2018_check_bending({ demand: 500, cd: 1, b: 1.5, d: 9.25, sx: 21.39, fb: 900, emin: 580000, memberType: 'DIM', lengthFeet: 12, bracing: { Detailed: { per_span: ['TopFlangeBraced'] } }, momentSign: sign });
    assert.equal(top('Positive').intermediates.lu_in, 0);
    assert.equal(top('Negative').intermediates.lu_in, 144);
    const lrfd = calc.nds2018_check_bending({ demand: 500, cd: 1.6, b: 1.5, d: 9.25, sx: 21.39, fb: 900, memberType: 'DIM', bracing: 'Full', methodology: 'LRFD' });
    assert.equal(lrfd.intermediates.lambda, 1.0);
    assert.equal(lrfd.codeRef, 'NDS 2018 §3.3 + Appendix N');
    // The methodology in any case is that basis; any other text is refused.
    const lower = calc.nds2024_check_bending({ demand: 500, cd: 1.6, b: 1.5, d: 9.25, sx: 21.39, fb: 900, memberType: 'DIM', bracing: 'Full', methodology: 'lrfd' });
    assert.equal(lower.intermediates.KF, 2.54);
    assert.equal(lower.codeRef, 'NDS 2024 §3.3 + Appendix N');
    const asd = calc.nds2024_check_bending({ demand: 500, cd: 1.6, b: 1.5, d: 9.25, sx: 21.39, fb: 900, memberType: 'DIM', bracing: 'Full', methodology: 'ASD' });
    assert.equal(asd.intermediates.KF, null);
    assert.equal(asd.codeRef, 'NDS 2024 §3.3');
    const unknown = calc.nds2024_check_bending({ demand: 500, cd: 1.6, b: 1.5, d: 9.25, sx: 21.39, fb: 900, memberType: 'DIM', bracing: 'Full', methodology: 'LSD' });
    assert.equal(unknown.available, false);
    assert.equal(unknown.note, 'The check is not made: `methodology` "LSD" is not one of "ASD", "LRFD".');
    const none = calc.nds2018_check_bending({ demand: -1500, sx: 0 });
    assert.deepEqual(Object.keys(none), ['channel', 'available', 'demand', 'capacity', 'unit', 'unity', 'combo', 'status', 'codeRef', 'note', 'intermediates']);
    assert.equal(none.available, false);
    assert.equal(none.status, 'OK');
    assert.equal(none.demand, 1500);
    const pending = calc.nds2015_check_bending({ fb: 2400, sx: 492, b: 5.125, d: 24, memberType: 'GLB', lengthFeet: 30 });
    assert.equal(pending.status, 'PENDING');
    assert.equal(pending.codeRef, 'NDS 2015 §5.2.7');
    assert.ok(!('Fb_star_CL' in pending.intermediates));
    assert.ok('CfuE' in calc.nds2024_check_bending({}).intermediates);
  });
  test('published examples agree to the printed precision', () => {
    // DF-L No. 2 2x12 joist (Breyer ch. 6 / AWC Manual): fb 809 psi, Fb' 1035 psi.
    const joist = calc.nds2018_check_bending({ demand: 2133.3, cd: 1, b: 1.5, d: 11.25, sx: 31.64, fb: 900, emin: 580000, memberType: 'DIM', bracing: 'Full', lengthFeet: 16, overrides: { cr: 1.15 } });
    assert.equal(Math.round(joist.demand), 809);
    assert.equal(Math.round(joist.capacity), 1035);
    // 24F-V4 5-1/8 x 24 glulam, 32 ft: CV 0.895, Fb' 2147 psi.
    const glb = calc.nds2018_check_bending({ demand: 60000, cd: 1, b: 5.125, d: 24, sx: 492, fb: 2400, emin: 950000, eminY: 850000, memberType: 'GLB', bracing: 'Full', lengthFeet: 32 });
    assert.equal(glb.intermediates.CV.toFixed(3), '0.895');
    assert.equal(Math.round(glb.capacity), 2147);
  });
});

describe('foundations', () => {
  test('eccentric modes', () => {
    const e = (ex, ey, qAllow = 3000) => calc.ibc2018_check_eccentric_soil_bearing({ p: 10000, ex, ey, b: 5, l: 5, qAllow, comboName: 'D' });
    const trap = e(0.5, 0);
    assert.equal(trap.intermediates.mode, 'trapezoidal');
    assert.ok(Math.abs(trap.demand - 640) < 1e-9);
    assert.ok(Math.abs(trap.unity - 0.21333) < 5e-6);
    const tri = e(1.0, 0);
    assert.equal(tri.intermediates.mode, 'triangular (kern violation)');
    assert.ok(Math.abs(tri.demand - 888.9) < 0.05);
    assert.equal(tri.codeRef, 'IBC 2018 §1806.1 (Bowles partial bearing)');
    assert.equal(e(0.6, 0.6).intermediates.mode, 'corner-triangle (biaxial kern violation)');
    const unstable = e(2.5, 0);
    assert.equal(unstable.intermediates.mode, 'unstable');
    assert.equal(unstable.unity, 100);
    assert.equal(unstable.status, 'FAIL');
    assert.equal(e(0.5, 0, 0), null);
    assert.equal(e(0.5, 0, Infinity), null);
    assert.ok(!('available' in trap));
  });
  test('overturning at zero and infinite unity, sliding references', () => {
    const zero = calc.ibc2018_check_overturning({ p: 10000, mx: 0, my: 0, b: 4, l: 6, sf: 1.5 });
    assert.equal(zero.unity, 0);
    assert.equal(zero.intermediates.governingAxis, 'X');
    const inf = calc.ibc2018_check_overturning({ p: 0, mx: 500, my: 0, b: 4, l: 6, sf: 1.5 });
    assert.equal(inf.unity, Infinity);
    assert.equal(inf.status, 'FAIL');
    assert.equal(calc.ibc2024_check_overturning({ p: 100, mx: 5, b: 4, l: 6 }).status, 'N/A');
    const slide = calc.ibc2021_check_sliding({ p: 10000, v: 2000, mu: 0.35, sf: 1.5 });
    assert.equal(slide.codeRef, 'IBC 2021 §1605.1.1 (μ=0.35, SF=1.5)');
    assert.equal(calc.ibc2018_check_sliding({ p: 1000, v: 1, mu: 0.5, sf: 2 }).codeRef, 'IBC 2018 §1605.1.1 (μ=0.5, SF=2)');
    assert.equal(calc.ibc2018_check_concentric_soil_bearing({ p: 1, b: 1, l: 1, qAllow: 0 }).unity, Infinity);
  });
  test('diaphragm-force traits answer the same object every call', () => {
    const a = calc.lateral_diaphragm_force_traits_asce7_16();
    assert.equal(a.edition, 'ASCE 7-16');
    assert.deepEqual(calc.lateral_diaphragm_force_traits_asce7_16(), a);
  });
});
