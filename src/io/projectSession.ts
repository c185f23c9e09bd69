// The page's open project and the one status line about it, apart from React: opened from
// the command line at start, from a drop or from the open dialog, saved through the save
// dialog. Save writes only a text that was read from a file or is the new project, so it
// waits while a project is being read, and while the command line's answer is still out.
import { cliProject, fileName, folderOf, readProject, type CliProject, type OpenOutcome, type OpenProject } from './openProject';
import type { Outcome, SaveMessage } from './projectFileIO';

// A project saved with none open: the workspace keeps no model yet.
export const NEW_PROJECT = '{}\n';

export interface SessionState {
  project: OpenProject | null;
  // The file being read now; Save waits for it.
  reading: string | null;
  // The command line has not said yet whether it names a project.
  starting: boolean;
  // A dialog or a save under way.
  busy: 'save' | 'open' | null;
  message: SaveMessage | null;
}

export interface SessionIO {
  cliProject(): Promise<CliProject>;
  readProject(path: string): Promise<OpenOutcome>;
  // The path written when the save went through, and what to tell the user (null: nothing).
  saveThroughDialog(contents: string, options: { defaultPath?: string }): Promise<SaveReport>;
  openThroughDialog(folder?: string): Promise<Outcome<string | null>>;
}

export interface SaveReport {
  saved: string | null;
  message: SaveMessage | null;
}

const describe = (e: unknown) => (e instanceof Error && e.message !== '' ? e.message : String(e));

/** What the status line shows: the read under way, else the last message. */
export function statusLine(state: SessionState): SaveMessage | null {
  if (state.reading !== null) return { tone: 'info', title: `Reading ${fileName(state.reading)}\u2026`, detail: '' };
  return state.message;
}

export const canSave = (s: SessionState) => !s.starting && s.reading === null && s.busy === null;
export const canOpen = (s: SessionState) => !s.starting && s.busy === null;

export class ProjectSession {
  private state: SessionState = { project: null, reading: null, starting: true, busy: null, message: null };
  private readonly listeners = new Set<() => void>();
  // Bumped whenever another project is opened, so a slower step of an older one is dropped.
  private generation = 0;
  private started = false;

  constructor(private readonly io: SessionIO) {}

  get = (): SessionState => this.state;

  subscribe = (listener: () => void): (() => void) => {
    this.listeners.add(listener);
    return () => this.listeners.delete(listener);
  };

  private set(patch: Partial<SessionState>): void {
    this.state = { ...this.state, ...patch };
    for (const listener of this.listeners) listener();
  }

  /** Opens the command line's project, or says why the one it named was not taken. Once. */
  async start(): Promise<void> {
    if (this.started) return;
    this.started = true;
    let cli: CliProject;
    try {
      cli = await this.io.cliProject();
    } catch {
      cli = { kind: 'none' };
    }
    // A project dropped meanwhile has taken its place.
    if (this.generation !== 0) return this.set({ starting: false });
    if (cli.kind === 'path') {
      await this.open(cli.path, false, { starting: false });
      // The other arguments' sentences follow the project's own, unless another project came meanwhile.
      const opened: number = this.generation;
      if (cli.failure === undefined || opened !== 1) return;
      const own = this.state.message;
      const title = own === null ? cli.failure.title : `${own.title} ${cli.failure.title}`;
      const detail = [own?.detail ?? '', cli.failure.detail].filter((d) => d !== '').join('; ');
      return this.set({ message: { tone: 'danger', title, detail } });
    }
    if (cli.kind === 'problem') {
      return this.set({ starting: false, message: { tone: 'danger', title: cli.failure.title, detail: cli.failure.detail } });
    }
    this.set({ starting: false });
  }

  /** Reads `path` and makes it the open project; a file that is not one leaves the open project as it was. */
  async open(path: string, announce: boolean, also: Partial<SessionState> = {}): Promise<void> {
    const mine = ++this.generation;
    this.set({ ...also, reading: path });
    let read: OpenOutcome;
    try {
      read = await this.io.readProject(path);
    } catch (e) {
      read = { ok: false, failure: { title: `${fileName(path)} could not be opened.`, detail: describe(e) } };
    }
    if (mine !== this.generation) return;
    if (read.ok) {
      this.set({
        reading: null,
        project: read.project,
        message: announce ? { tone: 'success', title: `Opened ${path}.`, detail: '' } : null,
      });
    } else {
      this.set({ reading: null, message: { tone: 'danger', title: read.failure.title, detail: read.failure.detail } });
    }
  }

  /** A drop that held no project file: nothing opens. */
  refuseDrop(name: string): void {
    this.set({ message: { tone: 'warning', title: `${name} is not a Plovencade project.`, detail: '' } });
  }

  /** "Open project…": the open dialog in the open project's folder, else the data folder. */
  async openThroughDialog(): Promise<void> {
    if (!canOpen(this.state)) return;
    const folder = this.state.project === null ? null : folderOf(this.state.project.path);
    this.set({ busy: 'open' });
    let picked: Outcome<string | null>;
    try {
      picked = await this.io.openThroughDialog(folder ?? undefined);
    } catch (e) {
      picked = { ok: false, message: describe(e) };
    }
    this.set({ busy: null });
    if (!picked.ok) {
      this.set({ message: { tone: 'danger', title: 'The open dialog could not be opened.', detail: picked.message } });
    } else if (picked.value !== null) {
      await this.open(picked.value, true);
    }
  }

  /** "Save project…": the open project's text as read, or the new project when none is open. */
  async save(): Promise<void> {
    // The button is disabled then; a click that races it does nothing either.
    if (!canSave(this.state)) return;
    const project = this.state.project;
    const contents = project === null ? NEW_PROJECT : project.text;
    const opened = this.generation;
    this.set({ busy: 'save' });
    try {
      const report = await this.io.saveThroughDialog(contents, project === null ? {} : { defaultPath: project.path });
      // A project opened meanwhile stays the open one.
      if (report.saved !== null && opened === this.generation) this.set({ project: { path: report.saved, text: contents } });
      if (report.message !== null) this.set({ message: report.message });
    } catch (e) {
      this.set({ message: { tone: 'danger', title: 'The project was not saved.', detail: describe(e) } });
    } finally {
      this.set({ busy: null });
    }
  }
}

/** The session over the native side: the file plugin, the dialogs and the program's commands. */
export function nativeSessionIO(): SessionIO {
  // The save and open flows load with their first use.
  const io = () => import('./projectFileIO');
  return {
    cliProject,
    readProject,
    saveThroughDialog: async (contents, options) => {
      const flow = await io();
      const result = await flow.saveProjectThroughDialog(contents, options);
      return { saved: result.kind === 'saved' ? result.path : null, message: flow.saveMessage(result) };
    },
    openThroughDialog: async (folder) => (await io()).openProjectThroughDialog(folder),
  };
}
