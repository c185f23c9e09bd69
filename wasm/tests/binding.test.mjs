// The script-value binding, through the demonstration module.
import { test, describe, before } from 'node:test';
import assert from 'node:assert/strict';
import { readFileSync } from 'node:fs';
import { pathToFileURL } from 'node:url';
import { inspect } from 'node:util';
import { freshBinding, engineFile, thrown } from './engines.mjs';

let demo;
before(async () => {
  demo = await freshBinding('demo_engine');
  await demo.default();
});

describe('argument kinds', () => {
  const cases = [
    { name: 'undefined', input: undefined, kind: 'undefined', text: 'unit value' },
    { name: 'null', input: null, kind: 'null', text: 'null' },
    { name: 'true', input: true, kind: 'boolean', text: 'boolean `true`' },
    { name: 'false', input: false, kind: 'boolean', text: 'boolean `false`' },
    { name: 'whole number', input: 5, kind: 'number', text: 'integer `5`', numberClass: 'unsigned_integer', integer: 5 },
    { name: 'negative whole number', input: -3, kind: 'number', text: 'integer `-3`', numberClass: 'negative_integer', integer: -3 },
    { name: 'negative zero', input: -0, kind: 'number', text: 'integer `0`', numberClass: 'unsigned_integer', integer: 0 },
    { name: 'fraction', input: 2.5, kind: 'number', text: 'floating point `2.5`', numberClass: 'floating' },
    { name: '2^53 is still an integer', input: 2 ** 53, kind: 'number', numberClass: 'unsigned_integer', integer: 2 ** 53 },
    { name: '-2^53 is still an integer', input: -(2 ** 53), kind: 'number', numberClass: 'negative_integer', integer: -(2 ** 53) },
    { name: 'beyond 2^53 is floating', input: 2 ** 53 + 2, kind: 'number', numberClass: 'floating' },
    { name: 'NaN', input: NaN, kind: 'number', text: 'floating point `NaN`', numberClass: 'floating' },
    { name: 'Infinity', input: Infinity, kind: 'number', text: 'floating point `inf`', numberClass: 'floating' },
    { name: '-Infinity', input: -Infinity, kind: 'number', text: 'floating point `-inf`', numberClass: 'floating' },
    { name: 'big integer', input: 7n, kind: 'number', numberClass: 'unsigned_integer', integer: 7 },
    { name: 'string', input: 'a', kind: 'string', text: 'string "a"', utf8Bytes: 1 },
    { name: 'empty string', input: '', kind: 'string', text: 'string ""', utf8Bytes: 0 },
    { name: 'multi-byte string', input: 'é€😀', kind: 'string', text: 'string "é€😀"', utf8Bytes: 9 },
    { name: 'lone surrogate becomes U+FFFD', input: 'x\uD800', kind: 'string', text: 'string "x\uFFFD"', utf8Bytes: 4 },
    { name: 'array', input: [1, 2], kind: 'array', text: 'sequence' },
    { name: 'object', input: { a: 1 }, kind: 'object', text: 'map' },
    { name: 'Map is an object', input: new Map([['a', 1]]), kind: 'object', text: 'map' },
  ];
  for (const c of cases) {
    test(c.name, () => {
      const r = demo.demo_describe(c.input);
      assert.equal(r.kind, c.kind, c.name);
      if (c.text !== undefined) assert.equal(r.text, c.text, c.name);
      assert.equal(r.numberClass, c.numberClass, c.name);
      assert.equal(r.integer, c.integer, c.name);
      assert.equal(r.utf8Bytes, c.utf8Bytes, c.name);
    });
  }
});

