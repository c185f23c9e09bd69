// "Open project…" and "Save project…" in the status bar, and the one line that says how
// the last open or save went (with the native side's sentence when it failed) or why
// Save waits.
import type { SaveMessage } from './projectFileIO';

export function ProjectOpenButton({ enabled, onOpen }: { enabled: boolean; onOpen: () => void }) {
  return (
    <button type="button" className="pv-statusbar__button" onClick={onOpen} disabled={!enabled}>
      Open project…
    </button>
  );
}

export function ProjectSaveButton({ enabled, onSave }: { enabled: boolean; onSave: () => void }) {
  return (
    <button type="button" className="pv-statusbar__button" onClick={onSave} disabled={!enabled}>
      Save project…
    </button>
  );
}

export function ProjectMessage({ shown }: { shown: SaveMessage | null }) {
  if (shown === null) return null;
  return (
    <span className="pv-statusbar__message" role="status" data-tone={shown.tone} data-testid="save-message">
      <span>{shown.title}</span>
      {shown.detail !== '' && <span className="pv-statusbar__detail">{shown.detail}</span>}
    </span>
  );
}
