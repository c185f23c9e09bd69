// The drawing workspace: an empty canvas stage that follows its element's size.
import Konva from 'konva';
import { useEffect, useRef } from 'react';

export function Workspace() {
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

  return <main className="pv-workspace" ref={host} data-testid="workspace" />;
}
