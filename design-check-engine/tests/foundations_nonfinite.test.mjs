// The footing checks in WebAssembly with numbers JSON text cannot carry: a check not made, never "OK".
import { test, before } from 'node:test';
import assert from 'node:assert/strict';
import { existsSync } from 'node:fs';
import { join, dirname } from 'node:path';
import { fileURLToPath, pathToFileURL } from 'node:url';

const here = dirname(fileURLToPath(import.meta.url));
const enginesDir = process.env.PV_ENGINES_DIR ?? join(here, '..', '..', 'build', 'engines');

let calc;
before(async () => {
  assert.ok(existsSync(join(enginesDir, 'calc_engine.js')), `no calc_engine.js in ${enginesDir}`);
  calc = await import(pathToFileURL(join(enginesDir, 'calc_engine.js')).href);
  await calc.default();
});

test('footing checks refuse NaN and Infinity by key, and a footing without a real plan', () => {
  const cases = [
    ['ibc2018_check_eccentric_soil_bearing', { p: 10000, ex: 1, ey: NaN, b: 5, l: 5, qAllow: 3000 }, 'ey'],
    ['ibc2021_check_eccentric_soil_bearing', { p: NaN, ex: 0.5, b: 5, l: 5, qAllow: 3000 }, 'p'],
    ['ibc2024_check_overturning', { p: 10000, mx: 12000, my: 0, b: NaN, l: 6, sf: 1.5 }, 'b'],
    ['ibc2018_check_overturning', { p: 10000, mx: 12000, b: 4, l: Infinity, sf: 1.5 }, 'l'],
    ['ibc2021_check_sliding', { p: Infinity, v: 2000, mu: 0.35, sf: 1.5 }, 'p'],
    ['ibc2024_check_concentric_soil_bearing', { p: 50000, b: 6, l: 6, qAllow: -Infinity }, 'qAllow'],
  ];
  for (const [name, input, key] of cases) {
    const r = calc[name](input);
    assert.equal(r.status, 'N/A', `${name} ${key}`);
    assert.equal(r.note, `The check is not made: \`${key}\` must be a finite number.`, name);
  }
  const plan = calc.ibc2018_check_concentric_soil_bearing({ p: 50000, b: -6, l: -6, qAllow: 2000 });
  assert.equal(plan.status, 'N/A');
  assert.equal(plan.note, 'The check is not made: B and L must be greater than 0.');
  assert.equal(calc.ibc2018_check_eccentric_soil_bearing({ p: 1, b: 5, l: 5, qAllow: NaN }), null);
});

test('a pole with a number that is not finite is refused by name and never adequate', () => {
  const base = { p: 500, h: 5, b: 2, s1PerFt: 150, providedDepthFt: 6, axialLoadLb: 2000, verticalBearingPsf: 1500, bearingAreaFt2: 3.14 };
  const cases = [
    ['axialLoadLb', NaN, 'vertical'],
    ['axialLoadLb', Infinity, 'vertical'],
    ['bearingAreaFt2', Infinity, 'vertical'],
    ['s1PerFt', Infinity, 'lateral'],
    ['providedDepthFt', Infinity, 'lateral'],
  ];
  for (const edition of ['ibc2018', 'ibc2021', 'ibc2024']) {
    for (const [key, x, channel] of cases) {
      const r = calc[`${edition}_check_pole_post_embedment`]({ ...base, [key]: x });
      assert.equal(r.adequate, false, `${edition} ${key}=${x}`);
      assert.ok(
        r.refusals.some((f) => f.code === 'INPUT_NOT_FINITE' && f.channel === channel && f.message === `\`${key}\` must be a finite number.`),
        `${edition} ${key}=${x}: ${JSON.stringify(r.refusals)}`,
      );
    }
  }
});
