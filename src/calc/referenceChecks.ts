// Two checks on fixed, published-style inputs: a quick way to see that the calculation
// engine loads and answers in this page (the diagnostic report runs them on request).
import { eccentricBearingCheck, woodBendingCheck, type CheckResult } from './designChecks';

export interface ReferenceCheck {
  title: string;
  result: CheckResult | null;
  error: string | null;
}

// A 2x12 sawn-lumber joist over 16 ft, fully braced, repetitive member.
export const BENDING_SAMPLE = {
  demand: 2133.3,
  comboName: 'D+L',
  cd: 1,
  b: 1.5,
  d: 11.25,
  sx: 31.64,
  fb: 900,
  memberType: 'DIM',
  bracing: 'Full',
  lengthFeet: 16,
  overrides: { cr: 1.15 },
};

// A 6 ft square footing with the load 0.5 ft off centre.
export const FOOTING_SAMPLE = { p: 60000, ex: 0.5, ey: 0, b: 6, l: 6, qAllow: 3000, comboName: 'D+L' };

async function attempt(title: string, call: () => Promise<CheckResult | null>): Promise<ReferenceCheck> {
  try {
    return { title, result: await call(), error: null };
  } catch (e) {
    return { title, result: null, error: e instanceof Error ? e.message : String(e) };
  }
}

export async function runReferenceChecks(): Promise<ReferenceCheck[]> {
  return [
    await attempt('Wood bending, NDS 2018', () => woodBendingCheck('nds2018', BENDING_SAMPLE)),
    await attempt('Eccentric soil bearing, IBC 2021', () => eccentricBearingCheck('ibc2021', FOOTING_SAMPLE)),
  ];
}
