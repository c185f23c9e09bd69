// The lateral operations in WebAssembly: a call of each, the conversion errors as Error objects,
// and non-finite inputs (which the JSON case files cannot carry).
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

const elf = {
  SDS: 1.0, SD1: 0.6, S1: 0.6, TL: 8, R: 8, structureType: 'steelMomentFrame', hnFt: 50,
  levels: [{ label: '2', heightFt: 14, weightKip: 1000 }, { label: 'R', heightFt: 50, weightKip: 800 }],
};

test('every lateral operation answers through the module', () => {
  const calls = [
    ['lateral_spectrum_asce7_16', { SS: 1, S1: 0.4, siteClass: 'D', periods: [0.5] }],
    ['lateral_spectrum_asce7_22', { SMS: 1.2, SM1: 0.9, periods: [1] }],
    ['lateral_period_cs_asce7_10', elf],
    ['lateral_elf_asce7_22', elf],
    ['lateral_effective_weight_asce7_16', { levels: [{ deadKip: 100 }] }],
    ['lateral_load_effects_asce7_22', { D: 10, QE: 5, SDS: 1, Omega0: 2.5, methodology: 'LRFD' }],
    ['lateral_redundancy_asce7_10', { sdc: 'D' }],
    ['lateral_story_drift_asce7_16', { Cd: 4, stories: [{ heightFt: 10, elasticDisplacementIn: 0.3 }] }],
    ['lateral_story_drift_limit_asce7_22', { heightFt: 10 }],
    ['lateral_diaphragm_force_asce7_16', { SDS: 1, levels: [{ weightKip: 100, FxKip: 10 }] }],
    ['lateral_collector_force_asce7_22', { sdc: 'D', SDS: 1, Omega0: 2.5, wpxKip: 100, FpxKip: 20 }],
    ['lateral_alternative_diaphragm_force_asce7_16',
      { SDS: 1, SD1: 0.6, Omega0: 2.5, Cs: 0.1, storiesAboveGrade: 2, hnFt: 20, Rs: 3, levels: [{ heightFt: 20, wpxKip: 100 }] }],
    ['lateral_alternative_collector_force_asce7_22', { sdc: 'D', FpxKip: 10 }],
    ['lateral_diaphragm_torsion_asce7_10', { FxKip: 10, dimensionFt: 50, deltaMaxIn: 1.5, deltaMinIn: 0.5 }],
    ['lateral_mwfrs_asce7_16', { windSpeedMph: 115, exposure: 'C', meanRoofHeightFt: 30, lengthFt: 60, widthFt: 60 }],
    ['lateral_mwfrs_envelope_asce7_22', { windSpeedMph: 115, exposure: 'B', meanRoofHeightFt: 20, leastDimensionFt: 50 }],
    ['lateral_diaphragm_distribute',
      { method: 'flexible', direction: 'Y', storyForceKip: 30, dimensionXFt: 60, lines: [{ direction: 'Y', positionFt: 0 }, { direction: 'Y', positionFt: 60 }] }],
  ];
  for (const [name, arg] of calls) {
    const r = calc[name](arg);
    assert.equal(r.available, true, name);
    assert.ok(Array.isArray(r.steps) && r.steps.length > 0, name);
  }
  const v = calc.lateral_elf_asce7_16(elf);
  assert.ok(Math.abs(v.levels.reduce((s, l) => s + l.FxKip, 0) - v.VKip) < 1e-9);
});

test('conversion failures are Error objects with the converter texts', () => {
  const cases = [
    ['lateral_elf_asce7_16', 7, 'invalid type: integer `7`, expected struct ElfInput'],
    ['lateral_redundancy_asce7_16', {}, 'missing field `sdc`'],
    ['lateral_redundancy_asce7_16', { sdc: 'G' }, 'unknown variant `G`, expected one of `A`, `B`, `C`, `D`, `E`, `F`'],
    ['lateral_load_effects_asce7_16', { QE: '5', SDS: 1 }, 'invalid type: string "5", expected f64'],
  ];
  for (const [name, arg, message] of cases) {
    const e = thrown(() => calc[name](arg));
    assert.ok(e instanceof Error, name);
    assert.equal(e.message, message);
  }
});

test('a non-finite input is not available, never a number', () => {
  const r = calc.lateral_period_cs_asce7_16({ SDS: 1, SD1: 0.5, R: NaN, hnFt: 30 });
  assert.equal(r.available, false);
  assert.equal(r.note, 'The check is not made: `R` must be a finite number.');
  assert.equal(r.Cs, null);
  const d = calc.lateral_story_drift_asce7_22({ Cd: 4, stories: [{ heightFt: 10, elasticDisplacementIn: Infinity }] });
  assert.equal(d.stories[0].status, 'N/A');
  assert.equal(d.available, false);
});
