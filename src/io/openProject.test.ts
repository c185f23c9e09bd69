import { afterEach, describe, expect, it, vi } from 'vitest';
import { dropTarget, fileName, isProjectPath, readProject } from './openProject';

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
  it('keeps the text as read, or the native sentence', async () => {
    const invoke = vi.fn(async (_name: string, args?: Record<string, unknown>) => {
      if (args?.path === '/d/house.pvd') return '{"beams":[1]}\n';
      throw 'forbidden path: /d/other.pvd';
    });
    vi.stubGlobal('window', { __PLOVENCADE__: { invoke, Channel: class {} } });
    expect(await readProject('/d/house.pvd')).toEqual({ ok: true, project: { path: '/d/house.pvd', text: '{"beams":[1]}\n' } });
    expect(await readProject('/d/other.pvd')).toEqual({ ok: false, message: 'forbidden path: /d/other.pvd' });
    expect(invoke).toHaveBeenCalledWith('plugin:fs|read_text_file', { path: '/d/house.pvd' });
  });
});
