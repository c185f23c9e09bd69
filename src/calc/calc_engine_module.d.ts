// The part of the built module (<build>/engines/calc_engine.d.ts) the page calls, for a type
// check that runs without the build's engines folder.
declare module '@engines/calc_engine.js' {
  export default function init(source?: unknown): Promise<void>;
  export function nds2015_check_bending(input?: unknown): any;
  export function nds2018_check_bending(input?: unknown): any;
  export function nds2024_check_bending(input?: unknown): any;
  export function ibc2018_check_eccentric_soil_bearing(input?: unknown): any;
  export function ibc2021_check_eccentric_soil_bearing(input?: unknown): any;
  export function ibc2024_check_eccentric_soil_bearing(input?: unknown): any;
}