describe('undefined and null', () => {
  const cases = [
    { name: 'no argument', args: [], expected: { argument: 'undefined', x: 'missing' } },
    { name: 'undefined argument', args: [undefined], expected: { argument: 'undefined', x: 'missing' } },
    { name: 'null argument', args: [null], expected: { argument: 'null', x: 'missing' } },
    { name: 'member missing', args: [{}], expected: { argument: 'value', x: 'missing' } },
    { name: 'member undefined', args: [{ x: undefined }], expected: { argument: 'value', x: 'undefined' } },
    { name: 'member null', args: [{ x: null }], expected: { argument: 'value', x: 'null' } },
    { name: 'member zero', args: [{ x: 0 }], expected: { argument: 'value', x: 'present' } },
    { name: 'inherited member is not read', args: [Object.create({ x: 1 })], expected: { argument: 'value', x: 'missing' } },
  ];
  for (const c of cases) {
    test(c.name, () => assert.deepEqual(demo.demo_presence(...c.args), c.expected, c.name));
  }

  test('a decoder takes an undefined member as missing and an undefined element as null', () => {
    assert.deepEqual(demo.demo_echo({ a: undefined, b: [undefined, 1] }), { b: [null, 1] });
    assert.deepEqual(demo.demo_echo([, 2]), [null, 2]); // eslint-disable-line no-sparse-arrays
  });
});

