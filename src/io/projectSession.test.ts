import { describe, expect, it } from 'vitest';
import type { CliProject, OpenOutcome } from './openProject';
import type { Outcome } from './projectFileIO';
import { canOpen, canSave, NEW_PROJECT, ProjectSession, statusLine, type SaveReport, type SessionIO } from './projectSession';

// A promise the test settles when it chooses.
function deferred<T>() {
  let resolve!: (value: T) => void;
  const promise = new Promise<T>((r) => (resolve = r));
  return { promise, resolve };
}

// The session's I/O, each call held until the test answers it.
function fakeIO() {
  const cli = deferred<CliProject>();
  const reads: { path: string; answer: (o: OpenOutcome) => void }[] = [];
  const saves: { contents: string; defaultPath?: string; answer: (r: SaveReport) => void }[] = [];
  const opens: { folder?: string; answer: (o: Outcome<string | null>) => void }[] = [];
  const io: SessionIO = {
    cliProject: () => cli.promise,
    readProject: (path) => new Promise((answer) => reads.push({ path, answer })),
    saveThroughDialog: (contents, options) =>
      new Promise((answer) => saves.push({ contents, ...options, answer })),
    openThroughDialog: (folder) => new Promise((answer) => opens.push({ folder, answer })),
  };
  return { io, cli, reads, saves, opens };
}

const settle = () => new Promise((r) => setTimeout(r, 0));
const project = (path: string, text: string): OpenOutcome => ({ ok: true, project: { path, text } });
const HOUSE = '/home/u/Documents/house.pvd';
const TEXT = '{"beams":[1]}\r\n';

async function started(cli: CliProject) {
  const f = fakeIO();
  const session = new ProjectSession(f.io);
  const start = session.start();
  f.cli.resolve(cli);
  await settle();
  return { ...f, session, start };
}

