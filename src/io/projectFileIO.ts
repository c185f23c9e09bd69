// Saving a project from the page: the user picks the file in the save dialog, the native
// side first moves the version on disk into the numbered backup copies beside it
// (backup_project_file), then replaces the file atomically (save_project_atomic). Every
// failure comes back as the native side's own sentence, unchanged, for the page to show.
import { invoke } from '../lib/native';
import { BaseDirectory, mkdir, openDialog, resolveDirectory, saveDialog, type DialogFilter } from '../lib/plugins';

export const PROJECT_EXTENSION = 'pvd';
export const PROJECT_FILTERS: DialogFilter[] = [{ name: 'Plovencade project', extensions: [PROJECT_EXTENSION] }];

// How many numbered copies are kept beside a project (the native side accepts 1 to 20).
export const BACKUP_COPIES = 5;

export type Outcome<T> = { ok: true; value: T } | { ok: false; message: string };

export function commandMessage(error: unknown): string {
  if (error instanceof Error && error.message !== '') return error.message;
  return typeof error === 'string' && error !== '' ? error : String(error);
}

async function outcome<T>(call: () => Promise<T>): Promise<Outcome<T>> {
  try {
    return { ok: true, value: await call() };
  } catch (error) {
    return { ok: false, message: commandMessage(error) };
  }
}

// The program's data folder, where the save dialog starts while no project is open.
export const DATA_FOLDER_NAME = 'Plovencade';

/** The data folder, made when it is missing. */
export async function dataFolder(): Promise<string> {
  const folder = await resolveDirectory(BaseDirectory.LocalData, DATA_FOLDER_NAME);
  await mkdir(folder, { recursive: true });
  return folder;
}

/** The save dialog with the project filter; null when the user cancels. */
export async function chooseProjectPath(defaultPath?: string): Promise<string | null> {
  const picked = await saveDialog({
    title: 'Save project',
    filters: PROJECT_FILTERS,
    ...(defaultPath === undefined ? {} : { defaultPath }),
  });
  return typeof picked === 'string' && picked !== '' ? picked : null;
}

/**
 * The open dialog with the project filter, starting in `folder`, else in the data folder;
 * the picked path (granted to the page by the dialog), or null when the user cancels.
 */
export async function openProjectThroughDialog(folder?: string): Promise<Outcome<string | null>> {
  let start = folder;
  if (start === undefined) {
    const made = await outcome(dataFolder);
    if (made.ok) start = made.value;
  }
  return outcome(async () => {
    const picked = await openDialog({
      title: 'Open project',
      filters: PROJECT_FILTERS,
      ...(start === undefined ? {} : { defaultPath: start }),
    });
    return typeof picked === 'string' && picked !== '' ? picked : null;
  });
}

export const saveProjectAtomic = (path: string, contents: string) =>
  outcome(() => invoke<null>('save_project_atomic', { path, contents }));

// `created`: copy 1 was written; `alreadyKept`: copy 1 already held this text; `notice`: the
// entries at copies' names that are not copies (a folder, say), passed over, and what to do.
export type BackupAnswer = { created: boolean; alreadyKept?: boolean; notice?: string };

export const backupProjectFile = (path: string, copies = BACKUP_COPIES) =>
  outcome(() => invoke<BackupAnswer>('backup_project_file', { path, copies }));

export type BackupState = BackupAnswer | { error: string };

export type SaveFlowResult =
  | { kind: 'cancelled' }
  // The dialog itself failed (e.g. refused to this window).
  | { kind: 'dialogFailed'; message: string }
  | { kind: 'notSaved'; path: string; message: string }
  | { kind: 'saved'; path: string; backup: BackupState };

/**
 * Dialog, backup copies, then the atomic save. The dialog starts at `defaultPath`, else in
 * the data folder. The copies come first so that copy 1 is the version this save replaces;
 * a failed copy does not stop the save, which the message then says.
 */
export async function saveProjectThroughDialog(
  contents: string,
  options: { defaultPath?: string; copies?: number } = {},
): Promise<SaveFlowResult> {
  let start = options.defaultPath;
  if (start === undefined) {
    // Without the folder the dialog still opens, where the toolkit chooses.
    const folder = await outcome(dataFolder);
    if (folder.ok) start = folder.value;
  }
  const picked = await outcome(() => chooseProjectPath(start));
  if (!picked.ok) return { kind: 'dialogFailed', message: picked.message };
  const path = picked.value;
  if (path === null) return { kind: 'cancelled' };

  const backup = await backupProjectFile(path, options.copies ?? BACKUP_COPIES);
  const saved = await saveProjectAtomic(path, contents);
  if (!saved.ok) return { kind: 'notSaved', path, message: saved.message };
  return { kind: 'saved', path, backup: backup.ok ? backup.value : { error: backup.message } };
}

export type Tone = 'info' | 'success' | 'warning' | 'danger';

export interface SaveMessage {
  tone: Tone;
  title: string;
  // The native side's sentence, shown as it stands; empty when there is none.
  detail: string;
}

/** What the page tells the user after a save; null when there is nothing to say (cancelled). */
export function saveMessage(result: SaveFlowResult): SaveMessage | null {
  switch (result.kind) {
    case 'cancelled':
      return null;
    case 'dialogFailed':
      return { tone: 'danger', title: 'The save dialog could not be opened.', detail: result.message };
    case 'notSaved':
      return { tone: 'danger', title: 'The project was not saved.', detail: result.message };
    case 'saved':
      if ('error' in result.backup) {
        return { tone: 'warning', title: `Saved to ${result.path}, but no backup copy was kept.`, detail: result.backup.error };
      }
      if (result.backup.notice) {
        return { tone: 'warning', title: `Saved to ${result.path}.`, detail: result.backup.notice };
      }
      return { tone: 'success', title: `Saved to ${result.path}.`, detail: '' };
  }
}
