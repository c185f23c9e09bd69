// The boot curtain of the root page: raised by the page's first inline script
// when the session holds the key, lowered here once the application has drawn.

export const BOOT_CURTAIN_KEY = 'plovencade-boot-curtain';
export const BOOT_CURTAIN_ID = 'boot-splash';
export const BOOT_CURTAIN_FADE_MS = 160;

interface CurtainElement {
  hasAttribute(name: string): boolean;
  setAttribute(name: string, value: string): void;
}

interface CurtainDocument {
  getElementById(id: string): CurtainElement | null;
}

// Two steps: fade with clicks passing through, then hidden. The element stays,
// so that the next project switch raises the same one.
export function lowerBootCurtain(
  doc: CurtainDocument = document,
  schedule: (fn: () => void, ms: number) => unknown = (fn, ms) => window.setTimeout(fn, ms),
): void {
  const curtain = doc.getElementById(BOOT_CURTAIN_ID);
  if (curtain === null || curtain.hasAttribute('hidden')) return;
  curtain.setAttribute('data-leaving', 'true');
  schedule(() => curtain.setAttribute('hidden', ''), BOOT_CURTAIN_FADE_MS);
}

// Covers the reload of a project switch: the key survives the reload, not the window.
export function showBootSplash(
  storage: Pick<Storage, 'setItem'> = window.sessionStorage,
  reload: () => void = () => window.location.reload(),
): void {
  try {
    storage.setItem(BOOT_CURTAIN_KEY, '1');
  } catch {
    // Without session storage the reload simply runs uncovered.
  }
  reload();
}
