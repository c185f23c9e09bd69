import { afterEach, describe, expect, it, vi } from 'vitest';
import { cliProblemFailure, dropTarget, fileName, folderOf, isProjectPath, readProject } from './openProject';

afterEach(() => vi.unstubAllGlobals());

describe('project file names', () => {
  it('follows the native extension rule', () => {
    const cases: [string, boolean][] = [
      ['/h/a.pvd', true],
      ['/h/a.PVD', true],
      ['/h/x.tar.pvd', true],
      ['/h/.b.pvd', true],
      ['/h/a.pvdx', false],
      ['/h/a.pv', false],
      ['/h/a.pvd.', false],
      ['/h/.pvd', false],
      ['/h/notes.txt', false],
      ['/h/old.pvd/', true],
      ['', false],
    ];
    for (const [path, project] of cases) expect(isProjectPath(path), path).toBe(project);
  });

  it('names a file by its last component', () => {
    expect(fileName('/home/u/Documents/house.pvd')).toBe('house.pvd');
    expect(fileName('house.pvd')).toBe('house.pvd');
    expect(fileName('/home/u/folder/')).toBe('folder');
  });
});

describe('what a drop opens', () => {
  it('takes the first project among the dropped files, else names the first file', () => {
    const cases: { paths: string[]; target: ReturnType<typeof dropTarget> }[] = [
      { paths: ['/d/house.pvd'], target: { kind: 'project', path: '/d/house.pvd' } },
      { paths: ['/d/notes.txt', '/d/b.PVD', '/d/c.pvd'], target: { kind: 'project', path: '/d/b.PVD' } },
      { paths: ['/d/notes.txt', '/d/plan.pdf'], target: { kind: 'notProject', name: 'notes.txt' } },
      { paths: [], target: { kind: 'notProject', name: '' } },
    ];
    for (const c of cases) expect(dropTarget(c.paths), c.paths.join(',')).toEqual(c.target);
  });
});

describe('reading a project', () => {
  const stubRead = (answer: (path: string) => string) => {
    const invoke = vi.fn(async (_name: string, args?: Record<string, unknown>) => answer(String(args?.path)));
    vi.stubGlobal('window', { __PLOVENCADE__: { invoke, Channel: class {} } });
    return invoke;
  };

  it('keeps the text exactly as read', async () => {
    const text = '\uFEFF{"name":"Caf\u00e9",\r\n"beams":[1]}\r\n';
    const invoke = stubRead(() => text);
    expect(await readProject('/d/house.pvd')).toEqual({ ok: true, project: { path: '/d/house.pvd', text } });
    expect(invoke).toHaveBeenCalledWith('plugin:fs|read_text_file', { path: '/d/house.pvd' });
  });

  it('turns the native refusal into one sentence naming the file', async () => {
    const path = '/d/house.pvd';
    const cases: { reason: string; title: string; detail: string }[] = [
      { reason: `failed to read ${path}: stream did not contain valid UTF-8`, title: 'house.pvd is not a Plovencade project: it is not UTF-8 text.', detail: '' },
      { reason: `failed to read ${path}: not a regular file`, title: 'house.pvd is not a Plovencade project.', detail: '' },
      { reason: `failed to read ${path}: No such file or directory`, title: 'house.pvd could not be opened: it does not exist.', detail: '' },
      { reason: 'house.pvd is larger than 64 MiB; Plovencade cannot open it.', title: 'house.pvd is larger than 64 MiB; Plovencade cannot open it.', detail: '' },
      { reason: `failed to read ${path}: house.pvd is larger than 64 MiB; Plovencade cannot open it.`, title: 'house.pvd is larger than 64 MiB; Plovencade cannot open it.', detail: '' },
      { reason: `failed to read ${path}: Permission denied`, title: 'house.pvd could not be opened.', detail: `failed to read ${path}: Permission denied` },
      { reason: `forbidden path: ${path}`, title: 'house.pvd could not be opened.', detail: `forbidden path: ${path}` },
      // Another file's fixed text is no answer about this one.
      { reason: 'failed to read /d/other.pvd: not a regular file/x', title: 'house.pvd could not be opened.', detail: 'failed to read /d/other.pvd: not a regular file/x' },
    ];
    for (const c of cases) {
      stubRead(() => {
        throw c.reason;
      });
      expect(await readProject(path), c.reason).toEqual({ ok: false, failure: { title: c.title, detail: c.detail } });
    }
  });

  it('opens only a JSON object as a project', async () => {
    const cases: [string, boolean][] = [
      ['{}', true],
      ['{}\n', true],
      ['\uFEFF{"a":1}', true],
      ['  {"a":[1,2]}  ', true],
      ['', false],
      [' \n', false],
      ['\uFEFF', false],
      ['[]', false],
      ['null', false],
      ['42', false],
      ['"text"', false],
      ['{"a":', false],
      ['not a project\n', false],
      ['{}{}', false],
    ];
    for (const [text, project] of cases) {
      stubRead(() => text);
      const read = await readProject('/d/x.pvd');
      expect(read.ok, JSON.stringify(text)).toBe(project);
      if (!read.ok) expect(read.failure).toEqual({ title: 'x.pvd is not a Plovencade project.', detail: '' });
    }
  });
});

