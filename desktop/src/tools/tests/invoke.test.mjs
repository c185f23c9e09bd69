// End-to-end runs of named commands through plovencade-invoke: the real
// dispatcher, state, permission check and hooks, without a window.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { spawnSync } from 'node:child_process';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';

const invoke = process.env.PV_INVOKE;
if (!invoke) throw new Error('PV_INVOKE must name the plovencade-invoke binary');

// A fresh home with a Documents folder, and nothing else.
function freshHome() {
  const root = fs.mkdtempSync(path.join(os.tmpdir(), 'pv-invoke-'));
  const home = path.join(root, 'home');
  fs.mkdirSync(path.join(home, '.config'), { recursive: true });
  fs.mkdirSync(path.join(home, 'Documents'));
  fs.writeFileSync(path.join(home, '.config', 'user-dirs.dirs'), 'XDG_DOCUMENTS_DIR="$HOME/Documents"\n');
  return home;
}

// Runs the requests (objects or raw lines) and returns the answers by id, in output order.
// `invokeArgs` go before the program's own arguments; `terminated: false` leaves the last line
// without its line feed.
function run(requests, { home = freshHome(), args = [], invokeArgs = [], terminated = true } = {}) {
  const input =
    requests.map((r) => (typeof r === 'string' ? r : JSON.stringify(r))).join('\n') + (terminated ? '\n' : '');
  const env = { ...process.env, HOME: home };
  delete env.XDG_CONFIG_HOME;
  delete env.XDG_DATA_HOME;
  const argv = [...invokeArgs, ...(args.length ? ['--', ...args] : [])];
  const result = spawnSync(invoke, argv, { input, env, encoding: 'utf8' });
  const lines = result.stdout.split('\n').filter(Boolean);
  const answers = lines.map((line) => JSON.parse(line));
  const byId = new Map(answers.filter((a) => 'id' in a).map((a) => [JSON.stringify(a.id), a]));
  return { status: result.status, lines, answers, byId, home, stderr: result.stderr };
}

const answer = (r, id) => r.byId.get(JSON.stringify(id));

test('names match exactly and arguments are refused with their texts', () => {
  const home = freshHome();
  const doc = path.join(home, 'Documents', 'p.pvd');
  const r = run(
    [
      { id: 1, command: 'Save_project_atomic', args: {} },
      { id: 2, command: 'save_project_atomic ', args: {} },
      { id: 3, command: 'save_project', args: {} },
      { id: 4, command: 'save_project_atomic', args: {} },
      { id: 5, command: 'save_project_atomic', args: { path: 5 } },
      { id: 6, command: 'save_project_atomic', args: { path: doc, contents: 'x', extra: [1, 2] } },
      { id: 7, command: 'backup_project_file', args: { path: doc, copies: -1 } },
      { id: 8, command: 'backup_project_file', args: { path: doc, copies: 4294967296 } },
      `{"id":9,"command":"backup_project_file","args":{"path":${JSON.stringify(doc)},"copies":3.0}}`,
      { id: 10, command: 'save_project_atomic', bytes: 'AAEC' },
      { id: 11, command: 'get_system_info', bytes: 'AAEC' },
      { id: 12, command: 'automation_launch_status', bytes: 'AAEC' },
      { id: 13, command: 'automation_host_ready', args: { registrationId: 'r', session: 'x' } },
      { id: 14, command: 'save_detail_source', args: { rootPath: home, relativePath: 'a.dxf', expectedDxf: 7 } },
    ],
    { home },
  );
  assert.equal(r.status, 0);
  const err = (id) => answer(r, id).error;
  assert.equal(err(1), 'Command Save_project_atomic not found');
  assert.equal(err(2), 'Command save_project_atomic  not found');
  assert.equal(err(3), 'Command save_project not found');
  assert.equal(err(4), 'invalid args `path` for command `save_project_atomic`: command save_project_atomic missing required key path');
  assert.equal(err(5), 'invalid args `path` for command `save_project_atomic`: invalid type: integer `5`, expected a string');
  assert.deepEqual(answer(r, 6), { id: 6, ok: null });
  assert.equal(err(7), 'invalid args `copies` for command `backup_project_file`: invalid value: integer `-1`, expected u32');
  assert.equal(err(8), 'invalid args `copies` for command `backup_project_file`: invalid value: integer `4294967296`, expected u32');
  assert.equal(err(9), 'invalid args `copies` for command `backup_project_file`: invalid type: floating point `3.0`, expected u32');
  assert.equal(err(10), 'invalid args `path` for command `save_project_atomic`: command save_project_atomic expected a value for key path but the IPC call used a bytes payload');
  assert.equal(typeof answer(r, 11).ok.cpuLogicalCores, 'number');
  assert.equal(answer(r, 12).ok, false);
  assert.match(err(13), /^invalid args `session` for command `automation_host_ready`: invalid type: string "x", expected struct Session/);
  assert.match(err(14), /^invalid args `expectedDxf` for command `save_detail_source`: invalid type: integer `7`, expected a string/);
});

