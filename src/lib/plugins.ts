// The shell's plugin commands, typed. Each window reaches only what its capabilities
// grant; a refused call rejects with the shell's refusal text.
import { invoke } from './native';

// ---- Files (absolute paths only) ----

export interface DirEntry {
  name: string;
  isDirectory: boolean;
  isFile: boolean;
  isSymlink: boolean;
}

export interface FileInfo {
  isFile: boolean;
  isDirectory: boolean;
  isSymlink: boolean;
  size: number;
  mtime: number; // milliseconds since the epoch
  atime: number;
  readonly: boolean;
}

export interface OpenOptions {
  read?: boolean;
  write?: boolean;
  append?: boolean;
  truncate?: boolean;
  create?: boolean;
  createNew?: boolean;
}

export const readTextFile = (path: string) => invoke<string>('plugin:fs|read_text_file', { path });

export const writeTextFile = (path: string, data: string, options: { append?: boolean } = {}) =>
  invoke<null>('plugin:fs|write_text_file', { path, data, append: options.append ?? false });

export const writeFile = (path: string, data: Uint8Array, options: { append?: boolean } = {}) =>
  invoke<null>('plugin:fs|write_file', { path, data: Array.from(data), append: options.append ?? false });

// An open file, written piece by piece (e.g. a large export).
export class FileHandle {
  constructor(readonly rid: number) {}
  write(data: Uint8Array): Promise<number> {
    return invoke<number>('plugin:fs|write', { rid: this.rid, data: Array.from(data) });
  }
}

export async function open(path: string, options: OpenOptions = { read: true }): Promise<FileHandle> {
  return new FileHandle(await invoke<number>('plugin:fs|open', { path, options }));
}

export const mkdir = (path: string, options: { recursive?: boolean } = {}) =>
  invoke<null>('plugin:fs|mkdir', { path, recursive: options.recursive ?? false });

export const exists = (path: string) => invoke<boolean>('plugin:fs|exists', { path });

export const remove = (path: string, options: { recursive?: boolean } = {}) =>
  invoke<null>('plugin:fs|remove', { path, recursive: options.recursive ?? false });

export const readDir = (path: string) => invoke<DirEntry[]>('plugin:fs|read_dir', { path });

export const stat = (path: string) => invoke<FileInfo>('plugin:fs|stat', { path });

// ---- Dialogs (picked paths join the run-time file scope) ----

export interface DialogFilter {
  name: string;
  extensions: string[]; // without the dot: ["pvd"]
}

export interface OpenDialogOptions {
  title?: string;
  defaultPath?: string;
  filters?: DialogFilter[];
  multiple?: boolean;
  directory?: boolean;
  recursive?: boolean;
}

export interface SaveDialogOptions {
  title?: string;
  defaultPath?: string;
  filters?: DialogFilter[];
}

export function openDialog(options: OpenDialogOptions & { multiple: true }): Promise<string[] | null>;
export function openDialog(options?: OpenDialogOptions): Promise<string | null>;
export function openDialog(options: OpenDialogOptions = {}): Promise<string | string[] | null> {
  return invoke<string | string[] | null>('plugin:dialog|open', { options });
}

export const saveDialog = (options: SaveDialogOptions = {}) =>
  invoke<string | null>('plugin:dialog|save', { options });

// ---- Process ----

export const exitProcess = (code = 0) => invoke<null>('plugin:process|exit', { code });
export const relaunch = () => invoke<null>('plugin:process|restart', {});

// ---- Opener ----

export const openUrl = (url: string) => invoke<null>('plugin:opener|open_url', { url });
export const openPath = (path: string) => invoke<null>('plugin:opener|open_path', { path });
export const revealItemInDir = (path: string) => invoke<null>('plugin:opener|reveal_item_in_dir', { path });

// ---- Updater ----

export interface UpdateInfo {
  version: string;
  currentVersion: string;
  notes: string;
  pubDate: string;
}

export const checkForUpdate = () => invoke<UpdateInfo | null>('plugin:updater|check', {});
export const downloadUpdate = () => invoke<null>('plugin:updater|download', {});
export const installUpdate = () => invoke<null>('plugin:updater|install', {});
export const downloadAndInstallUpdate = () => invoke<null>('plugin:updater|download_and_install', {});

// ---- Windows and webviews ----

export interface WindowOptions {
  label: string;
  url?: string; // a page of the program's own origin, e.g. "calc.html"
  title?: string;
  width?: number;
  height?: number;
  minWidth?: number;
  minHeight?: number;
  maximized?: boolean;
  decorations?: boolean;
  resizable?: boolean;
  visible?: boolean;
}

export const createWindow = (options: WindowOptions) => invoke<null>('plugin:window|create', { options });
export const createWebviewWindow = (options: WindowOptions) =>
  invoke<null>('plugin:webview|create_webview_window', { options });
export const getAllWindows = () => invoke<string[]>('plugin:window|get_all_windows', {});

type WindowAction = 'minimize' | 'toggle_maximize' | 'close' | 'destroy' | 'start_dragging';
// Without a label the action applies to the calling window.
export const windowAction = (action: WindowAction, label?: string) =>
  invoke<null>(`plugin:window|${action}`, label === undefined ? {} : { label });

// ---- Events between windows ----

export interface EventMessage<T = unknown> {
  event: string;
  id: number;
  payload: T;
}

export type Unlisten = () => Promise<void>;

export async function listen<T = unknown>(event: string, handler: (message: EventMessage<T>) => void): Promise<Unlisten> {
  const bridge = window.__PLOVENCADE__;
  if (bridge === undefined) throw new Error(`listening to ${event} needs the native bridge`);
  const channel = new bridge.Channel((message) => handler(message as EventMessage<T>));
  const id = await invoke<number>('plugin:event|listen', { event, handler: channel.toJSON() });
  return async () => {
    await invoke<null>('plugin:event|unlisten', { event, eventId: id });
  };
}

export const emit = (event: string, payload?: unknown) => invoke<null>('plugin:event|emit', { event, payload });
export const emitTo = (target: string, event: string, payload?: unknown) =>
  invoke<null>('plugin:event|emit_to', { target, event, payload });

// ---- Paths ----

// The shell's folder codes.
export const BaseDirectory = {
  LocalData: 5,
  Document: 6,
  Download: 7,
  Resource: 11,
  AppData: 14,
  AppLocalData: 15,
  AppLog: 17,
  Desktop: 18,
  Home: 21,
} as const;

export type BaseDirectory = (typeof BaseDirectory)[keyof typeof BaseDirectory];

export const resolveDirectory = (directory: BaseDirectory, path?: string) =>
  invoke<string>('plugin:path|resolve_directory', path === undefined ? { directory } : { directory, path });
export const documentDir = () => resolveDirectory(BaseDirectory.Document);
export const appDataDir = () => resolveDirectory(BaseDirectory.AppData);
export const appLogDir = () => resolveDirectory(BaseDirectory.AppLog);
export const join = (...paths: string[]) => invoke<string>('plugin:path|join', { paths });
