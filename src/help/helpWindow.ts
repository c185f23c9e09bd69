// F1 opens the help site in a window of its own: the topic of the open dialog,
// or the landing page when no dialog is open. A dialog names its topic with a
// data-help-topic attribute holding the topic's slug.
import { createWebviewWindow, getAllWindows, windowAction } from '../lib/plugins';

export const HELP_ROOT = 'help/program_help/';
const SLUG = /^[a-z0-9]+(-[a-z0-9]+)*$/;
const OPEN_DIALOGS = 'dialog[open][data-help-topic], [role="dialog"][data-help-topic]:not([hidden])';

// The topic of the dialog the user is in: the one holding the focus, else the
// last one opened (the latest in document order).
export function helpTopicFor(root: Document = document): string | null {
  const dialogs = [...root.querySelectorAll<HTMLElement>(OPEN_DIALOGS)];
  if (dialogs.length === 0) return null;
  const focused = root.activeElement;
  const dialog = dialogs.reverse().find((d) => focused !== null && d.contains(focused)) ?? dialogs[0];
  const topic = dialog.dataset.helpTopic ?? '';
  return SLUG.test(topic) ? topic : null;
}

export function helpPage(topic: string | null): { label: string; url: string } {
  if (topic === null || !SLUG.test(topic)) return { label: 'help-index', url: `${HELP_ROOT}index.html` };
  return { label: `help-${topic}`, url: `${HELP_ROOT}topics/${topic}.html` };
}

// An open help window for the same page is replaced, which also brings it to the front.
export async function openHelp(topic: string | null): Promise<void> {
  const { label, url } = helpPage(topic);
  if ((await getAllWindows()).includes(label)) await windowAction('destroy', label);
  await createWebviewWindow({
    label,
    url,
    title: 'Plovencade Help',
    width: 1100,
    height: 800,
    minWidth: 600,
    minHeight: 400,
    decorations: true,
  });
}

export function installHelpKey(target: Window = window): () => void {
  const onKey = (event: KeyboardEvent) => {
    if (event.key !== 'F1' || event.ctrlKey || event.altKey || event.metaKey || event.shiftKey) return;
    event.preventDefault();
    openHelp(helpTopicFor(target.document)).catch((error: unknown) => {
      console.error(`The help window could not be opened: ${error instanceof Error ? error.message : String(error)}`);
    });
  };
  target.addEventListener('keydown', onKey);
  return () => target.removeEventListener('keydown', onKey);
}
