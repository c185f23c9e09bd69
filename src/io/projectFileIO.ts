// Saving a project from the page: the user picks the file in the save dialog, the native
// side replaces it atomically (save_project_atomic), then keeps numbered backup copies of
// it beside it (backup_project_file). Every failure comes back as the native side's own
// sentence, unchanged, for the page to show.
import { invoke } from '../lib/native';
import { saveDialog, type DialogFilter } from '../lib/plugins';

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

/** The save dialog with the project filter; null when the user cancels. */
export async function chooseProjectPath(defaultPath?: string): Promise<string | null> {
  const picked = await saveDialog({
    title: 'Save project',
    filters: PROJECT_FILTERS,
    ...(defaultPath === undefined ? {} : { defaultPath }),
  });
  return typeof picked === 'string' && picked !== '' ? picked : null;
}

export const saveProjectAtomic = (path: string, contents: string) =>
  outcome(() => invoke<null>('save_project_atomic', { path, contents }));

export const backupProjectFile = (path: string, copies = BACKUP_COPIES) =>
  outcome(() => invoke<{ created: boolean }>('backup_project_file', { path, copies }));

export type BackupState = { created: boolean } | { error: string };

export type SaveFlowResult =
  | { kind: 'cancelled' }
  // The dialog itself failed (e.g. refused to this window).
  | { kind: 'dialogFailed'; message: string }
  | { kind: 'notSaved'; path: string; message: string }
  | { kind: 'saved'; path: string; backup: BackupState };

/** Dialog, atomic save, then the backup copies; stops at the first step that fails. */
export async function saveProjectThroughDialog(
  contents: string,
  options: { defaultPath?: string; copies?: number } = {},
): Promise<SaveFlowResult> {
  const picked = await outcome(() => chooseProjectPath(options.defaultPath));
  if (!picked.ok) return { kind: 'dialogFailed', message: picked.message };
  const path = picked.value;
  if (path === null) return { kind: 'cancelled' };

  const saved = await saveProjectAtomic(path, contents);
  if (!saved.ok) return { kind: 'notSaved', path, message: saved.message };

  const backup = await backupProjectFile(path, options.copies ?? BACKUP_COPIES);
  return { kind: 'saved', path, backup: backup.ok ? backup.value : { error: backup.message } };
}

export type Tone = 'success' | 'warning' | 'danger';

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
      return { tone: 'success', title: `Saved to ${result.path}.`, detail: '' };
  }
}
