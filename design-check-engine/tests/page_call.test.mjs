// End to end in Node: the page's call module over the built calc_engine.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { join, dirname } from 'node:path';
import { fileURLToPath, pathToFileURL } from 'node:url';
import { createDesignChecks } from '../page/design_checks.js';

const here = dirname(fileURLToPath(import.meta.url));
const enginesDir = process.env.PV_ENGINES_DIR ?? join(here, '..', '..', 'build', 'engines');

test('the page runs the bending check and a footing check through the module', async () => {
  const engine = await import(pathToFileURL(join(enginesDir, 'calc_engine.js')).href);
  const checks = createDesignChecks(engine);
  const beam = await checks.woodBending('nds2018', {
    demand: 2133.3, comboName: 'D+L', cd: 1, b: 1.5, d: 11.25, sx: 31.64, fb: 900, memberType: 'DIM',
    bracing: 'Full', lengthFeet: 16, overrides: { cr: 1.15 },
  });
  assert.equal(beam.status, 'OK');
  assert.equal(Math.round(beam.capacity), 1035);
  const footing = await checks.eccentricBearing('ibc2021', { p: 60000, ex: 0.5, b: 6, l: 6, qAllow: 3000 });
  assert.equal(footing.codeRef, 'IBC 2021 §1806.1');
  assert.equal(Math.round(footing.demand), 2500);
  assert.equal(await checks.eccentricBearing('ibc2021', { p: 1, b: 1, l: 1, qAllow: 0 }), null);
  await assert.rejects(checks.woodBending('nds2018', 7), (e) => e instanceof Error && e.message.startsWith('invalid type: '));
  await assert.rejects(checks.woodBending('nds1991', {}), /unknown NDS edition: nds1991/);
});
