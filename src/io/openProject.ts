// The project the page holds: the file it came from and its text, as read or as last
// saved. It comes from the command line at start or from a file dropped on the window.
import { invoke } from '../lib/native';
import { readTextFile } from '../lib/plugins';

export interface OpenProject {
  path: string;
  text: string;
}

export type OpenOutcome = { ok: true; project: OpenProject } | { ok: false; message: string };

const message = (error: unknown) => (error instanceof Error && error.message !== '' ? error.message : String(error));

// The last component of a path, as the title bar and the messages name a file.
export function fileName(path: string): string {
  const trimmed = path.replace(/[\\/]+$/, '');
  const cut = Math.max(trimmed.lastIndexOf('/'), trimmed.lastIndexOf('\\'));
  return cut < 0 ? trimmed : trimmed.slice(cut + 1);
}

// The native side's rule: the text after the last dot of the last component, not a
// leading dot, is "pvd" in any ASCII letter case.
export function isProjectPath(path: string): boolean {
  const name = fileName(path);
  const dot = name.lastIndexOf('.');
  return dot > 0 && name.slice(dot + 1).replace(/[A-Z]/g, (c) => c.toLowerCase()) === 'pvd';
}

export async function readProject(path: string): Promise<OpenOutcome> {
  try {
    return { ok: true, project: { path, text: await readTextFile(path) } };
  } catch (error) {
    return { ok: false, message: message(error) };
  }
}

// The native side hands the command-line project out once per run, so it is asked once
// however often the page's components start; null when none was named or there is no bridge.
let cliPath: Promise<string | null> | null = null;
export function cliProjectPath(): Promise<string | null> {
  cliPath ??= invoke<string | null>('get_cli_file_arg').then(
    (answer) => (typeof answer === 'string' && answer !== '' ? answer : null),
    () => null,
  );
  return cliPath;
}

export type DropTarget = { kind: 'project'; path: string } | { kind: 'notProject'; name: string };

// What a drop of these paths opens: the first project file among them, else nothing,
// named after the first path for the message.
export function dropTarget(paths: readonly string[]): DropTarget {
  const project = paths.find(isProjectPath);
  if (project !== undefined) return { kind: 'project', path: project };
  return { kind: 'notProject', name: paths.length > 0 ? fileName(paths[0]) : '' };
}
