// Loads the demonstration module from the asset scheme, runs its operations and reports what
// the page saw through the "report" command (values that JSON cannot carry go as text).
import init, * as demo from './demo_engine.js';

const api = window.__PLOVENCADE__;

function outcome(fn) {
  try {
    const value = fn();
    return { value: typeof value === 'number' ? String(value) : value };
  } catch (e) {
    if (e instanceof WebAssembly.RuntimeError) return { trap: true };
    if (e instanceof Error) return { error: e.message };
    return { thrown: typeof e, text: String(e) };
  }
}

async function run() {
  const out = {};
  try {
    await init();
  } catch (e) {
    out.init = `${e && e.name}: ${e && e.message}`;
    return out;
  }
  out.init = 'ok';
  out.infinity = outcome(() => demo.demo_divide({ numerator: 1, denominator: 0 }));
  out.nan = outcome(() => demo.demo_divide({ numerator: 0, denominator: 0 }));
  out.echo = outcome(() => demo.demo_echo({ b: [1, 'Fc⊥', null, true], a: { x: 2.5 } }));
  out.presenceUndefined = outcome(() => demo.demo_presence({ x: undefined }));
  out.presenceNull = outcome(() => demo.demo_presence({ x: null }));
  out.fail = outcome(() => demo.demo_fail({ message: 'Missing section properties.' }));
  out.failText = outcome(() => demo.demo_fail_text({ message: 'missing field `graph`' }));
  out.missing = outcome(() => demo.demo_divide({}));
  demo.demo_instance_calls();
  out.trap = outcome(() => demo.demo_trap());
  out.afterTrap = outcome(() => demo.demo_instance_calls());
  return out;
}

run()
  .catch((e) => ({ crash: String(e && e.stack || e) }))
  .then((out) => {
    // Shown too, for a look at the page in the program itself.
    const shown = document.createElement('pre');
    shown.id = 'engine-report';
    shown.textContent = JSON.stringify(out, null, 1);
    document.body.append(shown);
    return api.invoke('report', out);
  });
