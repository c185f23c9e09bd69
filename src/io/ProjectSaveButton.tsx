// "Save project…" in the status bar: the dialog, the atomic save and the backup copies,
// then one line that says how it went, with the native side's sentence when it failed.
import { useState } from 'react';
import type { SaveMessage } from './projectFileIO';

// The workspace keeps no model yet, so the project saved is an empty one.
const EMPTY_PROJECT = '{}\n';

export function ProjectSaveButton({ projectText = () => EMPTY_PROJECT }: { projectText?: () => string }) {
  const [busy, setBusy] = useState(false);
  const [shown, setShown] = useState<SaveMessage | null>(null);
  const [lastPath, setLastPath] = useState<string | undefined>(undefined);

  const save = async () => {
    setBusy(true);
    try {
      const io = await import('./projectFileIO');
      const result = await io.saveProjectThroughDialog(projectText(), { defaultPath: lastPath });
      if (result.kind === 'saved') setLastPath(result.path);
      const next = io.saveMessage(result);
      if (next !== null) setShown(next);
    } catch (e) {
      setShown({ tone: 'danger', title: 'The project was not saved.', detail: e instanceof Error ? e.message : String(e) });
    } finally {
      setBusy(false);
    }
  };

  return (
    <>
      <button type="button" className="pv-statusbar__button" onClick={save} disabled={busy}>
        Save project…
      </button>
      {shown !== null && (
        <span className="pv-statusbar__message" role="status" data-tone={shown.tone} data-testid="save-message">
          <span>{shown.title}</span>
          {shown.detail !== '' && <span className="pv-statusbar__detail">{shown.detail}</span>}
        </span>
      )}
    </>
  );
}
