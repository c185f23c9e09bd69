// The drawing workspace: an empty canvas stage that follows its element's size, and while
// no project is open, the ways to open one.
import Konva from 'konva';
import { useEffect, useRef } from 'react';

export function Workspace({ projectOpen = false }: { projectOpen?: boolean }) {
  const host = useRef<HTMLDivElement>(null);

  useEffect(() => {
    const element = host.current;
    if (element === null) return;
    const stage = new Konva.Stage({
      container: element,
      width: element.clientWidth,
      height: element.clientHeight,
    });
    stage.add(new Konva.Layer());
    const observer = new ResizeObserver(() => {
      stage.size({ width: element.clientWidth, height: element.clientHeight });
    });
    observer.observe(element);
    return () => {
      observer.disconnect();
      stage.destroy();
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
