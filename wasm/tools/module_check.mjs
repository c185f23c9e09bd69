// What the binding asks of a built module: the checks of gen_binding.mjs, shared with the tests.
import { HOST_MODULE, HOST_FUNCTIONS } from '../binding/pv_binding.js';

const ENTRY_POINTS = ['__pv_start', '__pv_result_area'];
const RESERVED = new Set([
  'default', 'await', 'break', 'case', 'catch', 'class', 'const', 'continue', 'debugger', 'delete',
  'do', 'else', 'enum', 'export', 'extends', 'false', 'finally', 'for', 'function', 'if', 'implements',
  'import', 'in', 'instanceof', 'interface', 'let', 'new', 'null', 'package', 'private', 'protected',
  'public', 'return', 'static', 'super', 'switch', 'this', 'throw', 'true', 'try', 'typeof', 'var',
  'void', 'while', 'with', 'yield', 'init',
]);

// The problems of a compiled module, as sentences; empty when it fits the binding.
export function moduleProblems(module) {
  const problems = [];
  for (const imp of WebAssembly.Module.imports(module)) {
    if (imp.module !== HOST_MODULE || imp.kind !== 'function' || !HOST_FUNCTIONS.includes(imp.name)) {
      problems.push(`imports ${imp.kind} ${imp.module}.${imp.name}, which the binding does not provide`);
    }
  }
  const exports = WebAssembly.Module.exports(module);
  const has = (name, kind) => exports.some((e) => e.name === name && e.kind === kind);
  if (!has('memory', 'memory')) problems.push('exports no memory');
  for (const entry of ENTRY_POINTS) {
    if (!has(entry, 'function')) problems.push(`exports no ${entry}`);
  }
  for (const name of operationNames(module)) {
    if (!/^[A-Za-z_$][A-Za-z0-9_$]*$/.test(name) || RESERVED.has(name)) {
      problems.push(`exports ${name}, which cannot be a named export of the binding`);
    }
  }
  return problems;
}

export function operationNames(module) {
  return WebAssembly.Module.exports(module)
    .filter((e) => e.kind === 'function' && !e.name.startsWith('__pv_'))
    .map((e) => e.name)
    .sort();
}
