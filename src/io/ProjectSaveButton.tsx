// "Save project…" in the status bar and the one line that says how the last save or
// open went, with the native side's sentence when it failed.
import type { SaveMessage } from './projectFileIO';

export function ProjectSaveButton({ busy, onSave }: { busy: boolean; onSave: () => void }) {
  return (
    <button type="button" className="pv-statusbar__button" onClick={onSave} disabled={busy}>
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