describe('the project session', () => {
  it('saves nothing before the command line has answered', async () => {
    const f = fakeIO();
    const session = new ProjectSession(f.io);
    void session.start();
    expect(canSave(session.get())).toBe(false);
    expect(canOpen(session.get())).toBe(false);
    void session.save();
    void session.openThroughDialog();
    expect(f.saves).toEqual([]);
    expect(f.opens).toEqual([]);
  });

  it('holds Save, with the reason shown, until the project is read; then saves the text read', async () => {
    const s = await started({ kind: 'path', path: HOUSE });
    expect(s.reads.map((r) => r.path)).toEqual([HOUSE]);
    expect(canSave(s.session.get())).toBe(false);
    expect(statusLine(s.session.get())).toEqual({ tone: 'info', title: 'Reading house.pvd\u2026', detail: '' });
    void s.session.save();
    expect(s.saves).toEqual([]);

    s.reads[0].answer(project(HOUSE, TEXT));
    await settle();
    expect(s.session.get().project).toEqual({ path: HOUSE, text: TEXT });
    expect(statusLine(s.session.get())).toBeNull();
    expect(canSave(s.session.get())).toBe(true);

    void s.session.save();
    expect(canSave(s.session.get())).toBe(false);
    expect(s.saves).toMatchObject([{ contents: TEXT, defaultPath: HOUSE }]);
    s.saves[0].answer({ saved: HOUSE, message: { tone: 'success', title: `Saved to ${HOUSE}.`, detail: '' } });
    await settle();
    expect(statusLine(s.session.get())).toEqual({ tone: 'success', title: `Saved to ${HOUSE}.`, detail: '' });
    expect(canSave(s.session.get())).toBe(true);
  });

  it('leaves no project open when the command line named a file that was not taken or not read', async () => {
    const failure = { title: 'house.pvd could not be opened: it does not exist.', detail: '' };
    const problem = await started({ kind: 'problem', failure });
    expect(statusLine(problem.session.get())).toEqual({ tone: 'danger', ...failure });

    const unread = await started({ kind: 'path', path: HOUSE });
    const notJson = { title: 'house.pvd is not a Plovencade project.', detail: '' };
    unread.reads[0].answer({ ok: false, failure: notJson });
    await settle();
    expect(statusLine(unread.session.get())).toEqual({ tone: 'danger', ...notJson });

    for (const s of [problem, unread]) {
      expect(s.session.get().project).toBeNull();
      // Save proposes the data folder with the new project, never the refused file's text or name.
      void s.session.save();
      expect(s.saves).toMatchObject([{ contents: NEW_PROJECT }]);
      expect(s.saves[0].defaultPath).toBeUndefined();
    }
  });

  it("says the other arguments' sentences after the project's own", async () => {
    const folder = { title: 'plans is a folder, not a Plovencade project.', detail: '' };
    const opened = await started({ kind: 'path', path: HOUSE, failure: folder });
    opened.reads[0].answer(project(HOUSE, TEXT));
    await settle();
    expect(opened.session.get().project).toEqual({ path: HOUSE, text: TEXT });
    expect(statusLine(opened.session.get())).toEqual({ tone: 'danger', ...folder });
    const neither = await started({ kind: 'path', path: HOUSE, failure: folder });
    neither.reads[0].answer({ ok: false, failure: { title: 'house.pvd is not a Plovencade project.', detail: '' } });
    await settle();
    expect(statusLine(neither.session.get())).toEqual({
      tone: 'danger',
      title: 'house.pvd is not a Plovencade project. plans is a folder, not a Plovencade project.',
      detail: '',
    });

  });

  it('reads a dropped project the same way, and a later one supersedes an earlier read', async () => {
    const s = await started({ kind: 'none' });
    void s.session.open('/d/a.pvd', true);
    void s.session.open('/d/b.pvd', true);
    expect(statusLine(s.session.get())?.title).toBe('Reading b.pvd\u2026');
    s.reads[1].answer(project('/d/b.pvd', '{"b":1}'));
    await settle();
    s.reads[0].answer(project('/d/a.pvd', '{"a":1}'));
    await settle();
    expect(s.session.get().project).toEqual({ path: '/d/b.pvd', text: '{"b":1}' });
    expect(statusLine(s.session.get())).toEqual({ tone: 'success', title: 'Opened /d/b.pvd.', detail: '' });
  });

  it('keeps the open project when another file cannot be opened', async () => {
    const s = await started({ kind: 'path', path: HOUSE });
    s.reads[0].answer(project(HOUSE, TEXT));
    await settle();
    void s.session.open('/d/cafe.pvd', true);
    expect(canSave(s.session.get())).toBe(false);
    const failure = { title: 'cafe.pvd is not a Plovencade project: it is not UTF-8 text.', detail: '' };
    s.reads[1].answer({ ok: false, failure });
    await settle();
    expect(s.session.get().project).toEqual({ path: HOUSE, text: TEXT });
    expect(statusLine(s.session.get())).toEqual({ tone: 'danger', ...failure });
    s.session.refuseDrop('notes.txt');
    expect(statusLine(s.session.get())).toEqual({ tone: 'warning', title: 'notes.txt is not a Plovencade project.', detail: '' });
    void s.session.save();
    expect(s.saves).toMatchObject([{ contents: TEXT, defaultPath: HOUSE }]);
  });

  it('lets a project dropped before the command line answers take its place', async () => {
    const f = fakeIO();
    const session = new ProjectSession(f.io);
    const start = session.start();
    void session.open('/d/dropped.pvd', true);
    f.cli.resolve({ kind: 'path', path: HOUSE });
    await start;
    expect(f.reads.map((r) => r.path)).toEqual(['/d/dropped.pvd']);
    expect(session.get().starting).toBe(false);
  });

  it('opens through the dialog in the open project\'s folder, else the data folder', async () => {
    const s = await started({ kind: 'none' });
    void s.session.openThroughDialog();
    expect(s.opens[0].folder).toBeUndefined();
    expect(canOpen(s.session.get())).toBe(false);
    expect(canSave(s.session.get())).toBe(false);
    s.opens[0].answer({ ok: true, value: HOUSE });
    await settle();
    expect(s.reads.map((r) => r.path)).toEqual([HOUSE]);
    s.reads[0].answer(project(HOUSE, TEXT));
    await settle();
    expect(statusLine(s.session.get())).toEqual({ tone: 'success', title: `Opened ${HOUSE}.`, detail: '' });

    // Cancelled: nothing changes. Refused: said in red.
    void s.session.openThroughDialog();
    expect(s.opens[1].folder).toBe('/home/u/Documents');
    s.opens[1].answer({ ok: true, value: null });
    await settle();
    expect(s.reads).toHaveLength(1);
    void s.session.openThroughDialog();
    s.opens[2].answer({ ok: false, message: 'plugin:dialog|open not allowed on window "main"' });
    await settle();
    expect(statusLine(s.session.get())).toEqual({
      tone: 'danger',
      title: 'The open dialog could not be opened.',
      detail: 'plugin:dialog|open not allowed on window "main"',
    });
    expect(s.session.get().project).toEqual({ path: HOUSE, text: TEXT });
  });

  it('keeps a project opened during a save as the open one', async () => {
    const s = await started({ kind: 'path', path: HOUSE });
    s.reads[0].answer(project(HOUSE, TEXT));
    await settle();
    void s.session.save();
    void s.session.open('/d/other.pvd', true);
    s.reads[1].answer(project('/d/other.pvd', '{"o":1}'));
    await settle();
    s.saves[0].answer({ saved: '/d/copy.pvd', message: { tone: 'success', title: 'Saved to /d/copy.pvd.', detail: '' } });
    await settle();
    expect(s.session.get().project).toEqual({ path: '/d/other.pvd', text: '{"o":1}' });
    expect(statusLine(s.session.get())?.title).toBe('Saved to /d/copy.pvd.');
  });

  it('shows a refused save in red and keeps the project as it was', async () => {
    const s = await started({ kind: 'path', path: HOUSE });
    s.reads[0].answer(project(HOUSE, TEXT));
    await settle();
    void s.session.save();
    const refused = { tone: 'danger' as const, title: 'The project was not saved.', detail: 'house.pvd is read-only. Save it under another name.' };
    s.saves[0].answer({ saved: null, message: refused });
    await settle();
    expect(statusLine(s.session.get())).toEqual(refused);
    expect(s.session.get().project).toEqual({ path: HOUSE, text: TEXT });
  });
});
