// The page's project save in headless Chromium, end to end: the built page served
// through the program's asset handler (pv_asset_answer), its calls answered by the
// program's real dispatcher, file layer and scopes (a spawned plovencade-invoke with
// its own HOME). Only the user's pick in the save dialog comes from the test.
//
//   PV_INVOKE=<build>/bin/plovencade-invoke PV_ASSET_ANSWER=<build>/bin/pv_asset_answer \
//     node --test src/e2e/save_flow_browser.test.mjs
import { after, before, test } from 'node:test';
import assert from 'node:assert/strict';
import { execFile, spawn } from 'node:child_process';
import fs from 'node:fs';
import { createServer } from 'node:http';
import os from 'node:os';
import path from 'node:path';
import readline from 'node:readline';
import { launchChromium } from '../tests/browser/launchChromium.mjs';

const invokeTool = process.env.PV_INVOKE;
const assetTool = process.env.PV_ASSET_ANSWER;
if (!invokeTool || !assetTool) throw new Error('PV_INVOKE and PV_ASSET_ANSWER must name the built tools');

// ---- The program's dispatcher, one long-lived process ----

function startDispatcher(home) {
  const env = { ...process.env, HOME: home };
  for (const v of ['XDG_CONFIG_HOME', 'XDG_DATA_HOME', 'XDG_CACHE_HOME', 'XDG_STATE_HOME']) delete env[v];
  const child = spawn(invokeTool, [], { env, stdio: ['pipe', 'pipe', 'pipe'] });
  let stderr = '';
  child.stderr.on('data', (d) => (stderr += d));
  const waiting = new Map();
  let next = 1;
  readline.createInterface({ input: child.stdout }).on('line', (line) => {
    const answer = JSON.parse(line);
    if (!('id' in answer)) return; // channel messages
    const settle = waiting.get(answer.id);
    waiting.delete(answer.id);
    settle?.(answer);
  });
  const exited = new Promise((resolve) => child.on('exit', (code) => resolve(code)));
  return {
    call(command, args) {
      const id = next++;
      return new Promise((resolve) => {
        waiting.set(id, resolve);
        child.stdin.write(JSON.stringify({ id, command, args: args ?? {}, window: 'main' }) + '\n');
      });
    },
    async stop() {
      child.stdin.end();
      const code = await exited;
      return { code, stderr };
    },
  };
}

// ---- The built page through the program's asset handler ----

function answerAsset(origin, urlPath) {
  return new Promise((resolve, reject) => {
    execFile(assetTool, ['--origin', origin, `plovencade://localhost${urlPath}`], { maxBuffer: 256 << 20 }, (error, stdout) => {
      if (error) return reject(error);
      const a = JSON.parse(stdout);
      resolve({ status: a.status, headers: a.headers, body: Buffer.from(a.body_base64, 'base64') });
    });
  });
}

async function startAssetServer() {
  let origin = '';
  const server = createServer((request, response) => {
    answerAsset(origin, request.url ?? '/').then(
      (a) => {
        response.writeHead(a.status, Object.fromEntries(a.headers));
        response.end(a.body);
      },
      (error) => {
        response.writeHead(500, { 'Content-Type': 'text/plain' });
        response.end(String(error));
      },
    );
  });
  await new Promise((resolve) => server.listen(0, '127.0.0.1', resolve));
  origin = `http://127.0.0.1:${server.address().port}`;
  return { origin, close: () => new Promise((resolve) => server.close(resolve)) };
}

// ---- The run ----

let home;
let documents;
let dispatcher;
let assets;
let browser;
let page;
const calls = [];
const dialogs = [];
const picks = [];
const violations = [];

before(async () => {
  home = fs.mkdtempSync(path.join(os.tmpdir(), 'pv-save-flow-'));
  documents = path.join(home, 'Documents');
  fs.mkdirSync(documents);
  fs.mkdirSync(path.join(home, '.config'));
  fs.writeFileSync(path.join(home, '.config', 'user-dirs.dirs'), 'XDG_DOCUMENTS_DIR="$HOME/Documents"\n');
  dispatcher = startDispatcher(home);
  assets = await startAssetServer();
  browser = await launchChromium();
  const context = await browser.newContext();
  // Every call goes to the real dispatcher. The save dialog too (it checks the options and,
  // without a screen, answers as if cancelled); then the test's pick stands for the user's.
  await context.exposeFunction('__pvDispatch', async (command, args) => {
    calls.push(command);
    const answer = await dispatcher.call(command, args);
    if (command === 'plugin:dialog|save' && 'ok' in answer) {
      dialogs.push(args.options);
      return { ok: picks.length ? picks.shift() : null };
    }
    return answer;
  });
  await context.addInitScript(() => {
    document.addEventListener('securitypolicyviolation', (e) => console.error(`csp: ${e.violatedDirective}`));
    window.__PLOVENCADE__ = {
      invoke: (name, args) =>
        window.__pvDispatch(name, args ?? {}).then((a) => ('ok' in a ? a.ok : Promise.reject(a.error))),
      Channel: class {
        toJSON() {
          return { $channel: 0 };
        }
      },
    };
  });
  page = await context.newPage();
  page.on('console', (m) => m.text().startsWith('csp: ') && violations.push(m.text()));
  await page.goto(assets.origin + '/');
  // Save is enabled once the page knows the command line names no project.
  await page.waitForSelector('.pv-statusbar button:has-text("Save project"):enabled');
  // Counts finished saves: the button is disabled for the length of each.
  await page.evaluate(() => {
    const save = [...document.querySelectorAll('.pv-statusbar button')].find((b) => b.textContent.startsWith('Save project'));
    window.__pvSavesDone = 0;
    new MutationObserver(() => {
      if (!save.disabled) window.__pvSavesDone += 1;
    }).observe(save, { attributes: true, attributeFilter: ['disabled'] });
  });
});

