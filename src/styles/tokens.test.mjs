// The design tokens: the main sheet's --pv- and --ws- families, the report
// palette shared by three component sheets, the workbench's fallback-only
// properties, and the boot curtain's colours, which must equal the tokens.
import assert from 'node:assert/strict';
import { readFileSync, readdirSync } from 'node:fs';
import { dirname, join } from 'node:path';
import { test } from 'node:test';
import { fileURLToPath } from 'node:url';

const HERE = dirname(fileURLToPath(import.meta.url));
const read = (p) => readFileSync(join(HERE, p), 'utf8');

function definitions(css, prefix) {
  const map = new Map();
  for (const m of css.matchAll(new RegExp(`(${prefix}[a-z0-9-]+)\\s*:\\s*([^;]+);`, 'g'))) {
    assert.ok(!map.has(m[1]), `${m[1]} defined twice`);
    map.set(m[1], m[2].trim());
  }
  return map;
}

const main = read('index.css');
const pv = definitions(main, '--pv-');

test('the main sheet defines the 63 --pv- tokens with their values', () => {
  assert.equal(pv.size, 63);
  const expected = {
    '--pv-titlebar-h': '33px',
    '--pv-ribbon-strip-h': '31px',
    '--pv-ribbon-body-h': '127px',
    '--pv-ribbon-context-h': '38px',
    '--pv-ribbon-scrollbar-h': '6px',
    '--pv-top-bar-reserve': '230px',
    '--pv-bottom-ribbon-reserve': '45px',
    '--pv-color-overlay-surface': '#131820',
    '--pv-color-overlay-surface-raised': '#1a2030',
    '--pv-color-overlay-border': '#2a3545',
    '--pv-color-overlay-inset': '#1e2838',
    '--pv-color-overlay-text-muted': '#94a3b8',
  };
  ['2px', '4px', '8px', '10px', '12px', '16px', '20px', '24px'].forEach((v, i) => (expected[`--pv-space-${i + 1}`] = v));
  Object.assign(expected, { '--pv-radius-sm': '2px', '--pv-radius-md': '4px', '--pv-radius-lg': '6px', '--pv-radius-xl': '8px' });
  Object.assign(expected, {
    '--pv-font-size-xs': '9px',
    '--pv-font-size-sm': '11px',
    '--pv-font-size-base': '12px',
    '--pv-font-size-md': '13px',
    '--pv-font-size-lg': '14px',
    '--pv-font-size-xl': '16px',
    '--pv-font-size-2xl': '20px',
  });
  for (const [name, value] of Object.entries(expected)) assert.equal(pv.get(name), value, name);
  for (const s of ['sm', 'md', 'lg', 'dialog']) assert.ok(pv.has(`--pv-shadow-${s}`), s);
  const colours = [...pv.keys()].filter((k) => k.startsWith('--pv-color-'));
  assert.equal(colours.length, 33);
  for (const group of ['surface', 'toolbar', 'ribbon', 'text', 'accent', 'success', 'warning', 'danger', 'border', 'overlay']) {
    assert.ok(colours.some((c) => c.startsWith(`--pv-color-${group}`)), group);
  }
  assert.equal(pv.get('--pv-color-accent'), '#3b82f6');
});

test('every var() of the main sheet names a defined token', () => {
  const ws = definitions(main, '--ws-');
  for (const m of main.matchAll(/var\((--[a-z0-9-]+)\)/g)) assert.ok(pv.has(m[1]) || ws.has(m[1]), m[1]);
});

test('eleven --ws- properties: eight overlay aliases and the accent with two translucent forms', () => {
  const ws = definitions(main, '--ws-');
  assert.equal(ws.size, 11);
  const aliases = [...ws.values()].filter((v) => /^var\(--pv-color-overlay-[a-z-]+\)$/.test(v));
  assert.equal(aliases.length, 8);
  assert.equal(ws.get('--ws-accent'), '#5b9bff');
  const translucent = [...ws.values()].filter((v) => /^rgba\(91, 155, 255, 0?\.\d+\)$/.test(v));
  assert.equal(translucent.length, 2);
});

test('the boot curtain repeats the tokens', () => {
  const page = readFileSync(join(HERE, '..', 'index.html'), 'utf8');
  const style = /<style nonce="[^"]*">([\s\S]*?)<\/style>/.exec(page)[1];
  const used = new Set([...style.matchAll(/#[0-9a-f]{6}\b/gi)].map((m) => m[0].toLowerCase()));
  const tokenValues = new Set([...pv.values()].map((v) => v.toLowerCase()));
  for (const colour of used) assert.ok(tokenValues.has(colour), `curtain colour ${colour} is no token`);
  for (const name of [
    '--pv-color-overlay-surface',
    '--pv-color-overlay-surface-raised',
    '--pv-color-overlay-border',
    '--pv-color-overlay-inset',
    '--pv-color-overlay-text-muted',
    '--pv-color-accent',
  ]) {
    assert.ok(used.has(pv.get(name)), `${name} missing from the curtain`);
  }
});

test('the report palette: 49 --cr- properties, defined alike for the three report sheets', () => {
  const palette = definitions(read('components/crPalette.css'), '--cr-');
  assert.equal(palette.size, 49);
  for (const sheet of ['CalcReport.css', 'ReactionsTable.css', 'moduleShell.css']) {
    const css = read(`components/${sheet}`);
    assert.match(css, /@import '\.\/crPalette\.css';/, sheet);
    for (const m of css.matchAll(/var\((--cr-[a-z0-9-]+)\)/g)) assert.ok(palette.has(m[1]), `${sheet}: ${m[1]}`);
  }
});

test('the workbench reads 22 --cs- properties, always with a fallback, and no sheet defines them', () => {
  const css = read('components/CalcStudio.css');
  const names = new Set([...css.matchAll(/--cs-[a-z0-9-]+/g)].map((m) => m[0]));
  assert.equal(names.size, 22);
  for (const m of css.matchAll(/var\((--cs-[a-z0-9-]+)([^)]*)\)/g)) assert.match(m[2], /^,\s*\S/, `${m[1]} without fallback`);
  const sheets = ['index.css', ...readdirSync(join(HERE, 'components')).filter((n) => n.endsWith('.css')).map((n) => `components/${n}`)];
  for (const sheet of sheets) assert.doesNotMatch(read(sheet), /--cs-[a-z0-9-]+\s*:/, sheet);
});
