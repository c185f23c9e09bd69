// Ctrl+O and Ctrl+S do what "Open project…" and "Save project…" do. The session itself
// refuses while a dialog is open or a save is under way; a modal panel of the page covers
// the buttons, so the keys wait for it to close too.
export interface ProjectKeyActions {
  open: () => void;
  save: () => void;
}

const MODAL = '[aria-modal="true"], dialog[open]';

export function projectKeyAction(event: KeyboardEvent, root: Pick<Document, 'querySelector'>): 'open' | 'save' | null {
  if (!event.ctrlKey || event.altKey || event.metaKey || event.shiftKey || event.repeat) return null;
  const key = event.key.toLowerCase();
  const action = key === 'o' ? 'open' : key === 's' ? 'save' : null;
  if (action === null || root.querySelector(MODAL) !== null) return null;
  return action;
}

export function installProjectKeys(actions: ProjectKeyActions, target: Window = window): () => void {
  const onKey = (event: KeyboardEvent) => {
    const action = projectKeyAction(event, target.document);
    if (action === null) return;
    event.preventDefault();
    actions[action]();
  };
  target.addEventListener('keydown', onKey);
  return () => target.removeEventListener('keydown', onKey);
}
