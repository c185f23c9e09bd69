// The generated help pages in Chromium: on screen a draft page shows its banner
// beside the sidebar; on a narrow screen the layout is one column; in print the
// sidebar, the previous/next links and the banner are gone and links are black.
import assert from 'node:assert/strict';
import { existsSync, mkdtempSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { dirname, join } from 'node:path';
import { after, before, describe, test } from 'node:test';
import { fileURLToPath, pathToFileURL } from 'node:url';
import { buildHelpSite } from './build.mjs';

const SRC = dirname(fileURLToPath(import.meta.url));
const CHROMIUM = process.env.PV_CHROMIUM ?? '/usr/bin/chromium';
let chromium = null;
try {
  ({ chromium } = await import('playwright-core'));
} catch {
  chromium = null;
}

describe('help pages by medium', { skip: chromium && existsSync(CHROMIUM) ? false : 'needs playwright-core and Chromium' }, () => {
  let out;
  let browser;
  before(async () => {
    out = mkdtempSync(join(tmpdir(), 'pv-help-media-'));
    buildHelpSite({ sourceDir: SRC, outDir: out });
    browser = await chromium.launch({
      executablePath: CHROMIUM,
      args: ['--headless', '--no-sandbox', '--disable-gpu', '--no-first-run', '--disable-background-networking'],
    });
  });
  after(async () => {
    await browser?.close();
    rmSync(out, { recursive: true, force: true });
  });

  async function look(width, media) {
    const page = await browser.newPage({ viewport: { width, height: 800 } });
    await page.emulateMedia({ media });
    await page.goto(pathToFileURL(join(out, 'topics', 'edit-pdf.html')).href);
    const state = await page.evaluate(() => {
      const shown = (sel) => {
        const el = document.querySelector(sel);
        return el !== null && getComputedStyle(el).display !== 'none';
      };
      const side = document.querySelector('.sidebar').getBoundingClientRect();
      const main = document.querySelector('.content').getBoundingClientRect();
      return {
        sidebar: shown('.sidebar'),
        banner: shown('.draft-banner'),
        pageNav: shown('.page-nav'),
        sideBySide: shown('.sidebar') && Math.abs(side.top - main.top) < 1 && main.left >= side.right - 1,
        sidebarWidth: Math.round(side.width),
        breadcrumbLink: getComputedStyle(document.querySelector('.breadcrumb a')).color,
      };
    });
    await page.close();
    return state;
  }

  test('screen: sidebar of 280px beside the content, banner and page links shown', async () => {
    const s = await look(1280, 'screen');
    assert.equal(s.sidebar, true);
    assert.equal(s.sideBySide, true);
    assert.equal(s.sidebarWidth, 280);
    assert.equal(s.banner, true);
    assert.equal(s.pageNav, true);
  });

  test('narrow screen: one column', async () => {
    const s = await look(800, 'screen');
    assert.equal(s.sidebar, true);
    assert.equal(s.sideBySide, false);
    assert.equal(s.banner, true);
  });

  test('print: no sidebar, no previous/next links, no draft banner, black links', async () => {
    const s = await look(1280, 'print');
    assert.equal(s.sidebar, false);
    assert.equal(s.pageNav, false);
    assert.equal(s.banner, false);
    assert.equal(s.breadcrumbLink, 'rgb(0, 0, 0)');
  });
});