describe('values round trip without text', () => {
  test('non-finite numbers arrive as numbers', () => {
    assert.equal(demo.demo_divide({ numerator: 1, denominator: 0 }), Infinity);
    assert.equal(demo.demo_divide({ numerator: -1, denominator: 0 }), -Infinity);
    assert.ok(Number.isNaN(demo.demo_divide({ numerator: 0, denominator: 0 })));
    assert.equal(demo.demo_divide({ numerator: 7, denominator: 2 }), 3.5);
    const back = demo.demo_echo([NaN, Infinity, -Infinity, -0, 5e-324, Number.MAX_VALUE]);
    assert.ok(Number.isNaN(back[0]));
    assert.equal(back[1], Infinity);
    assert.equal(back[2], -Infinity);
    assert.ok(Object.is(back[3], -0));
    assert.equal(back[4], 5e-324);
    assert.equal(back[5], Number.MAX_VALUE);
  });

  test('nested records keep their property order and their text', () => {
    const input = {
      zeta: 1,
      alpha: { list: [true, false, null, 'Fc⊥ 😀'], empty: {}, none: [] },
      'key with spaces': '\uFEFFleading byte-order mark',
      '': 'empty key',
      10: 'integer-like key',
    };
    const back = demo.demo_echo(input);
    assert.deepEqual(back, input);
    assert.deepEqual(Object.keys(back), Object.keys(input));
  });

  test('result objects are plain objects, whatever their size', () => {
    const wide = Object.fromEntries(Array.from({ length: 40 }, (_, i) => [`k${i}`, i]));
    for (const input of [{}, { a: 1 }, { a: 1, b: 2, c: 3, d: 4, e: 5, f: 6 }, wide, { inner: { x: [{ y: {} }] } }]) {
      const back = demo.demo_echo(input);
      const objects = [back];
      for (let i = 0; i < objects.length; i++) {
        const o = objects[i];
        assert.equal(Object.getPrototypeOf(o), Object.prototype);
        assert.equal(o.constructor, Object);
        assert.deepEqual(Reflect.ownKeys(o), Object.keys(o));
        assert.equal(inspect(o).startsWith('{'), true, inspect(o));
        for (const v of Object.values(o)) {
          if (Array.isArray(v)) objects.push(...v.filter((e) => e !== null && typeof e === 'object'));
          else if (v !== null && typeof v === 'object') objects.push(v);
        }
      }
      assert.deepEqual(back, input);
    }
  });

  test('result keys stay exact: colliding hashes, many distinct keys, non-ASCII keys', () => {
    // "Aa" and "BB" have the same 31-based hash.
    assert.deepEqual(Object.keys(demo.demo_echo({ Aa: 1, BB: 2 })), ['Aa', 'BB']);
    assert.deepEqual(demo.demo_echo({ BB: 1, Aa: 2 }), { BB: 1, Aa: 2 });
    const many = Object.fromEntries(Array.from({ length: 5000 }, (_, i) => [`k${i}`, i]));
    assert.deepEqual(demo.demo_echo(many), many);
    assert.deepEqual(demo.demo_echo(many), many);
    const long = 'x'.repeat(100);
    assert.deepEqual(demo.demo_echo({ 'Fc⊥': 1, [long]: 2, 'é': 3 }), { 'Fc⊥': 1, [long]: 2, 'é': 3 });
  });

  test('texts and keys of every length around the short buffers arrive whole', () => {
    // Lengths in UTF-8 bytes on either side of 128 (texts) and 256 (keys), with multi-byte
    // characters and lone surrogates straddling the edge.
    const cases = [];
    for (const bytes of [127, 128, 129, 255, 256, 257, 600]) {
      cases.push('k'.repeat(bytes));
      cases.push('k'.repeat(bytes - 2) + '€');
      cases.push('k'.repeat(bytes - 3) + '😀');
      cases.push('k'.repeat(bytes - 1) + '\uD800');
    }
    for (const t of cases) {
      const expected = t.replace('\uD800', '\uFFFD');
      assert.equal(demo.demo_echo(t), expected);
      assert.equal(demo.demo_describe(t).utf8Bytes, Buffer.byteLength(expected));
      const back = demo.demo_echo({ [t]: t, after: 1 });
      assert.deepEqual(Object.keys(back), [expected, 'after']);
      assert.equal(back[expected], expected);
    }
  });

  test('a member or element whose kind cannot be told is asked about only when it is read', () => {
    // Array.isArray throws on a revoked proxy.
    const revoked = () => {
      const p = Proxy.revocable({}, {});
      p.revoke();
      return p.proxy;
    };
    assert.equal(demo.demo_divide({ numerator: 3, extra: revoked(), denominator: 4 }), 0.75);
    assert.ok(thrown(() => demo.demo_echo({ a: 1, b: revoked() })) instanceof TypeError);
    assert.ok(thrown(() => demo.demo_echo([1, revoked()])) instanceof TypeError);
    assert.deepEqual(demo.demo_echo({ a: [1, 'x'] }), { a: [1, 'x'] });
  });

  test('an object is read whole in member order, large, changed between calls, or changed by a getter', () => {
    // Large enough that the first bulk read is refused for room and asked again.
    const big = {};
    for (let i = 0; i < 1000; i++) big[`key${i}`] = i;
    assert.deepEqual(demo.demo_echo(big), big);
    delete big.key3;
    big.extra = 'x';
    const back = demo.demo_echo(big);
    assert.deepEqual(back, big);
    assert.deepEqual(Object.keys(back), Object.keys(big));
    // A getter deleting a later member: that member reads as absent, the rest as they are.
    const changing = {
      get a() {
        delete this.c;
        return 1;
      },
      b: 2,
      c: 3,
      d: 4,
    };
    assert.deepEqual(demo.demo_echo(changing), { a: 1, b: 2, d: 4 });
    // Keys that are array indices come first, as Object.keys lists them.
    assert.deepEqual(Object.keys(demo.demo_echo({ b: 1, 2: 'two', a: 3, 0: 'zero' })), ['0', '2', 'b', 'a']);
  });

  test('a Map is read as the object of its entries', () => {
    assert.deepEqual(demo.demo_echo(new Map([['b', 1], ['a', [2, new Map([['c', null]])]]])), { b: 1, a: [2, { c: null }] });
    assert.deepEqual(demo.demo_divide(new Map([['numerator', 3], ['denominator', 4]])), 0.75);
  });

  test('a "__proto__" key stays data', () => {
    const back = demo.demo_echo(JSON.parse('{"__proto__": {"polluted": true}, "a": 1}'));
    assert.equal(Object.getPrototypeOf(back), Object.prototype);
    assert.deepEqual(Object.keys(back), ['__proto__', 'a']);
    assert.deepEqual(back.__proto__, { polluted: true }); // eslint-disable-line no-proto
    assert.equal({}.polluted, undefined);
  });

  test('a "__proto__" key with a number or a text stays data too', () => {
    for (const value of [5, -1.5, 'text', 'é€']) {
      const back = demo.demo_echo(JSON.parse(`{"__proto__": ${JSON.stringify(value)}}`));
      assert.equal(Object.getPrototypeOf(back), Object.prototype);
      assert.deepEqual(Object.keys(back), ['__proto__']);
      assert.ok(Object.is(Object.getOwnPropertyDescriptor(back, '__proto__').value, value), String(value));
    }
  });

  test('large values that grow the module memory', () => {
    const text = 'ab€😀'.repeat(300_000);
    assert.equal(demo.demo_echo(text), text);
    const numbers = Array.from({ length: 50_000 }, (_, i) => i / 7);
    assert.deepEqual(demo.demo_echo({ numbers }), { numbers });
  });
});

