// The project the page holds: the file it came from and its text exactly as read (or as
// last saved). It comes from the command line at start, from a file dropped on the
// window or from the open dialog; each is read the same way and refused the same way.
import { invoke } from '../lib/native';
import { readTextFile } from '../lib/plugins';

export interface OpenProject {
  path: string;
  text: string;
}

// A sentence for the status bar; `detail` is the native side's own text, or empty.
export interface OpenFailure {
  title: string;
  detail: string;
}

export type OpenOutcome = { ok: true; project: OpenProject } | { ok: false; failure: OpenFailure };

const message = (error: unknown) => (error instanceof Error && error.message !== '' ? error.message : String(error));

// The last component of a path, as the title bar and the messages name a file.
export function fileName(path: string): string {
  const trimmed = path.replace(/[\\/]+$/, '');
  const cut = Math.max(trimmed.lastIndexOf('/'), trimmed.lastIndexOf('\\'));
  return cut < 0 ? trimmed : trimmed.slice(cut + 1);
}

// The folder that holds a file; null for a bare name.
export function folderOf(path: string): string | null {
  const cut = Math.max(path.lastIndexOf('/'), path.lastIndexOf('\\'));
  if (cut < 0) return null;
  return cut === 0 ? path.slice(0, 1) : path.slice(0, cut);
}

// The native side's rule: the text after the last dot of the last component, not a
// leading dot, is "pvd" in any ASCII letter case.
export function isProjectPath(path: string): boolean {
  const name = fileName(path);
  const dot = name.lastIndexOf('.');
  return dot > 0 && name.slice(dot + 1).replace(/[A-Z]/g, (c) => c.toLowerCase()) === 'pvd';
}

export const missingFile = (name: string): OpenFailure => ({
  title: `${name} could not be opened: it does not exist.`,
  detail: '',
});
export const notAProject = (name: string): OpenFailure => ({ title: `${name} is not a Plovencade project.`, detail: '' });
export const notUtf8Text = (name: string): OpenFailure => ({
  title: `${name} is not a Plovencade project: it is not UTF-8 text.`,
  detail: '',
});
const couldNotOpen = (name: string, detail: string): OpenFailure => ({ title: `${name} could not be opened.`, detail });

// The file plugin's refusals ("failed to read {path}: {reason}") whose reason is fixed text.
const NOT_UTF8 = 'stream did not contain valid UTF-8';
const NOT_REGULAR = 'not a regular file';
// The system's text for a missing file, as the program's messages carry it.
const NO_SUCH_FILE = 'No such file or directory';

/** What the user is told when reading `path` failed with the native side's `reason`. */
export function readFailure(path: string, reason: string): OpenFailure {
  const name = fileName(path);
  const prefix = `failed to read ${path}: `;
  const said = reason.startsWith(prefix) ? reason.slice(prefix.length) : reason;
  if (said === NOT_UTF8) return notUtf8Text(name);
  if (said === NOT_REGULAR) return notAProject(name);
  if (said === NO_SUCH_FILE) return missingFile(name);
  // A sentence of the native side's own that names the file (a file too large to open)
  // is the user's sentence already.
  if (said.startsWith(`${name} `)) return { title: said, detail: '' };
  return couldNotOpen(name, reason);
}

/** Whether a text read from a file is a project: one JSON object. Null when it is. */
export function projectTextFailure(path: string, text: string): OpenFailure | null {
  // A byte-order mark is no part of the JSON, but stays part of the text kept.
  const json = text.startsWith('\uFEFF') ? text.slice(1) : text;
  let value: unknown;
  try {
    value = JSON.parse(json);
  } catch {
    return notAProject(fileName(path));
  }
  return value !== null && typeof value === 'object' && !Array.isArray(value) ? null : notAProject(fileName(path));
}

/** Reads the file at `path` as a project, or says why it is not one. */
export async function readProject(path: string): Promise<OpenOutcome> {
  let text: string;
  try {
    text = await readTextFile(path);
  } catch (error) {
    return { ok: false, failure: readFailure(path, message(error)) };
  }
  if (typeof text !== 'string') return { ok: false, failure: couldNotOpen(fileName(path), 'the file was not read as text') };
  const failure = projectTextFailure(path, text);
  return failure === null ? { ok: true, project: { path, text } } : { ok: false, failure };
}

// What the command line named: a project to read (and why the other arguments were not
// taken), why the ones it named were not taken, or nothing.
export type CliProject =
  | { kind: 'path'; path: string; failure?: OpenFailure }
  | { kind: 'problem'; failure: OpenFailure }
  | { kind: 'none' };

interface CliProblem {
  path?: unknown;
  reason?: unknown;
  detail?: unknown;
}

const CLI_SENTENCES: Record<string, (name: string) => string> = {
  missing: (name) => missingFile(name).title,
  brokenLink: (name) => `${name} could not be opened: it is a link to a file that does not exist.`,
  folder: (name) => `${name} is a folder, not a Plovencade project.`,
  device: (name) => `${name} is a device, not a Plovencade project.`,
  pipe: (name) => `${name} is a named pipe, not a Plovencade project.`,
  notProject: (name) => notAProject(name).title,
  forbidden: (name) => `${name} could not be opened: Plovencade is not allowed to read it.`,
  another: (name) => `${name} was not opened: Plovencade opens one project at a time.`,
};

/** The sentence for the native side's account of a command-line argument it did not take. */
export function cliProblemFailure(problem: CliProblem): OpenFailure | null {
  if (typeof problem.path !== 'string' || problem.path === '') return null;
  const name = fileName(problem.path);
  const sentence = typeof problem.reason === 'string' ? CLI_SENTENCES[problem.reason] : undefined;
  if (sentence !== undefined) return { title: sentence(name), detail: '' };
  return couldNotOpen(name, typeof problem.detail === 'string' ? problem.detail : '');
}

/** One status line for several failures: their sentences in order, and their details. */
export function joinFailures(failures: readonly OpenFailure[]): OpenFailure | null {
  if (failures.length === 0) return null;
  return {
    title: failures.map((f) => f.title).join(' '),
    detail: failures
      .map((f) => f.detail)
      .filter((d) => d !== '')
      .join('; '),
  };
}

async function askCli(): Promise<CliProject> {
  const path = await invoke<string | null>('get_cli_file_arg').catch(() => null);
  const problems = await invoke<CliProblem[] | null>('get_cli_file_problem').catch(() => null);
  const failures = (Array.isArray(problems) ? problems : [])
    .map((p) => (p !== null && typeof p === 'object' ? cliProblemFailure(p) : null))
    .filter((f): f is OpenFailure => f !== null);
  const failure = joinFailures(failures);
  if (typeof path === 'string' && path !== '') return failure === null ? { kind: 'path', path } : { kind: 'path', path, failure };
  return failure === null ? { kind: 'none' } : { kind: 'problem', failure };
}

// The native side hands the command-line project out once per run, so it is asked once
// however often the page's components start; none when there is no bridge.
let cli: Promise<CliProject> | null = null;
export function cliProject(): Promise<CliProject> {
  cli ??= askCli();
  return cli;
}

export type DropTarget = { kind: 'project'; path: string } | { kind: 'notProject'; name: string };

// What a drop of these paths opens: the first project file among them, else nothing,
// named after the first path for the message.
export function dropTarget(paths: readonly string[]): DropTarget {
  const project = paths.find(isProjectPath);
  if (project !== undefined) return { kind: 'project', path: project };
  return { kind: 'notProject', name: paths.length > 0 ? fileName(paths[0]) : '' };
}
