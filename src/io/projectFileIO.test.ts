import { afterEach, describe, expect, it, vi } from 'vitest';
import {
  BACKUP_COPIES,
  backupProjectFile,
  openProjectThroughDialog,
  saveMessage,
  saveProjectThroughDialog,
  type SaveFlowResult,
} from './projectFileIO';

type Answer = unknown | { reject: unknown };
const reject = (reason: unknown) => ({ reject: reason });

// Answers each command from the table; a command the table lacks fails the test.
function withBridge(answers: Record<string, Answer>) {
  const bridge = {
    invoke: vi.fn(async (name: string, _args?: Record<string, unknown>) => {
      if (!(name in answers)) throw new Error(`unexpected command ${name}`);
      const a = answers[name];
      if (a !== null && typeof a === 'object' && 'reject' in a) throw a.reject;
      return a;
    }),
    Channel: class {},
  };
  vi.stubGlobal('window', { __PLOVENCADE__: bridge });
  return bridge;
}

const names = (bridge: ReturnType<typeof withBridge>) => bridge.invoke.mock.calls.map((c) => c[0]);

afterEach(() => vi.unstubAllGlobals());

const PATH = '/home/u/Documents/Plan.pvd';

const DATA = '/home/u/.local/share/Plovencade';
// The data folder, resolved and made, before a dialog that has no project to start at.
const DATA_FOLDER_ANSWERS = { 'plugin:path|resolve_directory': DATA, 'plugin:fs|mkdir': null };