describe('records of a shape seen before', () => {
  // Each input goes through twice in a row and the whole list twice: the first time a record's
  // keys cross as text, afterwards as the number of its shape.
  const sameFirstKey = Array.from({ length: 20 }, (_, i) => ({ id: i, [`only${i}`]: i, last: 'x' }));
  const long = 'k'.repeat(300);
  const cases = [
    { name: 'one shape, different values', inputs: [{ x: 1, y: 'a' }, { x: 'b', y: [1, { x: 2, y: null }] }, { x: {}, y: [] }] },
    { name: 'one first key, other keys after it', inputs: [{ a: 1, b: 2 }, { a: 1, c: 2 }, { a: 1, b: 2, c: 3 }, { a: 1 }, { a: 1, c: 2, b: 3 }] },
    { name: 'more shapes with one first key than are looked through', inputs: sameFirstKey },
    { name: 'keys that look like numbers', inputs: [{ 1: 'one', b: 2 }, { '01': 'zero one', b: 2 }, { b: 2, 1: 'one' }, { 4294967295: 1, 0: 2 }] },
    { name: '"__proto__" first and later', json: ['{"__proto__": 1, "a": 2}', '{"a": 2, "__proto__": {"b": 3}}', '{"__proto__": [1]}'] },
    { name: 'long and non-ASCII keys', inputs: [{ [long]: 1, 'é€😀': 2 }, { [long + '€']: 3 }, { 'Fc⊥': 1, [long]: 2 }] },
    { name: 'a lone surrogate in a key', inputs: [{ 'x\uD800': 1, y: 2 }], expected: [{ 'x\uFFFD': 1, y: 2 }] },
    { name: 'empty and nested containers', inputs: [{}, { a: {} }, { a: { a: { a: {} } } }, [{ a: [] }, { a: [{}] }]] },
    { name: 'Maps of one shape', inputs: [new Map([['p', 1], ['q', 2]]), new Map([['p', 'x'], ['q', null]])], expected: [{ p: 1, q: 2 }, { p: 'x', q: null }] },
  ];
  for (const c of cases) {
    test(c.name, () => {
      const inputs = c.inputs ?? c.json.map((t) => JSON.parse(t));
      const expected = c.expected ?? (c.json ? c.json.map((t) => JSON.parse(t)) : inputs);
      for (let round = 0; round < 2; round++) {
        inputs.forEach((input, i) => {
          for (let k = 0; k < 2; k++) {
            const back = demo.demo_echo(input);
            assert.deepEqual(back, expected[i], `${c.name}: input ${i}, round ${round}`);
            if (back !== null && typeof back === 'object') assert.deepEqual(Object.keys(back), Object.keys(expected[i]));
          }
        });
      }
    });
  }

  test('past the bounds of the numbering, records are read with their keys as text', () => {
    // More shapes than are numbered, then shapes whose keys hold more bytes than are kept.
    const many = Array.from({ length: 4200 }, (_, i) => ({ [`s${i}`]: i, end: true }));
    const wide = Array.from({ length: 400 }, (_, i) => ({ [`${i}:${'w'.repeat(1000)}`]: i }));
    for (const list of [many, wide]) {
      for (let round = 0; round < 2; round++) {
        for (const record of list) assert.deepEqual(demo.demo_echo(record), record);
      }
    }
  });

  test('a getter that changes a record of a known shape', () => {
    const make = () => ({
      get a() {
        delete this.c;
        return 1;
      },
      b: 2,
      c: 3,
    });
    for (let i = 0; i < 3; i++) assert.deepEqual(demo.demo_echo(make()), { a: 1, b: 2 });
    assert.deepEqual(demo.demo_echo({ a: 5, b: 6, c: 7 }), { a: 5, b: 6, c: 7 });
  });

  test('a new instance starts its shapes again', async () => {
    const fresh = await freshBinding('demo_engine');
    await fresh.default();
    assert.deepEqual(fresh.demo_echo({ m: 1, n: 2 }), { m: 1, n: 2 });
    thrown(() => fresh.demo_trap());
    // The same number now names another shape in both the binding and the module.
    assert.deepEqual(fresh.demo_echo({ p: 1, q: 2, r: 3 }), { p: 1, q: 2, r: 3 });
    assert.deepEqual(fresh.demo_echo({ m: 3, n: 4 }), { m: 3, n: 4 });
    assert.deepEqual(fresh.demo_echo({ p: 'x', q: 'y', r: 'z' }), { p: 'x', q: 'y', r: 'z' });
  });
});