describe('the command-line project', () => {
  it('says why each named file was not taken', () => {
    const cases: { problem: Record<string, unknown>; title: string | null; detail?: string }[] = [
      { problem: { path: '/d/house.pvd', reason: 'missing', detail: '' }, title: 'house.pvd could not be opened: it does not exist.' },
      { problem: { path: '/d/gone.pvd', reason: 'brokenLink' }, title: 'gone.pvd could not be opened: it is a link to a file that does not exist.' },
      { problem: { path: '/d/plans', reason: 'folder' }, title: 'plans is a folder, not a Plovencade project.' },
      { problem: { path: '/d/plans/', reason: 'folder' }, title: 'plans is a folder, not a Plovencade project.' },
      { problem: { path: '/dev/null', reason: 'device' }, title: 'null is a device, not a Plovencade project.' },
      { problem: { path: '/d/f.pvd', reason: 'pipe' }, title: 'f.pvd is a named pipe, not a Plovencade project.' },
      { problem: { path: '/d/notes.txt', reason: 'notProject', detail: '' }, title: 'notes.txt is not a Plovencade project.' },
      { problem: { path: '/d/x.pvd', reason: 'forbidden' }, title: 'x.pvd could not be opened: Plovencade is not allowed to read it.' },
      { problem: { path: '/d/c.pvd', reason: 'another' }, title: 'c.pvd was not opened: Plovencade opens one project at a time.' },
      { problem: { path: '/d/x.pvd', reason: 'unreadable', detail: 'Input/output error' }, title: 'x.pvd could not be opened.', detail: 'Input/output error' },
      { problem: { path: '', reason: 'missing' }, title: null },
      { problem: { reason: 'missing' }, title: null },
    ];
    for (const c of cases) {
      const expected = c.title === null ? null : { title: c.title, detail: c.detail ?? '' };
      expect(cliProblemFailure(c.problem), JSON.stringify(c.problem)).toEqual(expected);
    }
  });

  it('asks for the path and the problems once per run, and says every problem in order', async () => {
    const missing = { path: '/d/a.pvd', reason: 'missing', detail: '' };
    const folder = { path: '/d/plans', reason: 'folder', detail: '' };
    const odd = { path: '/d/x.pvd', reason: 'unreadable', detail: 'Input/output error' };
    const both = 'a.pvd could not be opened: it does not exist. plans is a folder, not a Plovencade project.';
    const table: Record<string, unknown>[] = [
      { get_cli_file_arg: '/d/house.pvd', get_cli_file_problem: null, expected: { kind: 'path', path: '/d/house.pvd' } },
      {
        get_cli_file_arg: '/d/house.pvd',
        get_cli_file_problem: [missing, folder],
        expected: { kind: 'path', path: '/d/house.pvd', failure: { title: both, detail: '' } },
      },
      {
        get_cli_file_arg: null,
        get_cli_file_problem: [missing],
        expected: { kind: 'problem', failure: { title: 'a.pvd could not be opened: it does not exist.', detail: '' } },
      },
      {
        get_cli_file_arg: null,
        get_cli_file_problem: [odd, folder, 'junk', null],
        expected: {
          kind: 'problem',
          failure: { title: 'x.pvd could not be opened. plans is a folder, not a Plovencade project.', detail: 'Input/output error' },
        },
      },
      { get_cli_file_arg: null, get_cli_file_problem: null, expected: { kind: 'none' } },
    ];
    for (const c of table) {
      vi.resetModules();
      const invoke = vi.fn(async (name: string) => c[name]);
      vi.stubGlobal('window', { __PLOVENCADE__: { invoke, Channel: class {} } });
      const { cliProject } = await import('./openProject');
      expect(await cliProject()).toEqual(c.expected);
      expect(await cliProject()).toEqual(c.expected);
      expect(invoke.mock.calls.map((call) => call[0])).toEqual(['get_cli_file_arg', 'get_cli_file_problem']);
    }
  });

  it('is none without the bridge', async () => {
    vi.resetModules();
    vi.stubGlobal('window', {});
    const { cliProject } = await import('./openProject');
    expect(await cliProject()).toEqual({ kind: 'none' });
  });
});

describe('folders', () => {
  it('names the folder that holds a file', () => {
    expect(folderOf('/home/u/Documents/house.pvd')).toBe('/home/u/Documents');
    expect(folderOf('/house.pvd')).toBe('/');
    expect(folderOf('house.pvd')).toBeNull();
  });
});