after(async () => {
  await browser?.close();
  await assets?.close();
  if (dispatcher) {
    const { code, stderr } = await dispatcher.stop();
    assert.equal(code, 0, stderr);
  }
  if (home) fs.rmSync(home, { recursive: true, force: true });
});

// Clicks "Save project…" with the next pick and returns what the status bar then says.
async function saveWith(pick) {
  picks.push(pick);
  const before = calls.length;
  const done = await page.evaluate(() => window.__pvSavesDone);
  await page.click('button:has-text("Save project")');
  await page.waitForFunction((n) => window.__pvSavesDone > n, done);
  const message = await page.$eval('[data-testid=save-message]', (m) => ({
    tone: m.dataset.tone,
    parts: [...m.children].map((c) => c.textContent),
  }));
  return { message, calls: calls.slice(before) };
}

const listing = () => fs.readdirSync(documents).sort();

test('a project is copied, then saved atomically, and each refusal is shown in its own words', async () => {
  const plan = path.join(documents, 'Plan.pvd');
  const data = path.join(home, '.local', 'share', 'Plovencade');

  // No project open: the dialog starts in the data folder, made for it. A new file has no copy.
  let r = await saveWith(plan);
  assert.deepEqual(r.calls, [
    'plugin:path|resolve_directory',
    'plugin:fs|mkdir',
    'plugin:dialog|save',
    'backup_project_file',
    'save_project_atomic',
  ]);
  assert.deepEqual(r.message, { tone: 'success', parts: [`Saved to ${plan}.`] });
  assert.deepEqual(listing(), ['Plan.pvd']);
  assert.equal(fs.readFileSync(plan, 'utf8'), '{}\n');
  assert.ok(fs.statSync(data).isDirectory());

  // Outside every save root, and never granted (no real dialog ran): refused before the disk.
  const outside = path.join(home, 'Elsewhere');
  fs.mkdirSync(outside);
  r = await saveWith(path.join(outside, 'Plan.pvd'));
  assert.deepEqual(r.calls, ['plugin:dialog|save', 'backup_project_file', 'save_project_atomic']);
  assert.deepEqual(r.message, {
    tone: 'danger',
    parts: ['The project was not saved.', `Save path is outside the allowed file-system scope: ${path.join(fs.realpathSync(outside), 'Plan.pvd')}`],
  });
  assert.deepEqual(fs.readdirSync(outside), []);

  // A folder in the project's place: the rename fails and the temporary file goes.
  fs.mkdirSync(path.join(documents, 'Folder.pvd'));
  r = await saveWith(path.join(documents, 'Folder.pvd'));
  assert.deepEqual(r.message, {
    tone: 'danger',
    parts: ['The project was not saved.', 'Atomic rename over target: Is a directory (os error 21)'],
  });
  assert.deepEqual(listing(), ['Folder.pvd', 'Plan.pvd']);

  // Saved again: copy 1 is the version the save replaced.
  fs.writeFileSync(plan, '{"kept":true}\n');
  r = await saveWith(plan);
  assert.deepEqual(r.message, { tone: 'success', parts: [`Saved to ${plan}.`] });
  assert.deepEqual(listing(), ['Folder.pvd', 'Plan (Backup 1).pvd', 'Plan.pvd']);
  assert.equal(fs.readFileSync(path.join(documents, 'Plan (Backup 1).pvd'), 'utf8'), '{"kept":true}\n');

  // Every dialog asked for a project file, starting at the last saved path once there was one.
  assert.equal(dialogs.length, 4);
  for (const d of dialogs) assert.deepEqual(d.filters, [{ name: 'Plovencade project', extensions: ['pvd'] }]);
  assert.equal(dialogs[0].defaultPath, data);
  assert.equal(dialogs[3].defaultPath, plan);
  assert.deepEqual(violations, []);
});