describe('saving through the dialog', () => {
  it('asks for a .pvd file, keeps the backup copies of the old version, then saves the text', async () => {
    const bridge = withBridge({
      'plugin:dialog|save': PATH,
      save_project_atomic: null,
      backup_project_file: { created: true },
    });
    const result = await saveProjectThroughDialog('{"a":1}', { defaultPath: '/home/u/Documents/Old.pvd' });
    expect(result).toEqual({ kind: 'saved', path: PATH, backup: { created: true } });
    expect(bridge.invoke.mock.calls).toEqual([
      [
        'plugin:dialog|save',
        {
          options: {
            title: 'Save project',
            filters: [{ name: 'Plovencade project', extensions: ['pvd'] }],
            defaultPath: '/home/u/Documents/Old.pvd',
          },
        },
      ],
      ['backup_project_file', { path: PATH, copies: BACKUP_COPIES }],
      ['save_project_atomic', { path: PATH, contents: '{"a":1}' }],
    ]);
  });

  it('touches nothing when the dialog is cancelled', async () => {
    for (const picked of [null, '']) {
      const bridge = withBridge({ 'plugin:dialog|save': picked });
      expect(await saveProjectThroughDialog('x', { defaultPath: PATH }), String(picked)).toEqual({ kind: 'cancelled' });
      expect(names(bridge)).toEqual(['plugin:dialog|save']);
    }
  });

  it('starts in the data folder, made when missing, while no project is open', async () => {
    const bridge = withBridge({ ...DATA_FOLDER_ANSWERS, 'plugin:dialog|save': null });
    expect(await saveProjectThroughDialog('x')).toEqual({ kind: 'cancelled' });
    expect(bridge.invoke.mock.calls).toEqual([
      ['plugin:path|resolve_directory', { directory: 5, path: 'Plovencade' }],
      ['plugin:fs|mkdir', { path: DATA, recursive: true }],
      [
        'plugin:dialog|save',
        { options: { title: 'Save project', filters: [{ name: 'Plovencade project', extensions: ['pvd'] }], defaultPath: DATA } },
      ],
    ]);
  });

  it('still opens the dialog when the data folder cannot be made', async () => {
    const bridge = withBridge({
      'plugin:path|resolve_directory': DATA,
      'plugin:fs|mkdir': reject('failed to create folder: Permission denied (os error 13)'),
      'plugin:dialog|save': null,
    });
    expect(await saveProjectThroughDialog('x')).toEqual({ kind: 'cancelled' });
    expect(bridge.invoke.mock.calls[2]).toEqual([
      'plugin:dialog|save',
      { options: { title: 'Save project', filters: [{ name: 'Plovencade project', extensions: ['pvd'] }] } },
    ]);
  });

  it('keeps each refusal\'s sentence as it stands', async () => {
    const cases: { name: string; answers: Record<string, Answer>; result: SaveFlowResult; calls: string[] }[] = [
      {
        name: 'dialog refused to this window',
        answers: { 'plugin:dialog|save': reject('dialog.save not allowed on window "calc-1"') },
        result: { kind: 'dialogFailed', message: 'dialog.save not allowed on window "calc-1"' },
        calls: ['plugin:dialog|save'],
      },
      {
        name: 'not a project file',
        answers: {
          'plugin:dialog|save': '/home/u/Documents/Plan.txt',
          backup_project_file: reject('save target must be a .pvd project file'),
          save_project_atomic: reject('save target must be a .pvd project file'),
        },
        result: { kind: 'notSaved', path: '/home/u/Documents/Plan.txt', message: 'save target must be a .pvd project file' },
        calls: ['plugin:dialog|save', 'backup_project_file', 'save_project_atomic'],
      },
      {
        name: 'outside the allowed folders',
        answers: {
          'plugin:dialog|save': '/srv/Plan.pvd',
          backup_project_file: reject('save path is outside the allowed file-system scope: /srv/Plan.pvd'),
          save_project_atomic: reject('save path is outside the allowed file-system scope: /srv/Plan.pvd'),
        },
        result: { kind: 'notSaved', path: '/srv/Plan.pvd', message: 'save path is outside the allowed file-system scope: /srv/Plan.pvd' },
        calls: ['plugin:dialog|save', 'backup_project_file', 'save_project_atomic'],
      },
      {
        name: 'backup refused, the save goes on',
        answers: { 'plugin:dialog|save': PATH, save_project_atomic: null, backup_project_file: reject('the backup copy could not be written') },
        result: { kind: 'saved', path: PATH, backup: { error: 'the backup copy could not be written' } },
        calls: ['plugin:dialog|save', 'backup_project_file', 'save_project_atomic'],
      },
      {
        name: 'a read-only project: no copy, no save, the sentence that names it',
        answers: {
          'plugin:dialog|save': PATH,
          backup_project_file: reject('Plan.pvd is read-only. Save it under another name.'),
          save_project_atomic: reject('Plan.pvd is read-only. Save it under another name.'),
        },
        result: { kind: 'notSaved', path: PATH, message: 'Plan.pvd is read-only. Save it under another name.' },
        calls: ['plugin:dialog|save', 'backup_project_file', 'save_project_atomic'],
      },
      {
        name: 'a new project has nothing to copy yet',
        answers: { 'plugin:dialog|save': PATH, save_project_atomic: null, backup_project_file: { created: false } },
        result: { kind: 'saved', path: PATH, backup: { created: false } },
        calls: ['plugin:dialog|save', 'backup_project_file', 'save_project_atomic'],
      },
    ];
    for (const c of cases) {
      const bridge = withBridge(c.answers);
      expect(await saveProjectThroughDialog('x', { defaultPath: PATH }), c.name).toEqual(c.result);
      expect(names(bridge), c.name).toEqual(c.calls);
    }
  });

  it('hands the copy count through', async () => {
    const bridge = withBridge({ backup_project_file: { created: true } });
    expect(await backupProjectFile(PATH, 20)).toEqual({ ok: true, value: { created: true } });
    expect(bridge.invoke).toHaveBeenCalledWith('backup_project_file', { path: PATH, copies: 20 });
  });
});