describe('failures', () => {
  test('the Error style throws an Error whose message is the failure text', () => {
    const e = thrown(() => demo.demo_fail({ message: 'Bearing check requires Fc⊥.' }));
    assert.ok(e instanceof Error);
    assert.equal(e.message, 'Bearing check requires Fc⊥.');
  });

  test('the string style throws the plain string', () => {
    const e = thrown(() => demo.demo_fail_text({ message: 'missing field `graph`' }));
    assert.equal(typeof e, 'string');
    assert.equal(e, 'missing field `graph`');
  });

  const conversion = [
    { name: 'empty object', input: {}, message: 'missing field `numerator`' },
    { name: 'undefined member', input: { numerator: undefined, denominator: 1 }, message: 'missing field `numerator`' },
    { name: 'string instead of an object', input: 'x', message: 'invalid type: string "x", expected struct DivideInput' },
    { name: 'number instead of an object', input: 4, message: 'invalid type: integer `4`, expected struct DivideInput' },
    { name: 'array instead of an object', input: [1, 2], message: 'invalid type: sequence, expected struct DivideInput' },
    { name: 'string member', input: { numerator: '1', denominator: 2 }, message: 'invalid type: string "1", expected f64' },
    { name: 'null member', input: { numerator: 1, denominator: null }, message: 'invalid type: null, expected f64' },
  ];
  for (const c of conversion) {
    test(`conversion: ${c.name}`, () => {
      const e = thrown(() => demo.demo_divide(c.input));
      assert.ok(e instanceof Error, c.name);
      assert.equal(e.message, c.message, c.name);
    });
  }

  test('keys of a result that failed after writing them arrive whole in the next result', () => {
    // Keys made at run time are sent by number once the binding has their text.
    const value = { ['k'.repeat(30)]: 1, nested: { 'a key of this test only': [true, { inner: 'x' }] } };
    assert.throws(() => demo.demo_echo_then_fail(value), /failed after writing the result/);
    assert.deepEqual(demo.demo_echo(value), value);
    assert.deepEqual(demo.demo_echo(value), value);
  });

  test('a result left unfinished fails the call', () => {
    const e = thrown(() => demo.demo_unfinished());
    assert.match(e.message, /unfinished/);
  });

  test('a failed call keeps the instance', () => {
    const before = demo.demo_instance_calls();
    thrown(() => demo.demo_fail({ message: 'no' }));
    assert.equal(demo.demo_instance_calls(), before + 1);
  });
});

