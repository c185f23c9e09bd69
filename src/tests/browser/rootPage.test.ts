// The built root page in headless Chromium under the asset scheme's policy:
// the boot curtain's behaviour, the policy's refusals and the title bar.
import { readFileSync } from 'node:fs';
import { join } from 'node:path';
import { describe, expect, it } from 'vitest';
import { distDir, servedPage } from './servedPage';

const KEY = 'plovencade-boot-curtain';
const ENTRY = /\/assets\/index-[^/]+\.js$/;

const served = servedPage();

// Runs before any script of the page: records every change of the curtain's
// hidden attribute and every policy violation.
function recorders(sessionValue: string | null) {
  return `
    window.__curtainChanges = [];
    window.__violations = [];
    ${sessionValue === null ? '' : `sessionStorage.setItem(${JSON.stringify(KEY)}, ${JSON.stringify(sessionValue)});`}
    document.addEventListener('securitypolicyviolation', (e) => {
      window.__violations.push(e.violatedDirective + ' ' + (e.blockedURI || e.sample));
    });
    new MutationObserver((records) => {
      for (const r of records) {
        if (r.target.id === 'boot-splash') {
          window.__curtainChanges.push(r.attributeName + ':' + r.target.getAttribute(r.attributeName));
        }
      }
    }).observe(document, { subtree: true, attributes: true, attributeFilter: ['hidden', 'data-leaving'] });
  `;
}

const curtainUp = () => served.page.evaluate(() => !document.getElementById('boot-splash')!.hasAttribute('hidden'));
const curtainDisplay = () => served.page.evaluate(() => getComputedStyle(document.getElementById('boot-splash')!).display);
const appRendered = () => served.page.waitForSelector('.pv-titlebar', { timeout: 600_000 });

function gate() {
  let open!: () => void;
  const opened = new Promise<void>((resolve) => (open = resolve));
  return { open, opened };
}

