// The page's open project and the one status line about it: opened from the command
// line at start, replaced by a project file dropped on the window, saved through the
// dialog. The shell grants the dropped files and reports the drag as events.
import { useCallback, useEffect, useRef, useState } from 'react';
import { listen, type EventMessage, type Unlisten } from '../lib/plugins';
import { cliProjectPath, dropTarget, fileName, readProject, type OpenProject } from './openProject';
import type { SaveMessage } from './projectFileIO';

// A project saved with none open: the workspace keeps no model yet.
export const NEW_PROJECT = '{}\n';

// What the window shows while files are dragged over it.
export type DragFeedback = { kind: 'project'; name: string } | { kind: 'notProject' };

interface DragPayload {
  paths?: unknown;
}

const pathsOf = (message: EventMessage<DragPayload>): string[] =>
  Array.isArray(message.payload?.paths) ? message.payload.paths.filter((p): p is string => typeof p === 'string') : [];

const failure = (e: unknown): SaveMessage => ({
  tone: 'danger',
  title: 'The project was not saved.',
  detail: e instanceof Error ? e.message : String(e),
});

export function useOpenProject() {
  const [project, setProject] = useState<OpenProject | null>(null);
  const [message, setMessage] = useState<SaveMessage | null>(null);
  const [busy, setBusy] = useState(false);
  const [drag, setDrag] = useState<DragFeedback | null>(null);
  // Bumped whenever another project is opened, so a slower step of an older one is dropped.
  const generation = useRef(0);

  const open = useCallback(async (path: string, announce: boolean) => {
    const mine = ++generation.current;
    const read = await readProject(path);
    if (mine !== generation.current) return;
    if (!read.ok) {
      setMessage({ tone: 'danger', title: `${fileName(path)} could not be opened.`, detail: read.message });
      return;
    }
    setProject(read.project);
    setMessage(announce ? { tone: 'success', title: `Opened ${path}.`, detail: '' } : null);
  }, []);

  useEffect(() => {
    let live = true;
    void cliProjectPath().then((path) => {
      if (live && path !== null && generation.current === 0) void open(path, false);
    });
    return () => {
      live = false;
    };
  }, [open]);

  useEffect(() => {
    const stops: Promise<Unlisten | null>[] = [];
    const on = (event: string, handler: (m: EventMessage<DragPayload>) => void) =>
      stops.push(listen<DragPayload>(event, handler).catch(() => null));
    on('drag-enter', (m) => {
      const target = dropTarget(pathsOf(m));
      setDrag(target.kind === 'project' ? { kind: 'project', name: fileName(target.path) } : { kind: 'notProject' });
    });
    on('drag-leave', () => setDrag(null));
    on('drag-drop', (m) => {
      setDrag(null);
      const target = dropTarget(pathsOf(m));
      if (target.kind === 'project') {
        void open(target.path, true);
      } else {
        generation.current += 1;
        setMessage({ tone: 'warning', title: `${target.name} is not a Plovencade project.`, detail: '' });
      }
    });
    return () => {
      for (const stop of stops) void stop.then((unlisten) => unlisten?.().catch(() => undefined));
    };
  }, [open]);

  const save = useCallback(async () => {
    setBusy(true);
    const mine = generation.current;
    try {
      const io = await import('./projectFileIO');
      const contents = project?.text ?? NEW_PROJECT;
      const result = await io.saveProjectThroughDialog(contents, { defaultPath: project?.path });
      if (mine !== generation.current) return;
      if (result.kind === 'saved') setProject({ path: result.path, text: contents });
      const next = io.saveMessage(result);
      if (next !== null) setMessage(next);
    } catch (e) {
      setMessage(failure(e));
    } finally {
      setBusy(false);
    }
  }, [project]);

  return { project, message, busy, drag, save };
}