test('u64 limits pass extraction; one more is a floating-point value', () => {
  const base = { rootPath: '/nowhere', relativePath: 'a.dxf', contents: '', expectedManifest: '', manifest: '', maxManifestBytes: 1 };
  const r = run([
    `{"id":1,"command":"save_detail_source","args":${JSON.stringify(base).slice(0, -1)},"maxFileBytes":18446744073709551615}}`,
    `{"id":2,"command":"save_detail_source","args":${JSON.stringify(base).slice(0, -1)},"maxFileBytes":18446744073709551616}}`,
  ]);
  assert.doesNotMatch(answer(r, 1).error ?? '', /^invalid args/);
  assert.match(answer(r, 2).error, /^invalid args `maxFileBytes` for command `save_detail_source`: invalid type: floating point `.*`, expected u64$/);
});

test('project save, backup and pruning end to end', () => {
  const home = freshHome();
  const doc = path.join(home, 'Documents', 'house.pvd');
  const r = run(
    [
      { id: 'save', command: 'save_project_atomic', args: { path: doc, contents: '{"v":1}' } },
      { id: 'outside', command: 'save_project_atomic', args: { path: path.join(home, 'x.pvd'), contents: '' } },
      { id: 'ext', command: 'save_project_atomic', args: { path: path.join(home, 'Documents', 'x.txt'), contents: '' } },
      { id: 'nul', command: 'save_project_atomic', args: { path: path.join(home, 'Documents', 'a\u0000b.pvd'), contents: '' } },
      { id: 'resave', command: 'save_project_atomic', args: { path: doc, contents: '{"v":2}' } },
      { id: 'prune', command: 'prune_autosaves', args: { retentionDays: 7, keepFolders: [] } },
    ],
    { home },
  );
  assert.deepEqual(answer(r, 'save'), { id: 'save', ok: null });
  assert.match(answer(r, 'outside').error, /outside the allowed/);
  assert.ok(answer(r, 'ext').error);
  assert.equal(answer(r, 'nul').error, 'save directory is not accessible: Invalid argument (os error 22)');
  assert.equal(fs.readFileSync(doc, 'utf8'), '{"v":2}');
  assert.deepEqual(Object.keys(answer(r, 'prune').ok), ['filesRemoved', 'bytesRemoved', 'foldersRemoved', 'failures']);
  assert.deepEqual(fs.readdirSync(path.join(home, 'Documents')), ['house.pvd'], 'no temporary file is left');

  const b = run([{ id: 1, command: 'backup_project_file', args: { path: doc, copies: 2 } }], { home });
  assert.ok(answer(b, 1).ok, JSON.stringify(b.answers));
  assert.ok(fs.existsSync(path.join(home, 'Documents', 'house (Backup 1).pvd')));
});

test('the command-line project file is handed out once', () => {
  const home = freshHome();
  const project = path.join(home, 'Documents', 'house.PVD');
  fs.writeFileSync(project, '');
  const r = run(
    [
      { id: 1, command: 'get_cli_file_arg' },
      { id: 2, command: 'get_cli_file_arg' },
    ],
    { home, args: [path.join(home, 'missing.pvd'), path.join(home, 'Documents'), project] },
  );
  assert.deepEqual(answer(r, 1), { id: 1, ok: project });
  assert.deepEqual(answer(r, 2), { id: 2, ok: null });
  assert.ok(!fs.existsSync(path.join(home, '.local/share/com.plovencade.desktop/linked-detail-folders.json')),
    'start-up never writes the kept-folder list');

  const none = run([{ id: 1, command: 'get_cli_file_arg' }], { args: ['/tmp/notes.txt'] });
  assert.deepEqual(answer(none, 1), { id: 1, ok: null });
});

test('system information matches this machine', () => {
  const r = run([{ id: 1, command: 'get_system_info', args: {} }]);
  const info = answer(r, 1).ok;
  assert.deepEqual(Object.keys(info), [
    'cpuBrand', 'cpuPhysicalCores', 'cpuLogicalCores', 'totalMemoryBytes', 'osName', 'osLongVersion',
    'osCaption', 'osBuild', 'kernelVersion', 'gpus', 'systemManufacturer', 'systemModel', 'biosVendor',
    'biosVersion',
  ]);
  const online = spawnSync('getconf', ['_NPROCESSORS_ONLN'], { encoding: 'utf8' }).stdout.trim();
  assert.equal(info.cpuLogicalCores, Number(online));
  const memTotal = /MemTotal:\s+(\d+) kB/.exec(fs.readFileSync('/proc/meminfo', 'utf8'))[1];
  assert.equal(info.totalMemoryBytes, Number(memTotal) * 1024);
});

