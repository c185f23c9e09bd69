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

// A sentence the page shows begins with a capital letter, also when the native side's
// text does not; one that begins with a file's or folder's name keeps the name as it is.
export function sentence(text: string): string {
  const first = /^\s*([^\s:]*)/u.exec(text)?.[1] ?? '';
  if (/[./\\_~]/u.test(first)) return text;
  return text.replace(/^(\s*)(\p{Ll})/u, (_, space: string, letter: string) => space + letter.toLocaleUpperCase());
}

// Splits a message so that its long middle gives way first: the tail keeps the path's
// last folder and file name ("Saved to /home/…/projects/house.pvd."); without a path, the
// end gives way.
export function splitForEllipsis(text: string): [head: string, tail: string] {
  const last = text.lastIndexOf('/');
  if (last <= 0) return [text, ''];
  const before = text.lastIndexOf('/', last - 1);
  const cut = before < 0 ? last : before;
  return [text.slice(0, cut), text.slice(cut)];
}

export function ProjectMessage({ shown }: { shown: SaveMessage | null }) {
  if (shown === null) return null;
  const title = shown.title;
  const detail = sentence(shown.detail);
  const [head, tail] = splitForEllipsis(title);
  return (
    <span
      className="pv-statusbar__message"
      role="status"
      data-tone={shown.tone}
      data-testid="save-message"
      title={detail === '' ? title : `${title} ${detail}`}
    >
      <span className="pv-statusbar__title">
        <span className="pv-statusbar__head">{head}</span>
        {tail !== '' && <span className="pv-statusbar__tail">{tail}</span>}
      </span>
      {detail !== '' && <span className="pv-statusbar__detail">{detail}</span>}
    </span>
  );
}
