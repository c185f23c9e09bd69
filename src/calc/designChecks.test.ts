import { beforeEach, describe, expect, it, vi } from 'vitest';

// The built module stands in as a mock: what is tested is how the page loads and calls it.
const engine = vi.hoisted(() => ({
  init: vi.fn(async () => {}),
  nds2018_check_bending: vi.fn((input: unknown) => ({ status: 'OK', input })),
  ibc2021_check_eccentric_soil_bearing: vi.fn((): unknown => null),
}));

vi.mock('@engines/calc_engine.js', () => ({
  default: engine.init,
  nds2018_check_bending: engine.nds2018_check_bending,
  ibc2021_check_eccentric_soil_bearing: engine.ibc2021_check_eccentric_soil_bearing,
}));

beforeEach(() => {
  vi.resetModules();
  engine.init.mockReset().mockResolvedValue(undefined);
  engine.nds2018_check_bending.mockClear();
  engine.ibc2021_check_eccentric_soil_bearing.mockClear();
});

const fresh = () => import('./designChecks');

describe('the page call of the design checks', () => {
  it('loads the module once and hands the record to the edition export', async () => {
    const checks = await fresh();
    const params = { demand: 1, fb: 900 };
    expect(await checks.woodBendingCheck('nds2018', params)).toEqual({ status: 'OK', input: params });
    expect(await checks.eccentricBearingCheck('ibc2021', { p: 1, qAllow: 0 })).toBeNull();
    expect(engine.init).toHaveBeenCalledTimes(1);
  });

  it('tries a failed load again on the next call', async () => {
    const checks = await fresh();
    engine.init.mockRejectedValueOnce(new TypeError('Failed to fetch'));
    await expect(checks.woodBendingCheck('nds2018', {})).rejects.toThrow('Failed to fetch');
    await expect(checks.woodBendingCheck('nds2018', {})).resolves.toMatchObject({ status: 'OK' });
    expect(engine.init).toHaveBeenCalledTimes(2);
  });

  it('refuses an unknown edition before calling anything', async () => {
    const checks = await fresh();
    const cases: [() => Promise<unknown>, string][] = [
      [() => checks.woodBendingCheck('nds1991' as never, {}), 'unknown NDS edition: nds1991'],
      [() => checks.eccentricBearingCheck('ibc2000' as never, {}), 'unknown IBC edition: ibc2000'],
    ];
    for (const [call, message] of cases) await expect(call(), message).rejects.toThrow(message);
    expect(engine.init).not.toHaveBeenCalled();
    expect(engine.nds2018_check_bending).not.toHaveBeenCalled();
  });

  it("passes the engine's Error on as it is, and turns anything else into one", async () => {
    const checks = await fresh();
    const refusal = new Error('invalid type: integer `7`, expected struct BendingParams');
    engine.nds2018_check_bending.mockImplementationOnce(() => {
      throw refusal;
    });
    await expect(checks.woodBendingCheck('nds2018', 7 as never)).rejects.toBe(refusal);
    engine.ibc2021_check_eccentric_soil_bearing.mockImplementationOnce(() => {
      throw 'trap';
    });
    await expect(checks.eccentricBearingCheck('ibc2021', {})).rejects.toThrow(new Error('trap'));
  });
});