test('platform commands follow the calling window', () => {
  const home = freshHome();
  const sub = path.join(home, 'Documents', 'sub');
  fs.mkdirSync(sub);
  const r = run(
    [
      { id: 1, command: 'plugin:fs|exists', args: { path: sub }, window: 'calc-7' },
      { id: 2, command: 'plugin:fs|stat', args: { path: sub }, window: 'calc-7' },
      { id: 3, command: 'plugin:fs|stat', args: { path: sub }, window: 'main' },
      { id: 4, command: 'plugin:fs|exists', args: { path: sub }, window: 'report' },
      { id: 5, command: 'get_cli_file_arg', window: 'report' },
      { id: 6, command: 'plugin:fs|exists', args: { path: path.join(home, 'Documents') }, window: 'main' },
      { id: 7, command: 'plugin:fs|exists', args: { path: path.join(sub, '..', '..', '.bashrc') }, window: 'main' },
    ],
    { home },
  );
  assert.equal(answer(r, 1).ok, true);
  assert.equal(answer(r, 2).error, 'plugin:fs|stat not allowed on window "calc-7"');
  assert.equal(answer(r, 3).ok.isDirectory, true);
  assert.equal(answer(r, 4).error, 'plugin:fs|exists not allowed on window "report"');
  assert.match(answer(r, 6).error, /^forbidden path/, 'Documents itself is not below $DOCUMENT/**');
  assert.match(answer(r, 7).error, /^forbidden path/, '".." never leads out of a scope');
  assert.ok('ok' in answer(r, 5), 'but the program\'s own commands stay open to it');
});

test('malformed lines are answered with a null id and exit code 2', () => {
  const r = run(['not json', '[1]', '{"id":1}', '{"id":2,"command":"get_cli_file_arg"}']);
  assert.equal(r.status, 2);
  const nulls = r.answers.filter((a) => a.id === null);
  assert.equal(nulls.length, 3);
  for (const a of nulls) assert.equal(typeof a.error, 'string');
  assert.deepEqual(answer(r, 2), { id: 2, ok: null });
});

test('a line longer than the bound is refused as it streams and the lines around it still run', () => {
  const call = (id) => JSON.stringify({ id, command: 'get_cli_file_arg', args: {} });
  const long = `{"id":9,"command":"get_cli_file_arg","args":{"x":"${'y'.repeat(200)}"}}`;
  const refusal = { id: null, error: 'a request line may be at most 64 bytes' };
  const cases = [
    { name: 'a long line between two', lines: [call(1), long, call(2)], terminated: true, ids: [1, 2] },
    { name: 'an unterminated last line is still a request', lines: [long, call(3)], terminated: false, ids: [3] },
    { name: 'a long unterminated last line', lines: [call(4), long], terminated: false, ids: [4] },
  ];
  for (const c of cases) {
    const r = run(c.lines, { invokeArgs: ['--max-request-bytes', '64'], terminated: c.terminated });
    assert.equal(r.status, 2, `${c.name}: ${r.stderr}`);
    assert.deepEqual(r.answers.filter((a) => a.id === null), [refusal], c.name);
    for (const id of c.ids) assert.deepEqual(answer(r, id), { id, ok: null }, c.name);
    assert.equal(answer(r, 9), undefined, c.name);
  }
  const bad = spawnSync(invoke, ['--max-request-bytes', '0'], { input: '', encoding: 'utf8' });
  assert.equal(bad.status, 2);
  assert.match(bad.stderr, /usage/);
});

test('a line nested deeper than the limit is refused and the next line still runs', () => {
  const deep = `{"id":1,"command":"get_cli_file_arg","args":{"x":${'['.repeat(200000)}${']'.repeat(200000)}}}`;
  const limit = `{"id":2,"command":"get_cli_file_arg","args":{"x":${'['.repeat(510)}${']'.repeat(510)}}}`;
  const r = run([deep, limit, { id: 3, command: 'get_cli_file_arg', args: {} }]);
  assert.equal(r.status, 2, r.stderr);
  assert.deepEqual(r.answers[0], {
    id: null,
    error: 'a request line may nest arrays and objects at most 512 deep',
  });
  assert.ok(answer(r, 2), 'a line within the limit is answered');
  assert.deepEqual(answer(r, 3), { id: 3, ok: null });
});
