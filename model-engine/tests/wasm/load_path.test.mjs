// The load-path operations through the module: the edge cases as a table, graph contents
// that never fail a call, and conversion failures as plain strings.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { OPERATIONS, loadModelEngine, thrown } from './model_engine.mjs';

const m = await loadModelEngine();

// A graph from its order and forward edges; the reverse map mirrors them unless given.
function graph(nodeOrder, adjacency, reverseAdjacency) {
  if (reverseAdjacency === undefined) {
    reverseAdjacency = {};
    for (const [from, list] of Object.entries(adjacency)) {
      for (const to of list) (reverseAdjacency[to] ??= []).push(from);
    }
  }
  return { nodeOrder, adjacency, reverseAdjacency };
}

const circular = (cycle, description) => ({ isUnsound: true, reason: 'circular_dependency', cycle, description });
const ungrounded = (label) => ({
  isUnsound: true,
  reason: 'no_path_to_ground',
  description: `${label} has no load path to a foundation or boundary condition`,
});

const empty = graph([], {});
const chain = graph(['C', 'B', 'A'], { A: ['B'], B: ['C'] });
const pair = graph(['A', 'B'], { A: ['B'], B: ['A'] });
const fed = graph(['A', 'B', 'C', 'D'], { A: ['B'], B: ['A', 'C'], C: ['D'] });
const self = graph(['S', 'T'], { S: ['S', 'T'] });
const long = graph(['abcdefghijkl', 'mnopqrstuvwx'], { abcdefghijkl: ['mnopqrstuvwx'], mnopqrstuvwx: ['abcdefghijkl'] });

const cases = [
  ['empty graph sorts to nothing', 'engine_topological_sort', empty, { sorted: [], cycles: [] }],
  ['empty graph: nothing downstream', 'engine_collect_downstream', { graph: empty, memberId: 'X' }, []],
  ['empty graph: the path is the member', 'engine_get_member_load_path', { graph: empty, memberId: 'X' }, ['X']],
  ['empty graph: changed ids in their order', 'engine_propagate_stale', { graph: empty, changed: ['b', 'a'] }, ['b', 'a']],
  ['empty graph: nothing unsound', 'engine_detect_unsound_members', { graph: empty, terminals: [], tags: {} }, []],
  ['chain sorted from its only source', 'engine_topological_sort', chain, { sorted: ['A', 'B', 'C'], cycles: [] }],
  ['two-member cycle', 'engine_topological_sort', pair, { sorted: [], cycles: [['A', 'B']] }],
  ['two-member cycle reported for both', 'engine_detect_unsound_members', { graph: pair, terminals: [], tags: {} }, [
    ['A', circular(['A', 'B'], 'Circular load path: A → B → A')],
    ['B', circular(['A', 'B'], 'Circular load path: A → B → A')],
  ]],
  ['self-edge is a one-member cycle', 'engine_topological_sort', self, { sorted: [], cycles: [['S']] }],
  ['member fed by a cycle is no cycle entry', 'engine_topological_sort', fed, { sorted: [], cycles: [['A', 'B']] }],
  ['load path order puts the fed member after the cycle', 'engine_get_member_load_path', { graph: fed, memberId: 'D' },
    ['A', 'B', 'C', 'D']],
  ['no adjacency entry: nothing downstream', 'engine_collect_downstream', { graph: chain, memberId: 'C' }, []],
  ['downstream around a cycle comes back', 'engine_collect_downstream', { graph: pair, memberId: 'A' }, ['B', 'A']],
  ['the load path holds the member', 'engine_get_member_load_path', { graph: chain, memberId: 'B' }, ['A', 'B', 'C']],
  ['the load path of an unknown member', 'engine_get_member_load_path', { graph: chain, memberId: 'Q' }, ['Q']],
  ['stale downstream in sorted order', 'engine_propagate_stale', { graph: chain, changed: ['A'] }, ['A', 'B', 'C']],
  ['an id absent from the graph goes last', 'engine_propagate_stale', { graph: chain, changed: ['zz', 'B'] },
    ['B', 'C', 'zz']],
  ['stale through a cycle, in marking order', 'engine_propagate_stale', { graph: fed, changed: ['B'] },
    ['B', 'A', 'C', 'D']],
  ['a terminal without a path is not reported', 'engine_detect_unsound_members',
    { graph: graph(['F', 'W'], { W: ['F'] }), terminals: ['F'], tags: {} }, []],
  ['an ungrounded member by its tag', 'engine_detect_unsound_members',
    { graph: graph(['F', 'W', 'X'], { W: ['F'] }), terminals: ['F'], tags: { X: 'Post 3' } }, [['X', ungrounded('Post 3')]]],
  ['a cycle member also ungrounded is reported once', 'engine_detect_unsound_members',
    { graph: fed, terminals: ['F'], tags: {} }, [
      ['A', circular(['A', 'B'], 'Circular load path: A → B → A')],
      ['B', circular(['A', 'B'], 'Circular load path: A → B → A')],
      ['C', ungrounded('C')],
      ['D', ungrounded('D')],
    ]],
  ['12-character ids shown by 8 characters', 'engine_detect_unsound_members', { graph: long, terminals: [], tags: {} }, [
    ['abcdefghijkl', circular(['abcdefgh', 'mnopqrst'], 'Circular load path: abcdefgh → mnopqrst → abcdefgh')],
    ['mnopqrstuvwx', circular(['abcdefgh', 'mnopqrst'], 'Circular load path: abcdefgh → mnopqrst → abcdefgh')],
  ]],
  ['8 characters, not UTF-16 units or bytes', 'engine_detect_unsound_members',
    { graph: graph(['🏠é🏠é🏠é🏠éX'], {}), terminals: [], tags: {} }, [['🏠é🏠é🏠é🏠éX', ungrounded('🏠é🏠é🏠é🏠é')]]],
  ['unknown keys are ignored', 'engine_topological_sort', { ...chain, extra: { anything: [1] } },
    { sorted: ['A', 'B', 'C'], cycles: [] }],
  ['a Map graph reads as its entries', 'engine_collect_downstream',
    { graph: { nodeOrder: ['A'], adjacency: new Map([['A', ['B']]]), reverseAdjacency: new Map() }, memberId: 'A' },
    ['B']],
];

