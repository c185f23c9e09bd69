import { describe, expect, it } from 'vitest';
import { installProjectKeys, projectKeyAction } from './projectKeys';

const key = (k: string, mods: Partial<KeyboardEvent> = {}) =>
  ({ key: k, ctrlKey: false, altKey: false, metaKey: false, shiftKey: false, repeat: false, ...mods }) as KeyboardEvent;
const page = (modal: boolean) => ({ querySelector: () => (modal ? ({} as Element) : null) });

describe('project keys', () => {
  it('maps Ctrl+O and Ctrl+S, and nothing else', () => {
    const cases: { name: string; event: KeyboardEvent; modal?: boolean; action: 'open' | 'save' | null }[] = [
      { name: 'Ctrl+O', event: key('o', { ctrlKey: true }), action: 'open' },
      { name: 'Ctrl+S', event: key('s', { ctrlKey: true }), action: 'save' },
      { name: 'Caps Lock', event: key('S', { ctrlKey: true }), action: 'save' },
      { name: 'S alone', event: key('s'), action: null },
      { name: 'Ctrl+Shift+S', event: key('S', { ctrlKey: true, shiftKey: true }), action: null },
      { name: 'Ctrl+Alt+O', event: key('o', { ctrlKey: true, altKey: true }), action: null },
      { name: 'Super+S', event: key('s', { ctrlKey: true, metaKey: true }), action: null },
      { name: 'held down', event: key('s', { ctrlKey: true, repeat: true }), action: null },
      { name: 'Ctrl+Z', event: key('z', { ctrlKey: true }), action: null },
      { name: 'under a modal panel', event: key('s', { ctrlKey: true }), modal: true, action: null },
    ];
    for (const c of cases) expect(projectKeyAction(c.event, page(c.modal ?? false)), c.name).toBe(c.action);
  });

  it('runs the action once and keeps the browser from its own', () => {
    let listener: ((e: KeyboardEvent) => void) | null = null;
    const target = {
      document: page(false),
      addEventListener: (_: string, l: (e: KeyboardEvent) => void) => (listener = l),
      removeEventListener: () => (listener = null),
    } as unknown as Window;
    const ran: string[] = [];
    const stop = installProjectKeys({ open: () => ran.push('open'), save: () => ran.push('save') }, target);
    let prevented = 0;
    const press = (k: string, ctrlKey: boolean) =>
      listener?.({ ...key(k, { ctrlKey }), preventDefault: () => (prevented += 1) } as unknown as KeyboardEvent);
    press('s', true);
    press('o', true);
    press('x', true);
    press('s', false);
    stop();
    press('s', true);
    expect(ran).toEqual(['save', 'open']);
    expect(prevented).toBe(2);
  });
});
