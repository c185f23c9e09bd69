// The built page in headless Chromium over a stand-in bridge: the empty workspace, the
// status line under a long message, and the keyboard's way round the controls.
import { describe, expect, it } from 'vitest';
import { servedPage } from './servedPage';

const served = servedPage();

const LONG = '/home/u/' + Array.from({ length: 12 }, (_, i) => `folder-${i}-of-a-long-way-down`).join('/');

// The bridge answers the commands the page asks at start and in a save; `answers` sets
// the command line's and the save dialog's.
function bridge(answers: Record<string, unknown>) {
  return `
    window.__answers = ${JSON.stringify(answers)};
    window.__PLOVENCADE__ = {
      invoke: (name, args) => {
        if (name in window.__answers) return Promise.resolve(window.__answers[name]);
        if (name === 'plugin:fs|read_text_file') return Promise.resolve('{}\\n');
        if (name === 'plugin:path|resolve_directory') return Promise.resolve('/home/u/.local/share/Plovencade');
        if (name === 'backup_project_file') return Promise.resolve({ created: true });
        if (name === 'plugin:event|listen') return Promise.resolve(1);
        return Promise.resolve(null);
      },
      Channel: class { toJSON() { return '__CHANNEL__:1'; } },
    };
  `;
}

async function load(answers: Record<string, unknown>, size = { width: 900, height: 600 }) {
  await served.page.setViewportSize(size);
  await served.page.addInitScript(bridge(answers));
  await served.page.goto(served.server.url + '/');
  await served.page.waitForSelector('.pv-statusbar button:has-text("Open project"):enabled', { timeout: 600_000 });
}

// Each status-bar button's box, and whether its label fits on one line.
const buttons = () =>
  served.page.$$eval('.pv-statusbar > button', (all) =>
    all.map((b) => {
      const r = b.getBoundingClientRect();
      const line = parseFloat(getComputedStyle(b).lineHeight);
      return { text: b.textContent, x: r.x, y: r.y, w: r.width, h: r.height, oneLine: b.scrollHeight <= line * 1.5 + 6 };
    }),
  );

describe('the workspace', () => {
  it('names the three ways in while no project is open, and not once one is', async () => {
    await load({ get_cli_file_arg: null, get_cli_file_problem: null });
    const text = await served.page.textContent('[data-testid=empty-state]');
    expect(text).toContain('No project is open');
    for (const way of ['Open project…', 'Ctrl+O', 'drop a .pvd file here', 'F1']) expect(text).toContain(way);
    const box = await served.page.$eval('[data-testid=empty-state]', (e) => {
      const r = e.getBoundingClientRect();
      return { visible: r.width > 0 && r.height > 0 && getComputedStyle(e).visibility === 'visible' };
    });
    expect(box.visible).toBe(true);

    await served.fresh();
    await load({ get_cli_file_arg: '/home/u/house.pvd', get_cli_file_problem: null });
    await served.page.waitForSelector('[data-testid=project-name]');
    expect(await served.page.$('[data-testid=empty-state]')).toBeNull();
  });
});

describe('the status line', () => {
  it('never moves or wraps the buttons, and shortens a long path in its middle with the whole text as its tooltip', async () => {
    const path = `${LONG}/house.pvd`;
    await load({ get_cli_file_arg: null, get_cli_file_problem: null, 'plugin:dialog|save': path });
    const before = await buttons();
    await served.page.click('button:has-text("Save project")');
    await served.page.waitForSelector('[data-testid=save-message][data-tone=success]');
    const after = await buttons();
    expect(after).toEqual(before);
    expect(after.every((b) => b.oneLine)).toBe(true);

    const shown = await served.page.$eval('[data-testid=save-message]', (m) => {
      const head = m.querySelector('.pv-statusbar__head')!;
      const tail = m.querySelector('.pv-statusbar__tail')!;
      const diagnostics = [...document.querySelectorAll('.pv-statusbar > button')].at(-1)!.getBoundingClientRect();
      return {
        title: m.getAttribute('title'),
        text: m.textContent,
        headCut: head.scrollWidth > head.clientWidth,
        tailWhole: tail.scrollWidth <= tail.clientWidth,
        tail: tail.textContent,
        clear: m.getBoundingClientRect().right <= diagnostics.left,
        ellipsis: getComputedStyle(head).textOverflow,
      };
    });
    expect(shown).toEqual({
      title: `Saved to ${path}.`,
      text: `Saved to ${path}.`,
      headCut: true,
      tailWhole: true,
      tail: '/folder-11-of-a-long-way-down/house.pvd.',
      clear: true,
      ellipsis: 'ellipsis',
    });
  });

  it('says every command-line argument it did not open, with the sentences as the tooltip', async () => {
    const problems = [
      { path: '/home/u/plans', reason: 'folder', detail: '' },
      { path: '/dev/null', reason: 'device', detail: '' },
    ];
    await load({ get_cli_file_arg: null, get_cli_file_problem: problems });
    const message = await served.page.waitForSelector('[data-testid=save-message][data-tone=danger]');
    const said = 'plans is a folder, not a Plovencade project. null is a device, not a Plovencade project.';
    expect(await message.getAttribute('title')).toBe(said);
    expect(await message.textContent()).toBe(said);
  });
});

describe('the keyboard', () => {
  it('shows a whole focus ring on every Tab stop, and goes round without leaving the page', async () => {
    await load({ get_cli_file_arg: null, get_cli_file_problem: null });
    const stops: { name: string; ring: boolean; whole: boolean }[] = [];
    for (let i = 0; i < 8; i++) {
      await served.page.keyboard.press('Tab');
      stops.push(
        await served.page.evaluate(() => {
          const e = document.activeElement as HTMLElement | null;
          if (e === null || e === document.body) return { name: 'nothing', ring: false, whole: false };
          const s = getComputedStyle(e);
          const r = e.getBoundingClientRect();
          const reach = parseFloat(s.outlineWidth) + parseFloat(s.outlineOffset);
          const whole =
            r.left - reach >= 0 && r.top - reach >= 0 && r.right + reach <= innerWidth && r.bottom + reach <= innerHeight;
          const ring = e.matches(':focus-visible') && s.outlineStyle !== 'none' && parseFloat(s.outlineWidth) >= 2;
          return { name: e.getAttribute('aria-label') ?? e.textContent ?? e.tagName, ring, whole };
        }),
      );
    }
    const names = ['Minimise', 'Maximise', 'Close', 'Open project…', 'Save project…', 'Diagnostics'];
    expect(stops.map((s) => s.name)).toEqual([...names, 'Minimise', 'Maximise']);
    for (const s of stops) expect(s, s.name).toEqual({ name: s.name, ring: true, whole: true });

    // Shift+Tab from the first goes to the last.
    await served.page.keyboard.press('Shift+Tab');
    await served.page.keyboard.press('Shift+Tab');
    expect(await served.page.evaluate(() => document.activeElement?.textContent)).toBe('Diagnostics');
  });
});
