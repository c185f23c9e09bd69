// Every built module imports only the binding's host functions, and its binding exports
// exactly its operations.
import { test, describe } from 'node:test';
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import { copyFileSync, existsSync, mkdtempSync, readdirSync, readFileSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { fileURLToPath } from 'node:url';
import { HOST_MODULE, HOST_FUNCTIONS } from '../binding/pv_binding.js';
import { moduleProblems, operationNames } from '../tools/module_check.mjs';
import { enginesDir, engineFile, freshBinding } from './engines.mjs';

const generator = fileURLToPath(new URL('../tools/gen_binding.mjs', import.meta.url));
const modules = readdirSync(enginesDir).filter((f) => f.endsWith('_bg.wasm'));

test('the demonstration module is built', () => {
  assert.ok(modules.includes('demo_engine_bg.wasm'), modules.join(', '));
});

for (const file of modules) {
  const name = file.slice(0, -'_bg.wasm'.length);
  describe(name, () => {
    const module = new WebAssembly.Module(readFileSync(engineFile(file)));

    test('imports only host functions of the binding', () => {
      for (const imp of WebAssembly.Module.imports(module)) {
        assert.equal(imp.module, HOST_MODULE, `${imp.module}.${imp.name}`);
        assert.equal(imp.kind, 'function', imp.name);
        assert.ok(HOST_FUNCTIONS.includes(imp.name), imp.name);
      }
      assert.deepEqual(moduleProblems(module), []);
    });

    test('its binding exports init and exactly the operations', async () => {
      assert.ok(existsSync(engineFile(`${name}.js`)));
      const binding = await freshBinding(name);
      const named = Object.keys(binding).filter((k) => k !== 'default').sort();
      assert.deepEqual(named, operationNames(module));
      assert.equal(typeof binding.default, 'function');
      const declared = [...readFileSync(engineFile(`${name}.d.ts`), 'utf8').matchAll(/^export function (\w+)\(/gm)]
        .map((m) => m[1]).sort();
      assert.deepEqual(declared, named);
    });
  });
}

// A module with one WASI import: (import "wasi_snapshot_preview1" "fd_write" (func)).
function moduleWithWasiImport() {
  const str = (s) => [s.length, ...Buffer.from(s)];
  const importEntry = [...str('wasi_snapshot_preview1'), ...str('fd_write'), 0x00, 0x00];
  const section = (id, body) => [id, body.length, ...body];
  return new Uint8Array([
    0x00, 0x61, 0x73, 0x6d, 0x01, 0x00, 0x00, 0x00,
    ...section(0x01, [0x01, 0x60, 0x00, 0x00]),
    ...section(0x02, [0x01, ...importEntry]),
  ]);
}

describe('the import check', () => {
  test('names a foreign import', () => {
    const problems = moduleProblems(new WebAssembly.Module(moduleWithWasiImport()));
    assert.ok(problems.some((p) => p.includes('wasi_snapshot_preview1.fd_write')), problems.join('; '));
  });

  test('fails the build step and removes the module', () => {
    const dir = mkdtempSync(join(tmpdir(), 'pv-wasm-check-'));
    try {
      const wasm = join(dir, 'bad_bg.wasm');
      writeFileSync(wasm, moduleWithWasiImport());
      let status = 0;
      let stderr = '';
      try {
        execFileSync(process.execPath, [generator, '--name', 'bad', '--wasm', wasm, '--out', join(dir, 'bad.js')], { stdio: 'pipe' });
      } catch (e) {
        status = e.status;
        stderr = String(e.stderr);
      }
      assert.equal(status, 1);
      assert.match(stderr, /imports function wasi_snapshot_preview1\.fd_write/);
      assert.equal(existsSync(wasm), false);
      assert.equal(existsSync(join(dir, 'bad.js')), false);
      assert.equal(existsSync(join(dir, 'bad.d.ts')), false);
    } finally {
      rmSync(dir, { recursive: true, force: true });
    }
  });

  test('passes a good module and writes its binding', () => {
    const dir = mkdtempSync(join(tmpdir(), 'pv-wasm-check-'));
    try {
      const wasm = join(dir, 'demo_engine_bg.wasm');
      copyFileSync(engineFile('demo_engine_bg.wasm'), wasm);
      execFileSync(process.execPath, [generator, '--name', 'demo_engine', '--wasm', wasm, '--out', join(dir, 'demo_engine.js')]);
      assert.equal(readFileSync(join(dir, 'demo_engine.js'), 'utf8'), readFileSync(engineFile('demo_engine.js'), 'utf8'));
    } finally {
      rmSync(dir, { recursive: true, force: true });
    }
  });
});