describe(`root page (served by the ${process.env.PV_ASSET_ANSWER ? 'program handler' : 'stand-in'})`, () => {
  it('is built in the fixed order of the root page', async () => {
    const html = readFileSync(join(distDir, 'index.html'), 'utf8');
    const outline = await served.page.evaluate((text) => {
      const doc = new DOMParser().parseFromString(text, 'text/html');
      const describe = (e: Element) =>
        [e.tagName.toLowerCase(), ...[...e.attributes].map((a) => `${a.name}=${a.value.replace(/-[A-Za-z0-9_-]{8}\./, '-HASH.')}`)].join(' ');
      const splash = doc.getElementById('boot-splash')!;
      return {
        lang: doc.documentElement.lang,
        head: [...doc.head.children].map(describe),
        body: [...doc.body.children].map((e) => (e.tagName === 'SCRIPT' ? 'script' : describe(e))),
        curtain: [...splash.querySelectorAll('*')].map((e) => `${e.className}:${e.children.length === 0 ? e.textContent : ''}`),
        title: doc.title,
      };
    }, html);
    expect(outline).toEqual({
      lang: 'en',
      head: [
        'meta charset=UTF-8',
        'link rel=icon type=image/svg+xml href=/vite.svg',
        'meta name=viewport content=width=device-width, initial-scale=1.0',
        'title',
        'style nonce=__PV_STYLE_NONCE__',
        'script type=module crossorigin= src=/assets/index-HASH.js',
        'link rel=modulepreload crossorigin= href=/assets/react-vendor-HASH.js',
        'link rel=modulepreload crossorigin= href=/assets/konva-vendor-HASH.js',
        'link rel=modulepreload crossorigin= href=/assets/native-client-HASH.js',
        'link rel=stylesheet crossorigin= href=/assets/index-HASH.css',
      ],
      body: ['div id=boot-splash role=status aria-live=polite hidden=', 'script', 'div id=root', 'script'],
      curtain: [
        'bootSplash__card:',
        'bootSplash__mark:Plovencade',
        'bootSplash__track:',
        'bootSplash__bar:',
        'bootSplash__status:Opening the project',
      ],
      title: 'plovencade',
    });
  });

  it('loads under its policy with no violation and never shows the curtain on a cold start', async () => {
    await served.page.addInitScript(recorders(null));
    await served.page.goto(served.server.url + '/');
    await appRendered();
    await served.page.waitForTimeout(300);
    expect(await served.page.evaluate(() => (window as any).__curtainChanges)).toEqual([]);
    expect(await curtainDisplay()).toBe('none');
    expect(await served.page.evaluate(() => (window as any).__violations)).toEqual([]);
    // The style element applies, so its nonce was accepted.
    expect(await served.page.evaluate(() => getComputedStyle(document.body).backgroundColor)).toBe('rgb(19, 24, 32)');
    expect(await served.page.evaluate(() => sessionStorage.getItem('plovencade-boot-curtain'))).toBeNull();
  });

  it('with "1" under the key raises the curtain before the entry script runs, then lowers it in two steps', async () => {
    const entry = gate();
    await served.page.route(ENTRY, async (route) => {
      await entry.opened;
      await route.continue();
    });
    await served.page.addInitScript(recorders('1'));
    await served.page.goto(served.server.url + '/', { waitUntil: 'commit' });
    await served.page.waitForFunction(() => document.getElementById('root') !== null);
    expect(await curtainUp()).toBe(true);
    expect(await curtainDisplay()).toBe('flex');
    expect(await served.page.evaluate(() => document.getElementById('root')!.childElementCount)).toBe(0);

    entry.open();
    await appRendered();
    await served.page.waitForFunction(() => document.getElementById('boot-splash')!.hasAttribute('hidden'));
    expect(await served.page.evaluate(() => (window as any).__curtainChanges)).toEqual([
      'hidden:null',
      'data-leaving:true',
      'hidden:',
    ]);
    expect(await curtainDisplay()).toBe('none');
    expect(await served.page.evaluate(() => document.getElementById('boot-splash') !== null)).toBe(true);
  });

  it('evaluates the canvas library only after the load event, from the chunk its preload link fetched', async () => {
    const konvaRequests: string[] = [];
    served.page.on('request', (request) => {
      if (/\/assets\/konva-vendor-[^/]+\.js$/.test(request.url())) konvaRequests.push(request.url());
    });
    // Registered before any script of the page, so it runs first within the load event.
    await served.page.addInitScript(`
      window.__atLoad = null;
      window.addEventListener('load', () => {
        window.__atLoad = {
          canvasLibrary: typeof window.Konva,
          stageCanvases: document.querySelectorAll('.pv-workspace__stage canvas').length,
        };
      });
    `);
    await served.page.goto(served.server.url + '/');
    await appRendered();
    await served.page.waitForSelector('.pv-workspace__stage canvas', { state: 'attached' });
    expect(await served.page.evaluate(() => (window as any).__atLoad)).toEqual({ canvasLibrary: 'undefined', stageCanvases: 0 });
    expect(await served.page.evaluate(() => typeof (window as any).Konva)).toBe('object');
    expect(konvaRequests.length).toBe(1);
  });

  it('raises the curtain for "1" only', async () => {
    for (const value of ['true', '0', '', ' 1', '11']) {
      const p = await served.context.newPage();
      await p.addInitScript(recorders(value));
      await p.goto(served.server.url + '/');
      await p.waitForSelector('.pv-titlebar');
      expect(await p.evaluate(() => (window as any).__curtainChanges), JSON.stringify(value)).toEqual([]);
      await p.close();
    }
  });

  it('drops the curtain and the key 15 s after load when the scripts never arrive', async () => {
    // The page's clock stands still from before its first script: only runFor moves
    // it, so however long the load takes, the 15 s count from the timer's start.
    const start = new Date('2026-01-05T09:00:00Z');
    await served.page.clock.install({ time: start });
    await served.page.clock.pauseAt(new Date(start.getTime() + 3_600_000));
    await served.page.route(ENTRY, (route) => route.abort());
    await served.page.addInitScript(recorders('1'));
    await served.page.goto(served.server.url + '/');
    expect(await curtainUp()).toBe(true);
    await served.page.clock.runFor(14_900);
    expect(await curtainUp()).toBe(true);
    await served.page.clock.runFor(200);
    expect(await curtainUp()).toBe(false);
    expect(await served.page.evaluate(() => sessionStorage.getItem('plovencade-boot-curtain'))).toBeNull();
  });

  it('shows a static full-width bar under reduced motion', async () => {
    await served.page.emulateMedia({ reducedMotion: 'reduce' });
    await served.page.route(ENTRY, () => new Promise(() => {}));
    await served.page.addInitScript(recorders('1'));
    await served.page.goto(served.server.url + '/', { waitUntil: 'commit' });
    await served.page.waitForFunction(() => document.getElementById('root') !== null);
    expect(await curtainUp()).toBe(true);
    const bar = await served.page.evaluate(() => {
      const s = getComputedStyle(document.querySelector('.bootSplash__bar')!);
      return { width: s.width, animation: s.animationName };
    });
    expect(bar).toEqual({ width: '180px', animation: 'none' });
  });

  it('refuses an inline script that is not hashed, in the page and added later', async () => {
    // The served page with one more inline script, under the header it was served with.
    await served.page.route(/\/$/, async (route) => {
      const response = await route.fetch();
      const body = (await response.text()).replace('<div id="root">', '<script>window.__extra = 1;</script><div id="root">');
      await route.fulfill({ response, body });
    });
    await served.page.addInitScript(recorders(null));
    await served.page.goto(served.server.url + '/');
    await appRendered();
    await served.page.evaluate(() => {
      const s = document.createElement('script');
      s.textContent = 'window.__injected = 1;';
      document.body.append(s);
    });
    // Both refusals are reported by events; wait for them rather than for a while.
    await served.page.waitForFunction(() => (window as any).__violations.length >= 2);
    expect(await served.page.evaluate(() => [(window as any).__extra, (window as any).__injected])).toEqual([
      undefined,
      undefined,
    ]);
    const violations: string[] = await served.page.evaluate(() => (window as any).__violations);
    expect(violations.length).toBe(2);
    for (const v of violations) expect(v).toMatch(/^script-src/);
  });

  it('moves, minimises, maximises and closes the window through the window commands', async () => {
    await served.page.addInitScript(`
      window.__calls = [];
      window.__PLOVENCADE__ = {
        invoke: (name, args) => { window.__calls.push(name); return Promise.resolve(null); },
        Channel: class {},
      };
    `);
    await served.page.goto(served.server.url + '/');
    await appRendered();
    await served.page.mouse.move(100, 15);
    await served.page.mouse.down();
    await served.page.mouse.up();
    await served.page.click('button[aria-label="Minimise"]');
    await served.page.click('button[aria-label="Maximise"]');
    await served.page.click('button[aria-label="Close"]');
    // Only the window commands: the page also asks other commands at start (automation status).
    const calls: string[] = await served.page.evaluate(() => (window as any).__calls);
    expect(calls.filter((name) => name.startsWith('plugin:window|'))).toEqual([
      'plugin:window|start_dragging',
      'plugin:window|minimize',
      'plugin:window|toggle_maximize',
      'plugin:window|close',
    ]);
  });
});
