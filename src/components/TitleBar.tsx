// The main window has no native frame: this bar moves, minimises, maximises
// and closes it.
import type { MouseEvent } from 'react';
import { windowOperation, type WindowOperation } from '../lib/windowControls';

function run(operation: WindowOperation): void {
  windowOperation(operation).catch((error: unknown) => {
    console.error(error instanceof Error ? error.message : String(error));
  });
}

function onDragRegionMouseDown(event: MouseEvent<HTMLDivElement>): void {
  // Only a primary press on the bar itself drags; buttons keep their clicks.
  if (event.button !== 0 || (event.target as HTMLElement).closest('button') !== null) return;
  // The second press of a double-click maximises or restores, as a native title bar does.
  run(event.detail === 2 ? 'toggleMaximize' : 'startDragging');
}

export function TitleBar({ projectName = null }: { projectName?: string | null }) {
  return (
    <header className="pv-titlebar" onMouseDown={onDragRegionMouseDown}>
      <div className="pv-titlebar__title">
        Plovencade
        {projectName !== null && (
          <span className="pv-titlebar__project" data-testid="project-name">
            {projectName}
          </span>
        )}
      </div>
      <div className="pv-titlebar__controls">
        <button type="button" className="pv-titlebar__button" aria-label="Minimise" onClick={() => run('minimize')}>
          <svg viewBox="0 0 10 10" aria-hidden="true">
            <path d="M1 5h8" />
          </svg>
        </button>
        <button
          type="button"
          className="pv-titlebar__button"
          aria-label="Maximise"
          onClick={() => run('toggleMaximize')}
        >
          <svg viewBox="0 0 10 10" aria-hidden="true">
            <rect x="1.5" y="1.5" width="7" height="7" />
          </svg>
        </button>
        <button
          type="button"
          className="pv-titlebar__button pv-titlebar__button--close"
          aria-label="Close"
          onClick={() => run('close')}
        >
          <svg viewBox="0 0 10 10" aria-hidden="true">
            <path d="M1.5 1.5l7 7M8.5 1.5l-7 7" />
          </svg>
        </button>
      </div>
    </header>
  );
}
