// The script-value binding shared by every engine module (NAME_bg.wasm).
//
// An operation takes one script value and returns one. The module reads its argument and
// builds its result through the host functions below, which work on a table of the values of
// the current call: a handle is an index into that table, and the table is emptied again when
// the call returns. An export is called as op(resultArea, argumentHandle) and writes three
// numbers at resultArea: the result handle, the error handle and the error flag. A set flag
// means the call failed and the error value (an Error or a string, as the module makes it) is
// thrown. Any other exception out of the module (a trap, a stack overflow, a failing getter)
// leaves the instance in an unknown state: it is thrown as it is, and the next call runs in a
// new instance of the compiled module.

// Handles 0 to 3 are fixed: undefined, null, true, false (see value/wasm/.../host.hpp).
const FIXED = 4;
const SHORT_TEXT = 64;
const KEY_CACHE_SIZE = 4096;  // a power of two
// Objects of at most this many members (records) are read through for-in.
const FOR_IN_MEMBERS = 64;
const KIND = { undefined: 0, null: 1, boolean: 2, number: 3, string: 4, array: 5, object: 6 };

// The host functions a module may import; the build refuses a module importing anything else.
export const HOST_MODULE = 'pv';
export const HOST_FUNCTIONS = Object.freeze([
  'kind', 'number', 'string_units', 'string_utf8', 'array_length', 'array_get', 'object_keys',
  'new_string', 'new_error', 'string_into', 'key_into', 'member_get', 'kind_number',
  'members_into', 'elements_into', 'build',
]);
// What string_into and key_into answer when the text does not fit the buffer.
const NO_FIT = 0xffffffff;
// members_into and elements_into write a header of 8 bytes, then one entry of 32 bytes per
// value (see ScriptBackend in value/wasm/src/script_value.cpp):
//   f64 number, u32 handle, u32 kind, u32 key pointer, u32 key size, u32 text pointer, u32 text size
// then the texts. A text that is not in the buffer has the size NO_FIT.
const HEADER = 8;
const ENTRY = 32;
// members_into's second header word: the object's shape (value/wasm/.../host.hpp). A record's
// keys cross once per instance with a new shape number, then only the number. The numbering
// stops at these bounds (the module keeps every shape's keys), and takes records only.
const NO_SHAPE = 0xffffffff;
const NEW_SHAPE = 0x80000000;
const MAX_SHAPES = 4096;
const MAX_SHAPE_BYTES = 1 << 18;
// Shapes with one first key looked through before a new one is made.
const SHAPES_PER_FIRST_KEY = 8;
// Kind of an object whose kind could not be asked (Array.isArray throws on a revoked proxy):
// the module asks again only if it needs it.
const KIND_UNRESOLVED = 7;
// The steps of build (value/wasm/.../host.hpp): a word with the code; a key or a text has its
// size in the next word and its bytes after it.
const BUILD = {
  object: 0, array: 1, end: 2, key: 3, number: 4, string: 5, true: 6, false: 7, null: 8, staticKey: 9, staticString: 10,
  newKey: 11, knownKey: 12,
};
// A static text (address and size in the steps; sizes below STATIC_SIZES) is known by
// address * STATIC_SIZES + size, a small integer for the addresses of a module's data.
const STATIC_SIZES = 128;

// A result's objects: plain objects (Object.prototype, nothing of their own) made by a
// constructor, which V8 gives room for more properties in the object itself than an object
// literal's four: the members a result adds after those skip a growing side store.
function ResultObject() {}
ResultObject.prototype = Object.prototype;

const encoder = new TextEncoder();
// ignoreBOM keeps a leading U+FEFF; invalid bytes become U+FFFD.
const decoder = new TextDecoder('utf-8', { ignoreBOM: true });

function isNode() {
  return typeof process !== 'undefined' && process.versions != null && process.versions.node != null;
}

async function readFileUrl(url) {
  // Kept out of reach of bundlers: the page never takes this path.
  const fsName = 'node:fs/promises';
  const fs = await import(/* @vite-ignore */ fsName);
  return fs.readFile(url);
}