test('load-path edge cases', () => {
  for (const [name, op, input, expected] of cases) {
    assert.deepStrictEqual(m[op](input), expected, name);
  }
});

test('graph contents never fail a call', () => {
  const odd = [
    graph(['A'], { A: ['X', 'X'], X: ['Y'] }, {}),              // ids outside nodeOrder, no reverse map
    graph(['A', 'A', 'B'], { A: ['B', 'B'] }, { B: ['A'] }),    // repeats, maps that disagree
    graph(['A'], { A: ['A'] }, { A: ['A', 'A', 'Q'] }),         // self-edge, stray reverse entries
    graph([], { A: ['B'] }, { C: ['D'] }),                      // ids only in the maps
  ];
  for (const g of odd) {
    const sort = m.engine_topological_sort(g);
    assert.ok(Array.isArray(sort.sorted) && Array.isArray(sort.cycles));
    for (const id of ['A', 'B', 'Z']) {
      assert.ok(Array.isArray(m.engine_collect_downstream({ graph: g, memberId: id })));
      assert.ok(m.engine_get_member_load_path({ graph: g, memberId: id }).includes(id));
    }
    assert.ok(m.engine_propagate_stale({ graph: g, changed: ['A', 'Z'] }).includes('Z'));
    assert.ok(Array.isArray(m.engine_detect_unsound_members({ graph: g, terminals: ['B'], tags: { A: 'a' } })));
  }
  assert.deepEqual(m.engine_topological_sort(odd[0]), { sorted: ['A', 'X', 'Y'], cycles: [] });
});

