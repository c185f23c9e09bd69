// Shown over the window while files are dragged onto it: what letting go will do.
import type { DragFeedback } from './useOpenProject';

export function DropFeedback({ drag }: { drag: DragFeedback | null }) {
  if (drag === null) return null;
  return (
    <div className="pv-drop" data-testid="drop-feedback" data-kind={drag.kind} aria-live="polite">
      <div className="pv-drop__card">
        {drag.kind === 'project' ? `Drop to open ${drag.name}` : 'Not a Plovencade project'}
      </div>
    </div>
  );
}