describe('opening through the dialog', () => {
  const OPEN = { title: 'Open project', filters: [{ name: 'Plovencade project', extensions: ['pvd'] }] };

  it('asks for a .pvd file in the given folder and answers the pick', async () => {
    const bridge = withBridge({ 'plugin:dialog|open': PATH });
    expect(await openProjectThroughDialog('/home/u/Documents')).toEqual({ ok: true, value: PATH });
    expect(bridge.invoke.mock.calls).toEqual([['plugin:dialog|open', { options: { ...OPEN, defaultPath: '/home/u/Documents' } }]]);
  });

  it('starts in the data folder, made when missing, without a folder; a cancel is null', async () => {
    for (const picked of [null, '']) {
      const bridge = withBridge({ ...DATA_FOLDER_ANSWERS, 'plugin:dialog|open': picked });
      expect(await openProjectThroughDialog()).toEqual({ ok: true, value: null });
      expect(bridge.invoke.mock.calls).toEqual([
        ['plugin:path|resolve_directory', { directory: 5, path: 'Plovencade' }],
        ['plugin:fs|mkdir', { path: DATA, recursive: true }],
        ['plugin:dialog|open', { options: { ...OPEN, defaultPath: DATA } }],
      ]);
    }
  });

  it('still opens where the toolkit chooses when the data folder cannot be made, and passes a refusal on', async () => {
    let bridge = withBridge({
      'plugin:path|resolve_directory': DATA,
      'plugin:fs|mkdir': reject('failed to create folder: Permission denied (os error 13)'),
      'plugin:dialog|open': PATH,
    });
    expect(await openProjectThroughDialog()).toEqual({ ok: true, value: PATH });
    expect(bridge.invoke.mock.calls[2]).toEqual(['plugin:dialog|open', { options: OPEN }]);
    bridge = withBridge({ 'plugin:dialog|open': reject('plugin:dialog|open not allowed on window "calc-1"') });
    expect(await openProjectThroughDialog('/d')).toEqual({ ok: false, message: 'plugin:dialog|open not allowed on window "calc-1"' });
  });
});

describe('what the user is told', () => {
  it('shows the native sentence under a short title', () => {
    const cases: { result: SaveFlowResult; message: ReturnType<typeof saveMessage> }[] = [
      { result: { kind: 'cancelled' }, message: null },
      {
        result: { kind: 'notSaved', path: '/x/P.pvd', message: 'save directory is not accessible: No such file or directory (os error 2)' },
        message: { tone: 'danger', title: 'The project was not saved.', detail: 'save directory is not accessible: No such file or directory (os error 2)' },
      },
      {
        result: { kind: 'dialogFailed', message: 'no dialog provider' },
        message: { tone: 'danger', title: 'The save dialog could not be opened.', detail: 'no dialog provider' },
      },
      {
        result: { kind: 'saved', path: PATH, backup: { error: 'the backup copy did not finish' } },
        message: { tone: 'warning', title: `Saved to ${PATH}, but no backup copy was kept.`, detail: 'the backup copy did not finish' },
      },
      { result: { kind: 'saved', path: PATH, backup: { created: true } }, message: { tone: 'success', title: `Saved to ${PATH}.`, detail: '' } },
      { result: { kind: 'saved', path: PATH, backup: { created: false } }, message: { tone: 'success', title: `Saved to ${PATH}.`, detail: '' } },
      {
        result: { kind: 'saved', path: PATH, backup: { created: false, alreadyKept: true } },
        message: { tone: 'success', title: `Saved to ${PATH}.`, detail: '' },
      },
      {
        result: {
          kind: 'saved',
          path: PATH,
          backup: { created: true, notice: 'house (Backup 3).pvd is a folder; move it away to keep numbered copies.' },
        },
        message: {
          tone: 'warning',
          title: `Saved to ${PATH}.`,
          detail: 'house (Backup 3).pvd is a folder; move it away to keep numbered copies.',
        },
      },
    ];
    for (const c of cases) expect(saveMessage(c.result), JSON.stringify(c.result)).toEqual(c.message);
  });
});
