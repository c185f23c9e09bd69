// Where the tests find the built modules: PV_ENGINES_DIR (set by CTest), else build/engines.
import assert from 'node:assert/strict';
import { existsSync } from 'node:fs';
import { join, resolve } from 'node:path';
import { fileURLToPath, pathToFileURL } from 'node:url';

const here = fileURLToPath(new URL('.', import.meta.url));

export const enginesDir = resolve(process.env.PV_ENGINES_DIR ?? join(here, '..', '..', 'build', 'engines'));

if (!existsSync(join(enginesDir, 'pv_binding.js'))) {
  throw new Error(`no built engines in ${enginesDir}: build with PV_BUILD_WASM=ON or set PV_ENGINES_DIR`);
}

// A fresh copy of an engine's binding module (its own engine state) on every call.
let copies = 0;
export async function freshBinding(name) {
  copies += 1;
  return import(`${pathToFileURL(join(enginesDir, `${name}.js`)).href}?copy=${copies}`);
}

export function engineFile(file) {
  return join(enginesDir, file);
}

// What a call threw (anything, not only Error objects); fails the test when it returned.
export function thrown(fn) {
  try {
    fn();
  } catch (e) {
    return e;
  }
  assert.fail('expected the call to throw');
}
