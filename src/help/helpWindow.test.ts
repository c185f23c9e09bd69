import { afterEach, describe, expect, it, vi } from 'vitest';
import { helpPage, helpTopicFor, installHelpKey, openHelp } from './helpWindow';

function withBridge(windows: string[]) {
  const calls: { name: string; args: unknown }[] = [];
  const bridge = {
    invoke: vi.fn(async (name: string, args?: unknown) => {
      calls.push({ name, args });
      return name === 'plugin:window|get_all_windows' ? windows : null;
    }),
    Channel: class {},
  };
  vi.stubGlobal('window', { __PLOVENCADE__: bridge });
  return calls;
}

// Just enough of a document for the dialog lookup.
function fakeDocument(dialogs: { topic?: string; focused?: boolean }[]) {
  const focus = {};
  const elements = dialogs.map((d) => ({
    dataset: d.topic === undefined ? {} : { helpTopic: d.topic },
    contains: (node: unknown) => d.focused === true && node === focus,
  }));
  return {
    querySelectorAll: () => elements,
    activeElement: dialogs.some((d) => d.focused) ? focus : null,
  } as unknown as Document;
}

afterEach(() => {
  vi.unstubAllGlobals();
});

describe('help pages', () => {
  it('maps a topic to its page and window label, anything else to the landing page', () => {
    const cases = [
      { name: 'topic', topic: 'combined-beam-dialog', label: 'help-combined-beam-dialog', url: 'help/program_help/topics/combined-beam-dialog.html' },
      { name: 'no dialog', topic: null, label: 'help-index', url: 'help/program_help/index.html' },
      { name: 'path in topic', topic: '../../index', label: 'help-index', url: 'help/program_help/index.html' },
      { name: 'upper case', topic: 'About', label: 'help-index', url: 'help/program_help/index.html' },
      { name: 'url', topic: 'https://example.org/x', label: 'help-index', url: 'help/program_help/index.html' },
    ];
    for (const c of cases) expect(helpPage(c.topic), c.name).toEqual({ label: c.label, url: c.url });
  });

  it('takes the topic of the focused dialog, else of the latest dialog', () => {
    const cases = [
      { name: 'none open', dialogs: [], topic: null },
      { name: 'one', dialogs: [{ topic: 'calc-report' }], topic: 'calc-report' },
      { name: 'latest wins', dialogs: [{ topic: 'calc-report' }, { topic: 'export-pdf-dialog' }], topic: 'export-pdf-dialog' },
      { name: 'focus wins', dialogs: [{ topic: 'calc-report', focused: true }, { topic: 'export-pdf-dialog' }], topic: 'calc-report' },
      { name: 'bad slug', dialogs: [{ topic: 'a/b' }], topic: null },
    ];
    for (const c of cases) expect(helpTopicFor(fakeDocument(c.dialogs)), c.name).toBe(c.topic);
  });
});

describe('openHelp', () => {
  it('creates a help window on the page of the topic', async () => {
    const calls = withBridge(['main']);
    await openHelp('calc-report');
    expect(calls.map((c) => c.name)).toEqual(['plugin:window|get_all_windows', 'plugin:webview|create_webview_window']);
    expect(calls[1].args).toMatchObject({
      options: { label: 'help-calc-report', url: 'help/program_help/topics/calc-report.html', title: 'Plovencade Help' },
    });
  });

  it('replaces an open window of the same page', async () => {
    const calls = withBridge(['main', 'help-index']);
    await openHelp(null);
    expect(calls.map((c) => c.name)).toEqual([
      'plugin:window|get_all_windows',
      'plugin:window|destroy',
      'plugin:webview|create_webview_window',
    ]);
    expect(calls[1].args).toEqual({ label: 'help-index' });
  });
});

describe('the F1 key', () => {
  it('opens help on F1 alone and leaves other keys alone', async () => {
    const calls = withBridge(['main']);
    const target = new EventTarget() as unknown as Window;
    Object.assign(target, { document: fakeDocument([{ topic: 'about' }]) });
    const remove = installHelpKey(target);
    const press = (init: Record<string, unknown>) => {
      const event = Object.assign(new Event('keydown', { cancelable: true }), { ctrlKey: false, altKey: false, metaKey: false, shiftKey: false, ...init });
      target.dispatchEvent(event);
      return event;
    };
    expect(press({ key: 'F2' }).defaultPrevented).toBe(false);
    expect(press({ key: 'F1', ctrlKey: true }).defaultPrevented).toBe(false);
    expect(press({ key: 'F1' }).defaultPrevented).toBe(true);
    await vi.waitFor(() => expect(calls.some((c) => c.name === 'plugin:webview|create_webview_window')).toBe(true));
    expect(calls.find((c) => c.name === 'plugin:webview|create_webview_window')?.args).toMatchObject({ options: { label: 'help-about' } });
    remove();
    calls.length = 0;
    press({ key: 'F1' });
    await new Promise((r) => setTimeout(r, 10));
    expect(calls).toEqual([]);
  });
});
