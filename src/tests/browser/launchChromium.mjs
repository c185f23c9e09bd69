// Headless Chromium as the browser tests launch it: Debian's build, no sandbox,
// nothing fetched in the background. Playwright gives each launch a fresh
// profile folder of its own. Plain JavaScript so that node --test scripts can
// use it as well as the Vitest suites.
import { chromium } from 'playwright-core';

export function launchChromium() {
  return chromium.launch({
    executablePath: '/usr/bin/chromium',
    args: [
      '--no-sandbox',
      '--disable-gpu',
      '--disable-quic',
      '--no-first-run',
      '--disable-background-networking',
      '--disable-component-update',
      '--disable-sync',
    ],
  });
}
