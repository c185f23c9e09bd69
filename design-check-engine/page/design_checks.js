// The page's call of the design-check engine: load calc_engine once, run a check, and hand a
// failed call back as the engine's Error (message = the failure text).
//
//   import * as calcEngine from '@engines/calc_engine.js';
//   const checks = createDesignChecks(calcEngine);
//   const r = await checks.woodBending('nds2018', params);   // WoodResult
//   const q = await checks.eccentricBearing('ibc2021', params); // FoundationResult, or null
const WOOD_EDITIONS = new Set(['nds2015', 'nds2018', 'nds2024']);
const IBC_EDITIONS = new Set(['ibc2018', 'ibc2021', 'ibc2024']);

export function createDesignChecks(engine) {
  let ready;
  const load = () => {
    ready ??= Promise.resolve(engine.default()).catch((e) => {
      ready = undefined;  // a failed load may be retried
      throw e;
    });
    return ready;
  };
  const run = async (name, input) => {
    await load();
    const op = engine[name];
    if (typeof op !== 'function') throw new Error(`unknown design check: ${name}`);
    return op(input);
  };
  const edition = (set, value, what) => {
    if (!set.has(value)) throw new Error(`unknown ${what} edition: ${value}`);
    return value;
  };
  return {
    woodBending: async (ed, params) => run(`${edition(WOOD_EDITIONS, ed, 'NDS')}_check_bending`, params),
    eccentricBearing: async (ed, params) => run(`${edition(IBC_EDITIONS, ed, 'IBC')}_check_eccentric_soil_bearing`, params),
    concentricBearing: async (ed, params) => run(`${edition(IBC_EDITIONS, ed, 'IBC')}_check_concentric_soil_bearing`, params),
  };
}
