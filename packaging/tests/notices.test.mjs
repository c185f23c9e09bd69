// The third-party notices of the built bundle name every package of the
// production npm tree and every Debian package whose library the program loads,
// each with its version, in four sections, with the licence texts reproduced.
import assert from 'node:assert/strict';
import { execFileSync, spawnSync } from 'node:child_process';
import { existsSync, readFileSync, realpathSync } from 'node:fs';
import { dirname, join } from 'node:path';
import { describe, test } from 'node:test';
import { fileURLToPath } from 'node:url';
import { renderNotices } from '../../scripts/gen-notices.mjs';

const ROOT = join(dirname(fileURLToPath(import.meta.url)), '..', '..');
const DIST = process.env.PV_DIST_DIR ?? join(ROOT, 'dist');
const FILE = join(DIST, 'help', 'program_help', 'THIRD_PARTY_NOTICES.txt');
const PROGRAM = process.env.PV_PROGRAM;

const SECTIONS = [
  "1. The web application's packages",
  "2. The native program's packages",
  '3. Embedded fonts',
  '4. Source code adapted from other packages',
];

function sectionsOf(text) {
  const at = SECTIONS.map((s) => text.indexOf(`\n${s}\n`));
  return SECTIONS.map((_, i) => text.slice(at[i], i + 1 < at.length ? at[i + 1] : undefined));
}

// Component header lines: "<name> <version>" followed by "License: ...".
const headers = (section) => new Set([...section.matchAll(/^-{78}\n(.+)\nLicense: /gm)].map((m) => m[1]));

// The production tree as npm itself reports it, independent of the generator's reading of the lock file.
function npmProductionTree() {
  const out = spawnSync('npm', ['ls', '--omit=dev', '--all', '--json'], { cwd: ROOT, encoding: 'utf8', maxBuffer: 64 << 20 });
  const found = new Set();
  const walk = (deps) => {
    for (const [name, info] of Object.entries(deps ?? {})) {
      if (info.missing || !info.version) continue;
      found.add(`${name} ${info.version}`);
      walk(info.dependencies);
    }
  };
  walk(JSON.parse(out.stdout).dependencies);
  return found;
}

function linkedDebianPackages(program) {
  const files = new Set();
  for (const m of execFileSync('ldd', [program], { encoding: 'utf8' }).matchAll(/=>\s+(\/\S+)\s+\(|^\s+(\/\S+)\s+\(/gm)) {
    files.add(realpathSync(m[1] ?? m[2]));
  }
  const alias = new Map();
  for (const f of files) {
    alias.set(f, f);
    alias.set(f.startsWith('/usr/lib/') ? f.slice(4) : `/usr${f}`, f);
  }
  const owners = new Map();
  const out = spawnSync('dpkg', ['-S', ...alias.keys()], { encoding: 'utf8', maxBuffer: 64 << 20 }).stdout;
  for (const line of out.split('\n')) {
    const m = /^(\S+?)(?::[a-z0-9-]+)?: (\/.+)$/.exec(line);
    if (m && alias.has(m[2])) owners.set(alias.get(m[2]), m[1].split(',')[0]);
  }
  const packages = new Map();
  for (const file of files) {
    const pkg = owners.get(file);
    assert.ok(pkg, `no Debian package owns ${file}`);
    if (!packages.has(pkg)) packages.set(pkg, execFileSync('dpkg-query', ['-W', '-f=${Version}', pkg], { encoding: 'utf8' }));
  }
  return packages;
}

describe('THIRD_PARTY_NOTICES.txt of the bundle', { skip: existsSync(FILE) ? false : `no ${FILE}` }, () => {
  const text = existsSync(FILE) ? readFileSync(FILE, 'utf8') : '';

  test('four sections in order', () => {
    let last = -1;
    for (const s of SECTIONS) {
      const at = text.indexOf(`\n${s}\n`);
      assert.ok(at > last, s);
      last = at;
    }
  });

  test('names every package of the production npm tree with its licence text', () => {
    const [web] = sectionsOf(text);
    const named = headers(web);
    const tree = npmProductionTree();
    assert.ok(tree.size >= 6, `npm reported ${tree.size} packages`);
    for (const p of tree) assert.ok(named.has(p), `missing ${p}`);
    for (const p of ['katex', 'pdfjs-dist', 'react', 'react-dom', 'konva']) {
      assert.ok([...named].some((n) => n.startsWith(`${p} `)), p);
    }
    const reactLicence = readFileSync(join(ROOT, 'node_modules/react/LICENSE'), 'utf8').trim();
    assert.ok(web.includes(reactLicence), 'the react licence text');
  });

  test('names every Debian package whose library the program loads', { skip: PROGRAM && existsSync(PROGRAM) ? false : 'program not built' }, () => {
    const [, native] = sectionsOf(text);
    const named = headers(native);
    const linked = linkedDebianPackages(PROGRAM);
    assert.ok(linked.size > 20, `${linked.size} packages`);
    for (const [pkg, version] of linked) assert.ok(named.has(`${pkg} ${version}`), `missing ${pkg} ${version}`);
    const copyright = readFileSync('/usr/share/doc/libsodium23/copyright', 'utf8').trim();
    assert.ok(native.includes(copyright), 'the libsodium copyright file');
  });

  test('lists the embedded fonts and the adapted decoders', () => {
    const [, , fonts, adapted] = sectionsOf(text);
    for (const f of ['KaTeX fonts', 'Liberation Sans', 'Liberation Mono', 'Liberation Serif', 'Foxit', 'DejaVu Sans'])
      assert.ok(fonts.includes(f), f);
    for (const a of ['OpenJPEG', 'qcms', 'CMap']) assert.ok(adapted.includes(a), a);
    assert.ok(!/Licence text not found/.test(text));
  });
});

test('a package without a licence file is named with its declared licence', () => {
  const text = renderNotices({
    npm: [{ name: 'tiny', version: '1.0.0', licence: 'ISC', homepage: '', dir: '/nonexistent', files: [] }],
    native: [{ name: 'libtiny1', version: '2.0-1', homepage: '', copyright: null }],
    fonts: [],
    adapted: [],
  });
  assert.match(text, /tiny 1\.0\.0\nLicense: ISC\n/);
  assert.match(text, /ships no licence file; its package.json declares "ISC"/);
  assert.match(text, /libtiny1 2\.0-1\nLicense: see the Debian copyright file below\n[\s\S]*No copyright file is installed/);
});
