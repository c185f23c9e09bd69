// The built page served as the asset scheme serves it, in one headless Chromium for the
// file: each test gets a context and a page of its own (`fresh()` starts another mid-test).
import { existsSync } from 'node:fs';
import { join } from 'node:path';
import { fileURLToPath } from 'node:url';
import type { Browser, BrowserContext, Page } from 'playwright-core';
import { afterAll, afterEach, beforeAll, beforeEach } from 'vitest';
import { startAssetServer, type AssetServer } from './assetServer';
import { launchChromium } from './launchChromium.mjs';

export const distDir = process.env.PV_DIST_DIR || fileURLToPath(new URL('../../../dist', import.meta.url));

export interface ServedPage {
  server: AssetServer;
  browser: Browser;
  context: BrowserContext;
  page: Page;
  fresh(): Promise<void>;
}

export function servedPage(): ServedPage {
  const served = {} as ServedPage;
  const open = async () => {
    served.context = await served.browser.newContext();
    served.page = await served.context.newPage();
  };
  served.fresh = async () => {
    await served.context.close();
    await open();
  };
  beforeAll(async () => {
    if (!existsSync(join(distDir, 'index.html'))) throw new Error(`build the front end first: ${distDir} is empty`);
    served.server = await startAssetServer(distDir);
    served.browser = await launchChromium();
  });
  afterAll(async () => {
    await served.browser?.close();
    await served.server?.close();
  });
  beforeEach(open);
  afterEach(async () => {
    await served.context.close();
  });
  return served;
}
