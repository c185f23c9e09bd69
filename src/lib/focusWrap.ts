// Tab and Shift+Tab go round the page's controls (or the open dialog's) and never leave
// the page: past the last control the webview would hand focus to the window, where no
// focus shows at all.
const FOCUSABLE = 'button, [href], input, select, textarea, [tabindex]:not([tabindex="-1"])';

export function tabStops(scope: ParentNode): HTMLElement[] {
  return [...scope.querySelectorAll<HTMLElement>(FOCUSABLE)].filter(
    (e) => !(e as HTMLButtonElement).disabled && e.getClientRects().length > 0 && !e.closest('[inert], [hidden]'),
  );
}

// The dialog open on top takes the keys; otherwise the whole page.
function scopeOf(doc: Document): ParentNode {
  const dialogs = doc.querySelectorAll('[aria-modal="true"]');
  return dialogs.length > 0 ? dialogs[dialogs.length - 1] : doc;
}

/** Where Tab (or Shift+Tab) goes from the focused element, or null to let the page move it. */
export function wrapTarget(stops: readonly HTMLElement[], focused: Element | null, back: boolean): HTMLElement | null {
  if (stops.length === 0) return null;
  const at = focused === null ? -1 : stops.indexOf(focused as HTMLElement);
  if (at < 0) return back ? stops[stops.length - 1] : stops[0];
  if (!back && at === stops.length - 1) return stops[0];
  if (back && at === 0) return stops[stops.length - 1];
  return null;
}

export function installFocusWrap(doc: Document = document): () => void {
  const onKey = (event: KeyboardEvent) => {
    if (event.key !== 'Tab' || event.ctrlKey || event.altKey || event.metaKey || event.defaultPrevented) return;
    const target = wrapTarget(tabStops(scopeOf(doc)), doc.activeElement, event.shiftKey);
    if (target === null) return;
    event.preventDefault();
    target.focus();
  };
  doc.addEventListener('keydown', onKey);
  return () => doc.removeEventListener('keydown', onKey);
}