async function compileFrom(source, defaultUrl) {
  if (source instanceof WebAssembly.Module) return source;
  if (source == null) source = defaultUrl;
  if (typeof source === 'string') {
    const base = typeof location !== 'undefined' && location.href ? location.href : defaultUrl;
    source = new URL(source, base);
  }
  if (source instanceof URL) {
    if (source.protocol === 'file:' && isNode()) return WebAssembly.compile(await readFileUrl(source));
    source = fetch(source);
  }
  if (source instanceof ArrayBuffer || ArrayBuffer.isView(source)) return WebAssembly.compile(source);
  const response = await source;
  if (typeof Response !== 'undefined' && response instanceof Response) {
    if (!response.ok) throw new Error(`cannot load ${response.url}: HTTP ${response.status}`);
    if (typeof WebAssembly.compileStreaming === 'function' &&
        response.headers.get('Content-Type') === 'application/wasm') {
      return WebAssembly.compileStreaming(response);
    }
    return WebAssembly.compile(await response.arrayBuffer());
  }
  throw new TypeError('init: expected a URL, a Response, bytes or a WebAssembly.Module');
}

// One engine: its compiled module, the current instance and the call table.
export function createEngine(name, defaultUrl) {
  const table = [undefined, null, true, false];
  // The first free slot: the table keeps its length between calls (shrinking and regrowing it
  // each call cost more than the operations), and its used slots are cleared when a call ends.
  let top = FIXED;
  let module = null;
  let loading = null;
  let exports = null;
  let resultArea = 0;
  let bytes = new Uint8Array(0);
  let doubles = new Float64Array(0);  // the memory as doubles, while it stays
  let words = new Uint32Array(0);  // and as 32-bit words
  let broken = false;
  let spare = null;  // a fresh instance made in the background after a failure
  let busy = false;
  let instances = 0;  // instances started, so that an operation knows when to look its export up again
  // The keys of the last members_into refused for want of room, for its repeat.
  let refusedHandle = 0;
  let refusedObject;
  let refusedNames;
  // Called wherever a script's code (a getter, a proxy's trap) may run, and when a call ends.
  const forgetRefused = () => {
    refusedHandle = 0;
    refusedObject = undefined;
    refusedNames = undefined;
  };
  // The shapes numbered in this instance: first key -> { names, id, next, depth } (a chain of
  // the shapes with that first key, newest first, at most SHAPES_PER_FIRST_KEY long).
  let shapes = new Map();
  let shapeCount = 0;
  let shapeBytes = 0;
  // The shape number of an object's keys, or NO_SHAPE (then a new one may be made).
  const knownShape = (names, n) => {
    for (let s = shapes.get(names[0]); s !== undefined; s = s.next) {
      const known = s.names;
      if (known.length !== n) continue;
      let i = 1;
      while (i < n && known[i] === names[i]) i++;
      if (i === n) return s.id;
    }
    return NO_SHAPE;
  };
  // build's open containers and whether each is an array, reused from call to call.
  const buildStack = [];
  const buildArrays = [];

  const put = (v) => {
    if (v === undefined) return 0;
    if (v === null) return 1;
    if (v === true) return 2;
    if (v === false) return 3;
    table[top] = v;
    return top++;
  };
  // The views are made again only after the memory grew (growing detaches the old buffer,
  // and a view of a detached buffer has length 0; asking the memory for its buffer costs more).
  // The memory grows only while module code runs, so each host function checks once, on entry.
  const views = () => {
    if (bytes.length === 0) {
      const buffer = exports.memory.buffer;
      bytes = new Uint8Array(buffer);
      words = new Uint32Array(buffer);
      doubles = new Float64Array(buffer);
    }
  };
  // Short ASCII texts (keys, codes, most messages) skip TextDecoder/TextEncoder, whose set-up
  // costs more than the copy.
  const asciiLength = (m, ptr, size) => {
    if (size > SHORT_TEXT) return -1;
    for (let i = ptr; i < ptr + size; i++) if (m[i] >= 0x80) return -1;
    return size;
  };
  const text = (ptr, size) => {
    const m = bytes;
    if (asciiLength(m, ptr, size) >= 0) return String.fromCharCode.apply(null, m.subarray(ptr, ptr + size));
    return decoder.decode(m.subarray(ptr, ptr + size));
  };
  // The same text as the engine's own copy that property names use: a store under a string
  // that is not one looks the text up in the engine's table first, at every store. A computed
  // key defines its property, "__proto__" too.
  const internal = (s) => {
    for (const k in { [s]: 0 }) return k;
    return s;
  };
  // Result keys repeat from call to call: handing out the same string each time keeps
  // property stores on V8's fast path.
  // By hash, up to KEY_CACHE_SIZE texts; in front of it, direct-mapped by hash, the last text of
  // each slot (an array index costs less than a Map's lookup).
  const keys = new Map();
  const recentKeys = new Array(KEY_CACHE_SIZE).fill('');
  const sameText = (known, m, ptr, size) => {
    if (known === undefined || known.length !== size) return false;
    for (let i = 0; i < size; i++) if (known.charCodeAt(i) !== m[ptr + i]) return false;
    return true;
  };
  const keyText = (ptr, size) => {
    const m = bytes;
    if (size > SHORT_TEXT) return text(ptr, size);
    // The hash and the ASCII test in one pass.
    let hash = size;
    let high = 0;
    for (let i = ptr; i < ptr + size; i++) {
      const c = m[i];
      high |= c;
      hash = (Math.imul(hash, 31) + c) | 0;
    }
    if (high >= 0x80) return text(ptr, size);
    const slot = hash & (KEY_CACHE_SIZE - 1);
    const recent = recentKeys[slot];
    if (sameText(recent, m, ptr, size)) return recent;
    let known = keys.get(hash);
    if (!sameText(known, m, ptr, size)) {
      known = internal(String.fromCharCode.apply(null, m.subarray(ptr, ptr + size)));
      if (keys.size >= KEY_CACHE_SIZE) keys.clear();
      keys.set(hash, known);
    }
    recentKeys[slot] = known;
    return known;
  };
  // The texts of the module's static data, which no call changes: made once per instance.
  let statics = new Map();
  // The keys the module numbered, by number (the numbers are the instance's).
  let keyNumbers = [];
  // In front of it, direct-mapped by address: the texts a call takes again and again.
  let recentIds = new Float64Array(KEY_CACHE_SIZE).fill(-1);
  let recentTexts = new Array(KEY_CACHE_SIZE).fill('');
  const staticText = (ptr, size) => {
    const id = ptr * STATIC_SIZES + size;
    const slot = (ptr ^ (ptr >>> 12)) & (KEY_CACHE_SIZE - 1);
    if (recentIds[slot] === id) return recentTexts[slot];
    let t = statics.get(id);
    if (t === undefined) {
      t = internal(text(ptr, size));
      statics.set(id, t);
    }
    recentIds[slot] = id;
    recentTexts[slot] = t;
    return t;
  };
  // A short all-ASCII text byte by byte (cheaper than the encoder); false as soon as it is not.
  const asciiInto = (s, m, ptr, n) => {
    for (let i = 0; i < n; i++) {
      const c = s.charCodeAt(i);
      if (c >= 0x80) return false;
      m[ptr + i] = c;
    }
    return true;
  };
  const writeText = (s, ptr, capacity) => {
    const m = bytes;
    const n = s.length;
    if (n <= SHORT_TEXT && n <= capacity && asciiInto(s, m, ptr, n)) return n;
    return encoder.encodeInto(s, m.subarray(ptr, ptr + capacity)).written;
  };
  // The whole of s as UTF-8 at ptr, or NO_FIT (the module then asks again with more room).
  const textInto = (s, ptr, capacity) => {
    const n = s.length;
    if (n > capacity) return NO_FIT;  // a UTF-16 unit takes at least one byte
    const m = bytes;
    if (n <= SHORT_TEXT && asciiInto(s, m, ptr, n)) return n;
    const r = encoder.encodeInto(s, m.subarray(ptr, ptr + capacity));
    return r.read === n ? r.written : NO_FIT;
  };

  const kindOf = (v) => {
    switch (typeof v) {
      case 'undefined': return KIND.undefined;
      case 'boolean': return KIND.boolean;
      case 'number':
      case 'bigint': return KIND.number;
      case 'string': return KIND.string;
      case 'object':
        if (v === null) return KIND.null;
        return Array.isArray(v) ? KIND.array : KIND.object;
      default: return KIND.object;
    }
  };
  const assign = (object, key, value) => {
    // A result key "__proto__" is data, not the object's prototype.
    if (key === '__proto__') {
      Object.defineProperty(object, key, { value, writable: true, enumerable: true, configurable: true });
    } else {
      object[key] = value;
    }
  };

  // One value as an entry at e; its text goes at `at` when the room up to `end` holds it.
  // Returns where the next text goes.
  const writeEntry = (v, e, at, end) => {
    const w = words;
    const word = e >>> 2;
    let ref = 0;
    let kind;
    let textSize = NO_FIT;
    switch (typeof v) {
      case 'undefined': kind = KIND.undefined; break;
      case 'boolean': kind = KIND.boolean; ref = v ? 2 : 3; break;
      case 'number': kind = KIND.number; doubles[e >>> 3] = v; break;
      case 'bigint': kind = KIND.number; doubles[e >>> 3] = Number(v); break;
      case 'string':
        kind = KIND.string;
        textSize = at < end ? textInto(v, at, end - at) : NO_FIT;
        if (textSize === NO_FIT) ref = put(v);
        break;
      case 'object':
        if (v === null) {
          kind = KIND.null;
          ref = 1;
          break;
        }
        ref = put(v);
        try {
          kind = Array.isArray(v) ? KIND.array : KIND.object;
        } catch {
          kind = KIND_UNRESOLVED;
        }
        break;
      default: kind = KIND.object; ref = put(v); break;
    }
    w[word + 2] = ref;
    w[word + 3] = kind;
    w[word + 6] = at;
    w[word + 7] = textSize;
    return textSize === NO_FIT ? at : at + textSize;
  };
  // A buffer too small for a bulk read: the bytes it needs at ptr, and NO_FIT.
  const tooSmall = (ptr, capacity, need) => {
    if (capacity >= 4) words[ptr >>> 2] = Math.min(need, NO_FIT - 1);
    return NO_FIT;
  };

  const host = {
    kind: (h) => kindOf(table[h]),
    // The kind, and for a number its value at out (8-byte aligned): one crossing, not two.
    kind_number(h, out) {
      const v = table[h];
      const k = kindOf(v);
      if (k === KIND.number) {
        views();
        doubles[out >>> 3] = Number(v);
      }
      return k;
    },
    number: (h) => Number(table[h]),
    string_units: (h) => table[h].length,
    string_utf8(h, ptr, capacity) {
      views();
      return writeText(table[h], ptr, capacity);
    },
    array_length: (h) => table[h].length >>> 0,
    array_get(h, i) {
      forgetRefused();
      return put(table[h][i]);
    },
    object_keys(h) {
      forgetRefused();
      let v = table[h];
      // A Map is read as the object of its entries (keys as strings).
      if (v instanceof Map) table[h] = v = Object.fromEntries(v);
      return put(Object.keys(v));
    },
    // One member in two crossings: the text of key i of `keys` (an object_keys array), then
    // the member's value.
    string_into(h, ptr, capacity) {
      views();
      return textInto(table[h], ptr, capacity);
    },
    key_into(keys, i, ptr, capacity) {
      views();
      return textInto(table[keys][i], ptr, capacity);
    },
    member_get(h, keys, i) {
      forgetRefused();
      return put(table[h][table[keys][i]]);
    },
    // Every own enumerable member of an object in one crossing: header (count), entries, texts.
    // Answers the bytes written, or NO_FIT with the bytes needed at ptr.
    members_into(h, ptr, capacity) {
      let v = table[h];
      if (v instanceof Map) table[h] = v = Object.fromEntries(v);
      // A buffer too small is asked for again at once, with nothing run in between: the keys
      // of the refused read serve (listing a large object's keys costs more than reading it).
      const names = h === refusedHandle && v === refusedObject ? refusedNames : Object.keys(v);
      forgetRefused();
      const n = names.length;
      const record = n > 0 && n <= FOR_IN_MEMBERS;
      const shape = record ? knownShape(names, n) : NO_SHAPE;
      // A UTF-16 unit of a key never takes more than three bytes.
      let units = 0;
      if (shape === NO_SHAPE) for (let i = 0; i < n; i++) units += names[i].length;
      const need = HEADER + n * ENTRY + 3 * units;
      views();
      if (need > capacity) {
        refusedHandle = h;
        refusedObject = v;
        refusedNames = names;
        return tooSmall(ptr, capacity, need);
      }
      const end = ptr + capacity;
      // The keys first (they fit, see need), then the values with their texts after them.
      let at = ptr + HEADER + n * ENTRY;
      const w = words;
      if (shape === NO_SHAPE) {
        const first = at;
        for (let i = 0; i < n; i++) {
          const size = textInto(names[i], at, end - at);
          const word = (ptr + HEADER + i * ENTRY) >>> 2;
          w[word + 4] = at;
          w[word + 5] = size;
          at += size;
        }
        const head = record ? shapes.get(names[0]) : undefined;
        if (record && shapeCount < MAX_SHAPES && shapeBytes + (at - first) <= MAX_SHAPE_BYTES &&
            (head === undefined || head.depth < SHAPES_PER_FIRST_KEY)) {
          shapes.set(names[0], { names, id: shapeCount, next: head, depth: head === undefined ? 1 : head.depth + 1 });
          w[(ptr >>> 2) + 1] = shapeCount | NEW_SHAPE;
          shapeCount += 1;
          shapeBytes += at - first;
        } else {
          w[(ptr >>> 2) + 1] = NO_SHAPE;
        }
      } else {
        w[(ptr >>> 2) + 1] = shape;
      }
      // A record's values through for-in, whose loads V8 makes by field index where
      // v[names[i]] is a megamorphic keyed load. for-in lists the own keys first, in
      // Object.keys order; it stops matching only when a getter changed the object (a key
      // deleted is passed over unread), and the rest is then read by name as before. A large
      // object (a map of ids) is a dictionary, whose for-in would list its keys again.
      let i = 0;
      if (n <= FOR_IN_MEMBERS) {
        for (const k in v) {
          if (i === n || k !== names[i]) break;
          at = writeEntry(v[k], ptr + HEADER + i * ENTRY, at, end);
          i += 1;
        }
      }
      for (; i < n; i++) at = writeEntry(v[names[i]], ptr + HEADER + i * ENTRY, at, end);
      w[ptr >>> 2] = n;
      return at - ptr;
    },
    // Every element of an array in one crossing, as members_into writes members (no keys).
    elements_into(h, ptr, capacity) {
      forgetRefused();
      const v = table[h];
      const n = v.length >>> 0;
      const need = HEADER + n * ENTRY;
      views();
      if (need > capacity) return tooSmall(ptr, capacity, need);
      const end = ptr + capacity;
      let at = ptr + need;
      for (let i = 0; i < n; i++) at = writeEntry(v[i], ptr + HEADER + i * ENTRY, at, end);
      words[ptr >>> 2] = n;
      return at - ptr;
    },
    // Short texts of results (codes, names, member ids) repeat as much as keys do.
    new_string(ptr, size) {
      views();
      return put(keyText(ptr, size));
    },
    new_error(ptr, size) {
      views();
      return put(new Error(text(ptr, size)));
    },
    // A whole result from its steps: each container is placed when it opens, then filled.
    build(ptr, count, numbersPtr) {
      views();
      const w = words;
      const d = doubles;
      const stack = buildStack;
      const arrays = buildArrays;
      let depth = 0;
      // At depth 0 a value is the result (the last one, were there more).
      let result;
      let container = null;
      let isArray = true;
      let key = '';
      let n = numbersPtr >>> 3;
      for (let i = ptr >>> 2, end = (ptr >>> 2) + count; i < end;) {
        const code = w[i++];
        let v;
        switch (code) {
          case BUILD.end:
            depth -= 1;
            container = stack[depth];
            isArray = arrays[depth];
            stack[depth] = undefined;
            continue;
          case BUILD.key:
          case BUILD.string: {
            const size = w[i++];
            const t = keyText(i << 2, size);
            i += (size + 3) >>> 2;
            if (code === BUILD.key) {
              key = t;
              continue;
            }
            v = t;
            break;
          }
          // A key the module numbered: its text the first time, then its number alone.
          case BUILD.newKey: {
            const number = w[i];
            const size = w[i + 1];
            key = keyText((i + 2) << 2, size);
            keyNumbers[number] = key;
            i += 2 + ((size + 3) >>> 2);
            continue;
          }
          case BUILD.knownKey:
            key = keyNumbers[w[i++]];
            continue;
          case BUILD.staticKey:
          case BUILD.staticString: {
            const t = staticText(w[i], w[i + 1]);
            i += 2;
            if (code === BUILD.staticKey) {
              key = t;
              continue;
            }
            v = t;
            break;
          }
          case BUILD.object: v = new ResultObject(); break;
          case BUILD.array: v = []; break;
          case BUILD.number: v = d[n++]; break;
          case BUILD.true: v = true; break;
          case BUILD.false: v = false; break;
          default: v = null; break;
        }
        if (depth === 0) result = v;
        else if (isArray) container.push(v);
        else if (key !== '__proto__') container[key] = v;
        else assign(container, key, v);
        if (code === BUILD.object || code === BUILD.array) {
          stack[depth] = container;
          arrays[depth] = isArray;
          depth += 1;
          container = v;
          isArray = code === BUILD.array;
        }
      }
      return put(result);
    },
  };
  const imports = { [HOST_MODULE]: host };

  const start = (inst) => {
    exports = inst.exports;
    instances += 1;
    statics = new Map();
    recentIds = new Float64Array(KEY_CACHE_SIZE).fill(-1);
    recentTexts = new Array(KEY_CACHE_SIZE).fill('');
    keyNumbers = [];
    shapes = new Map();
    shapeCount = 0;
    shapeBytes = 0;
    bytes = new Uint8Array(0);
    doubles = new Float64Array(0);
    words = new Uint32Array(0);
    spare = null;
    exports.__pv_start();
    resultArea = exports.__pv_result_area();
    broken = false;
  };

  // After a failure the next call needs a new instance. One is made in the background at once;
  // a call that comes before it is ready makes its own synchronously (which Chromium refuses
  // for modules over 8 MB on the main thread, WebKit never).
  const discard = () => {
    broken = true;
    WebAssembly.instantiate(module, imports).then(
      (inst) => { if (broken && spare === null) spare = inst; },
      () => {},
    );
  };

  const ready = () => {
    if (module === null) throw new Error(`${name} is not loaded: await its init() first`);
    if (broken) start(spare ?? new WebAssembly.Instance(module, imports));
    return exports;
  };

  // One call of an export: the argument in, the result or the error out, the table emptied.
  const refuseNested = (operation) => {
    if (busy) throw new Error(`${name}.${operation} called while another call of ${name} runs`);
  };
  const run = (fn, argument) => {
    busy = true;
    let finished = false;
    try {
      fn(resultArea, put(argument));
      views();
      const at = resultArea >>> 2;
      const valueRef = words[at];
      const errorRef = words[at + 1];
      const failed = words[at + 2];
      const value = table[valueRef];
      const error = table[errorRef];
      finished = true;
      if (failed !== 0) throw error;
      return value;
    } finally {
      for (let i = FIXED; i < top; i++) table[i] = undefined;
      top = FIXED;
      forgetRefused();
      busy = false;
      if (!finished) discard();
    }
  };

  return {
    init(source) {
      if (loading === null) {
        loading = (async () => {
          const compiled = await compileFrom(source, defaultUrl);
          start(await WebAssembly.instantiate(compiled, imports));
          module = compiled;
        })();
        loading.catch(() => { loading = null; });
      }
      return loading;
    },

    call(operation, argument) {
      refuseNested(operation);
      return run(ready()[operation], argument);
    },

    // The operation as a function that finds its export once per instance (a lookup by name
    // on the exports costs about as much as a small operation's crossings).
    operation(operation) {
      let fn = null;
      let made = -1;
      return (argument) => {
        refuseNested(operation);
        const ex = ready();
        if (made !== instances) {
          fn = ex[operation];
          made = instances;
        }
        return run(fn, argument);
      };
    },
  };
}