test('conversion failures throw plain strings with the converter message', () => {
  const g = graph([], {});
  const failures = [
    ['engine_topological_sort', 5, 'invalid type: integer `5`, expected struct LoadPathGraph'],
    ['engine_topological_sort', 'g', 'invalid type: string "g", expected struct LoadPathGraph'],
    ['engine_topological_sort', null, 'invalid type: null, expected struct LoadPathGraph'],
    ['engine_topological_sort', undefined, 'invalid type: unit value, expected struct LoadPathGraph'],
    ['engine_topological_sort', { nodeOrder: [], adjacency: {} }, 'missing field `reverseAdjacency`'],
    ['engine_topological_sort', { nodeOrder: [], adjacency: {}, reverseAdjacency: undefined }, 'missing field `reverseAdjacency`'],
    ['engine_topological_sort', { nodeOrder: [1.5], adjacency: {}, reverseAdjacency: {} },
      'invalid type: floating point `1.5`, expected a string'],
    ['engine_topological_sort', { nodeOrder: [], adjacency: [], reverseAdjacency: {} },
      'invalid type: sequence, expected a map'],
    ['engine_collect_downstream', { graph: g }, 'missing field `memberId`'],
    ['engine_collect_downstream', { graph: g, memberId: 7 }, 'invalid type: integer `7`, expected a string'],
    ['engine_get_member_load_path', { memberId: 'A' }, 'missing field `graph`'],
    ['engine_propagate_stale', { graph: g, changed: 'A' }, 'invalid type: string "A", expected a sequence'],
    ['engine_detect_unsound_members', { graph: g, terminals: [] }, 'missing field `tags`'],
    ['engine_detect_unsound_members', { graph: g, terminals: [], tags: { A: null } },
      'invalid type: null, expected a string'],
  ];
  for (const [op, input, message] of failures) {
    const e = thrown(() => m[op](input));
    assert.equal(typeof e, 'string', `${op}: ${e}`);
    assert.equal(e, message, op);
  }
});

// A sparse array's length reserves nothing up front: the first hole is the answer, and the
// module keeps answering afterwards.
test('a list of the largest length with nothing stored is a conversion failure, not a trap', () => {
  const holes = () => {
    const a = [];
    a.length = 4294967295;
    return a;
  };
  const g = graph([], {});
  const cases = [
    ['engine_topological_sort', { ...g, nodeOrder: holes() }, 'invalid type: unit value, expected a string'],
    ['engine_propagate_stale', { graph: g, changed: holes() }, 'invalid type: unit value, expected a string'],
    ['engine_cascade_frs_vertices',
      { beam: { x1: 0, y1: 0, x2: 1, y2: 0 }, originalBeam: { x1: 0, y1: 0, x2: 1, y2: 0 }, beamId: 'b', frsList: holes() },
      'invalid type: unit value, expected struct CascadeFrs'],
  ];
  for (const [op, input, message] of cases) {
    const e = thrown(() => m[op](input));
    assert.equal(e, message, op);
  }
  assert.deepEqual(m.engine_topological_sort(graph(['A'], {})), { sorted: ['A'], cycles: [] });
});

test('every operation refuses a non-object and an empty object with the required openings', () => {
  for (const op of OPERATIONS.filter((name) => typeof m[name] === 'function')) {
    for (const bad of [5, 'text', true, null]) {
      const e = thrown(() => m[op](bad));
      assert.equal(typeof e, 'string', op);
      assert.ok(e.startsWith('invalid type: '), `${op}(${bad}): ${e}`);
    }
    const e = thrown(() => m[op]({}));
    assert.equal(typeof e, 'string', op);
    assert.ok(e.startsWith('missing field '), `${op}({}): ${e}`);
  }
});

test('a ring of 100,000 members runs within the module stack', () => {
  const n = 100000;
  const ids = Array.from({ length: n }, (_, i) => `m${i}`);
  const adjacency = {};
  const reverseAdjacency = {};
  ids.forEach((id, i) => {
    adjacency[id] = [ids[(i + 1) % n]];
    reverseAdjacency[ids[(i + 1) % n]] = [id];
  });
  const ring = { nodeOrder: ids, adjacency, reverseAdjacency };
  const sort = m.engine_topological_sort(ring);
  assert.equal(sort.sorted.length, 0);
  assert.equal(sort.cycles.length, 1);
  assert.deepEqual(sort.cycles[0].slice(0, 3), ['m0', 'm1', 'm2']);
  assert.equal(sort.cycles[0].length, n);
  const path = m.engine_get_member_load_path({ graph: ring, memberId: 'm5' });
  assert.equal(path.length, n);
  const stale = m.engine_propagate_stale({ graph: ring, changed: ['m7'] });
  assert.equal(stale.length, n);
  assert.deepEqual(stale.slice(0, 2), ['m7', 'm8']);
});