describe('recovery', () => {
  test('a trap is thrown and the next call runs in a new instance', () => {
    demo.demo_instance_calls();
    assert.ok(demo.demo_instance_calls() >= 2);
    const e = thrown(() => demo.demo_trap());
    assert.ok(e instanceof WebAssembly.RuntimeError);
    assert.equal(demo.demo_instance_calls(), 1);
    assert.deepEqual(demo.demo_echo({ a: [1] }), { a: [1] });
  });

  test('the new instance is prepared in the background when the call can wait', async () => {
    thrown(() => demo.demo_trap());
    await new Promise((resolve) => setTimeout(resolve, 100));
    // As in Chromium for a large module: synchronous instantiation refused.
    const original = WebAssembly.Instance;
    WebAssembly.Instance = function refused() {
      throw new RangeError('WebAssembly.Instance is disallowed on the main thread');
    };
    try {
      assert.equal(demo.demo_instance_calls(), 1);
    } finally {
      WebAssembly.Instance = original;
    }
  });

  test('static constructors ran once in the new instance', () => {
    thrown(() => demo.demo_trap());
    assert.deepEqual(demo.demo_statics(), { constructorRuns: 1, names: ['wood', 'steel', 'concrete'] });
    assert.deepEqual(demo.demo_statics(), { constructorRuns: 1, names: ['wood', 'steel', 'concrete'] });
  });

  test("a function's static made during a call outlives the calls after it", () => {
    thrown(() => demo.demo_trap());
    const names = ['a', 'b', 'c', 'd'].map((c) => c.repeat(40));
    assert.deepEqual(demo.demo_lazy_static(), names);
    // Calls that take much memory of their own, before and after the call heap's room runs out.
    for (const count of [100, 5000]) {
      const texts = Array.from({ length: count }, (_, i) => `${i}`.padStart(60, 'x'));
      assert.deepEqual(demo.demo_echo(texts), texts);
      assert.deepEqual(demo.demo_lazy_static(), names);
    }
  });

  test('a stack overflow traps instead of running into the data', () => {
    assert.equal(typeof demo.demo_recurse({ levels: 20 }), 'number');
    demo.demo_instance_calls();
    // About twice the demo's 64 KiB stack: with the stack above the data this would run
    // into the globals and return as if nothing happened.
    const e = thrown(() => demo.demo_recurse({ levels: 250 }));
    assert.ok(e instanceof WebAssembly.RuntimeError, String(e));
    assert.match(e.message, /out of bounds/);
    assert.equal(demo.demo_instance_calls(), 1);
  });

  test('an exception from the argument (a throwing getter) is thrown and the instance replaced', () => {
    demo.demo_instance_calls();
    const boom = new Error('getter failed');
    const input = {
      get numerator() {
        throw boom;
      },
      denominator: 1,
    };
    assert.equal(thrown(() => demo.demo_divide(input)), boom);
    assert.equal(demo.demo_instance_calls(), 1);
  });

  test('a call made while another call runs is refused', () => {
    const input = {
      get numerator() {
        return demo.demo_divide({ numerator: 1, denominator: 1 });
      },
      denominator: 1,
    };
    assert.match(thrown(() => demo.demo_divide(input)).message, /called while another call/);
    assert.equal(demo.demo_divide({ numerator: 1, denominator: 4 }), 0.25);
  });
});

describe('init', () => {
  test('an operation before init says so', async () => {
    const fresh = await freshBinding('demo_engine');
    assert.match(thrown(() => fresh.demo_echo(1)).message, /not loaded: await its init\(\) first/);
  });

  const bytes = () => readFileSync(engineFile('demo_engine_bg.wasm'));
  const sources = [
    { name: 'the file beside the binding', source: () => undefined },
    { name: 'a file URL', source: () => pathToFileURL(engineFile('demo_engine_bg.wasm')) },
    { name: 'bytes', source: bytes },
    { name: 'an ArrayBuffer', source: () => new Uint8Array(bytes()).buffer },
    { name: 'a compiled module', source: () => new WebAssembly.Module(bytes()) },
    { name: 'a Response', source: () => new Response(bytes(), { headers: { 'Content-Type': 'application/wasm' } }) },
  ];
  for (const s of sources) {
    test(`loads from ${s.name}`, async () => {
      const fresh = await freshBinding('demo_engine');
      await fresh.default(s.source());
      assert.equal(fresh.demo_divide({ numerator: 1, denominator: 0 }), Infinity, s.name);
    });
  }

  test('init is idempotent and a failed load can be retried', async () => {
    const fresh = await freshBinding('demo_engine');
    await assert.rejects(fresh.default(new Uint8Array([0, 1, 2, 3])));
    const first = fresh.default();
    assert.equal(fresh.default(), first);
    await first;
    assert.equal(fresh.demo_echo('ok'), 'ok');
  });
});
