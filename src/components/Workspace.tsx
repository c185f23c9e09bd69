// The drawing workspace: an empty canvas stage that follows its element's size, and while
// no project is open, the ways to open one.
import type Konva from 'konva';
import { useEffect, useRef } from 'react';
import { afterPageLoad } from '../lib/afterPageLoad';

// The canvas library is evaluated only once the page has loaded: the first view draws
// nothing on the stage, and the root page's preload link has fetched the chunk by then.
function loadCanvasLibrary(): Promise<typeof Konva> {
  return afterPageLoad().then(() => import('konva').then((module) => module.default));
}

export function Workspace({ projectOpen = false }: { projectOpen?: boolean }) {
  const host = useRef<HTMLDivElement>(null);

  useEffect(() => {
    const element = host.current;
    if (element === null) return;
    let unmounted = false;
    let stage: Konva.Stage | null = null;
    let observer: ResizeObserver | null = null;
    void loadCanvasLibrary().then((library) => {
      if (unmounted) return;
      const created = new library.Stage({
        container: element,
        width: element.clientWidth,
        height: element.clientHeight,
      });
      created.add(new library.Layer());
      observer = new ResizeObserver(() => {
        created.size({ width: element.clientWidth, height: element.clientHeight });
      });
      observer.observe(element);
      stage = created;
    });
    return () => {
      unmounted = true;
      observer?.disconnect();
      stage?.destroy();
    };
  }, []);

  return (
    <main className="pv-workspace" data-testid="workspace">
      <div className="pv-workspace__stage" ref={host} />
      {!projectOpen && (
        <div className="pv-workspace__empty" data-testid="empty-state">
          <p className="pv-workspace__empty-title">No project is open</p>
          <p className="pv-workspace__empty-hint">Choose Open project… (Ctrl+O) or drop a .pvd file here.</p>
          <p className="pv-workspace__empty-hint">Press F1 for help.</p>
        </div>
      )}
    </main>
  );
}
