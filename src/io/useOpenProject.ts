// The page's project session in React, and the drag over the window: the shell grants the
// dropped files and reports the drag as events.
import { useEffect, useMemo, useState, useSyncExternalStore } from 'react';
import { listen, type EventMessage, type Unlisten } from '../lib/plugins';
import { dropTarget, fileName } from './openProject';
import { canOpen, canSave, nativeSessionIO, ProjectSession, statusLine } from './projectSession';

// What the window shows while files are dragged over it.
export type DragFeedback = { kind: 'project'; name: string } | { kind: 'notProject' };

interface DragPayload {
  paths?: unknown;
}

const pathsOf = (message: EventMessage<DragPayload>): string[] =>
  Array.isArray(message.payload?.paths) ? message.payload.paths.filter((p): p is string => typeof p === 'string') : [];

export function useOpenProject() {
  const [session] = useState(() => new ProjectSession(nativeSessionIO()));
  const state = useSyncExternalStore(session.subscribe, session.get);
  const [drag, setDrag] = useState<DragFeedback | null>(null);
  // One pair for the session's life, so a key handler holding them is installed once.
  const actions = useMemo(
    () => ({ save: () => session.save(), openThroughDialog: () => session.openThroughDialog() }),
    [session],
  );

  useEffect(() => {
    void session.start();
  }, [session]);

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
      if (target.kind === 'project') void session.open(target.path, true);
      else session.refuseDrop(target.name);
    });
    return () => {
      for (const stop of stops) void stop.then((unlisten) => unlisten?.().catch(() => undefined));
    };
  }, [session]);

  return {
    project: state.project,
    message: statusLine(state),
    saveEnabled: canSave(state),
    openEnabled: canOpen(state),
    drag,
    ...actions,
  };
}
