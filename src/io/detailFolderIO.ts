// The page's side of detail library folders: choose one, keep it linked across
// restarts, read a drawing and the folder's manifest, and save both back in one
// transaction. Every failure comes back as the native side's sentence for the user.
import { CommandError, invoke } from '../lib/native';
import { exists, openDialog, readTextFile, stat } from '../lib/plugins';

// Size limits handed to every save; the native side caps each at 64 MiB.
export const DETAIL_MAX_FILE_BYTES = 64 * 1024 * 1024;
export const DETAIL_MAX_MANIFEST_BYTES = 4 * 1024 * 1024;

export const MANIFEST_NAME = 'manifest.json';

export type DetailOutcome<T = null> = { ok: true; value: T } | { ok: false; message: string };

// The sentence to show for a failed command.
export function detailErrorMessage(error: unknown): string {
  if (error instanceof CommandError) return error.message;
  if (error instanceof Error && error.message !== '') return error.message;
  return String(error);
}

async function outcome<T>(call: () => Promise<T>): Promise<DetailOutcome<T>> {
  try {
    return { ok: true, value: await call() };
  } catch (error) {
    return { ok: false, message: detailErrorMessage(error) };
  }
}

// `relativePath` is '/'-separated inside the folder.
export function joinDetailPath(rootPath: string, relativePath: string): string {
  const root = rootPath.endsWith('/') ? rootPath.slice(0, -1) : rootPath;
  return `${root}/${relativePath.replace(/^\/+/, '')}`;
}

// The folder picker; the chosen folder (with everything below it) joins the file scope
// until the program ends. Null when the user cancels.
export async function chooseDetailFolder(title = 'Choose a detail library folder'): Promise<string | null> {
  const picked = await openDialog({ title, directory: true, recursive: true });
  return typeof picked === 'string' ? picked : null;
}

// True: kept linked across restarts; false: it lies in an always-allowed folder and needs no record.
export const keepDetailFolderLinked = (rootPath: string) =>
  outcome(() => invoke<boolean>('keep_detail_folder_linked', { rootPath }));

export const forgetLinkedDetailFolder = (rootPath: string) =>
  outcome(() => invoke<null>('forget_linked_detail_folder', { rootPath }));

export async function detailFoldersKeptLinked(rootPaths: string[]): Promise<boolean[]> {
  if (rootPaths.length === 0) return [];
  try {
    return await invoke<boolean[]>('detail_folders_kept_linked', { rootPaths });
  } catch {
    return rootPaths.map(() => false);
  }
}

export interface DetailFolderTexts {
  manifest: string;
  // The drawing's text as read; null when the drawing does not exist yet.
  drawing: string | null;
}

// Reads the texts a later save compares against, refusing a drawing larger than the limit before reading it.
export async function readDetailTexts(rootPath: string, relativePath: string): Promise<DetailOutcome<DetailFolderTexts>> {
  return outcome(async () => {
    const manifest = await readTextFile(joinDetailPath(rootPath, MANIFEST_NAME));
    const drawingPath = joinDetailPath(rootPath, relativePath);
    if (!(await exists(drawingPath))) return { manifest, drawing: null };
    const info = await stat(drawingPath);
    if (info.size > DETAIL_MAX_FILE_BYTES) {
      throw new Error(
        'The source DXF is larger than the 64 MB limit for saving a detail, so it was not read. ' +
          'Save your edits as a separate copy in your library instead.',
      );
    }
    return { manifest, drawing: await readTextFile(drawingPath) };
  });
}

export interface DetailSave {
  rootPath: string;
  relativePath: string;
  // The drawing as last read; null or undefined for a new drawing.
  expectedDxf?: string | null;
  contents: string;
  expectedManifest: string;
  manifest: string;
}

// Writes the drawing and the manifest; on failure the message says what stayed on disk.
export const saveDetailSource = (save: DetailSave) =>
  outcome(() =>
    invoke<null>('save_detail_source', {
      rootPath: save.rootPath,
      relativePath: save.relativePath,
      expectedDxf: save.expectedDxf ?? null,
      contents: save.contents,
      expectedManifest: save.expectedManifest,
      manifest: save.manifest,
      maxFileBytes: DETAIL_MAX_FILE_BYTES,
      maxManifestBytes: DETAIL_MAX_MANIFEST_BYTES,
    }),
  );
