#!/usr/bin/env node
// Checks a built module and writes its ES module binding:
//   node gen_binding.mjs --name NAME --wasm NAME_bg.wasm --out NAME.js
// Fails (exit 1, the module removed) when the module imports anything but the binding's host
// functions, or lacks the binding's entry points. Every other function export is an operation
// and becomes a named export of NAME.js (declared in NAME.d.ts for TypeScript).
import { readFileSync, writeFileSync, rmSync } from 'node:fs';
import { basename } from 'node:path';
import { parseArgs } from 'node:util';
import { moduleProblems, operationNames } from './module_check.mjs';

function bindingText(name, wasmFile, operations) {
  const lines = [
    `// Generated from ${wasmFile} by wasm/tools/gen_binding.mjs; do not edit.`,
    `import { createEngine } from './pv_binding.js';`,
    ``,
    `const engine = createEngine('${name}', new URL('./${wasmFile}', import.meta.url));`,
    ``,
    `// Loads the module: from the file beside this one, or from the URL, Response, bytes or`,
    `// WebAssembly.Module given.`,
    `export default function init(source) {`,
    `  return engine.init(source);`,
    `}`,
    ``,
  ];
  for (const op of operations) {
    lines.push(`const ${op}_call = engine.operation('${op}');`, `export function ${op}(input) {`,
      `  return ${op}_call(input);`, `}`, ``);
  }
  return lines.join('\n');
}

// Types for the TypeScript front end: every operation takes and returns any script value.
function declarationText(wasmFile, operations) {
  const lines = [
    `// Generated from ${wasmFile} by wasm/tools/gen_binding.mjs; do not edit.`,
    `export type ModuleSource = string | URL | Response | PromiseLike<Response> | BufferSource | WebAssembly.Module;`,
    `export default function init(source?: ModuleSource): Promise<void>;`,
  ];
  for (const op of operations) lines.push(`export function ${op}(input?: unknown): any;`);
  return lines.join('\n') + '\n';
}

function main() {
  const { values } = parseArgs({
    options: { name: { type: 'string' }, wasm: { type: 'string' }, out: { type: 'string' } },
  });
  if (!values.name || !values.wasm || !values.out) {
    console.error('usage: gen_binding.mjs --name NAME --wasm NAME_bg.wasm --out NAME.js');
    process.exit(2);
  }
  const module = new WebAssembly.Module(readFileSync(values.wasm));
  const problems = moduleProblems(module);
  const declarations = values.out.replace(/\.js$/, '.d.ts');
  if (problems.length > 0) {
    for (const p of problems) console.error(`${basename(values.wasm)}: ${p}`);
    for (const f of [values.wasm, values.out, declarations]) rmSync(f, { force: true });
    process.exit(1);
  }
  const operations = operationNames(module);
  writeFileSync(values.out, bindingText(values.name, basename(values.wasm), operations));
  writeFileSync(declarations, declarationText(basename(values.wasm), operations));
}

main();
