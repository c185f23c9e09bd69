#!/usr/bin/env node
// Writes THIRD_PARTY_NOTICES.txt: the licences of everything the program ships
// that others wrote, in four sections — the web application's npm packages (the
// production tree of package-lock.json), the native program's Debian packages
// (the libraries it links and everything they load, found with ldd/dpkg), the
// embedded fonts, and code of other projects built into files the bundle ships.
//
// Usage: node scripts/gen-notices.mjs --out FILE [--root DIR] [--binary PROGRAM]...
// With --binary the program's own NEEDED entries are used in place of the list below.
import { execFileSync, spawnSync } from 'node:child_process';
import { existsSync, mkdirSync, readFileSync, readdirSync, realpathSync, statSync, writeFileSync } from 'node:fs';
import { dirname, join, resolve } from 'node:path';
import { fileURLToPath } from 'node:url';

const HERE = dirname(fileURLToPath(import.meta.url));

// The shared libraries the native program links directly; their dependencies are
// found from the libraries themselves.
export const NATIVE_LIBRARIES = [
  'libbrotlidec.so.1',
  'libbrotlienc.so.1',
  'libcurl.so.4',
  'libsodium.so.23',
  'libcrypto.so.3',
  'libwebkit2gtk-4.1.so.0',
  'libjavascriptcoregtk-4.1.so.0',
  'libgtk-3.so.0',
  'libgdk-3.so.0',
  'libgdk_pixbuf-2.0.so.0',
  'libsoup-3.0.so.0',
  'libglib-2.0.so.0',
  'libgio-2.0.so.0',
  'libgobject-2.0.so.0',
  'libstdc++.so.6',
  'libgcc_s.so.1',
  'libm.so.6',
  'libc.so.6',
];
// Compiled into the program from headers.
export const NATIVE_HEADER_PACKAGES = ['nlohmann-json3-dev'];

const RULE = '='.repeat(78);
const THIN = '-'.repeat(78);

function run(cmd, args) {
  try {
    return execFileSync(cmd, args, { encoding: 'utf8', stdio: ['ignore', 'pipe', 'ignore'], maxBuffer: 64 << 20 });
  } catch {
    return null;
  }
}

// ------------------------------------------------------------------ npm

const LICENSE_FILE = /^(licen[cs]e|copying|notice)([.-].*)?$/i;

function licenceFiles(dir) {
  if (!existsSync(dir)) return [];
  return readdirSync(dir)
    .filter((name) => LICENSE_FILE.test(name) && statSync(join(dir, name)).isFile())
    .sort();
}

function licenceOf(pkg) {
  if (typeof pkg.license === 'string') return pkg.license;
  if (pkg.license && typeof pkg.license.type === 'string') return pkg.license.type;
  if (Array.isArray(pkg.licenses)) return pkg.licenses.map((l) => l.type ?? l).join(' OR ');
  return 'UNKNOWN';
}

// The production tree: every package of the lock file that is not marked dev
// and is installed on this machine (optional platform packages may be absent).
export function productionPackages(root) {
  const lock = JSON.parse(readFileSync(join(root, 'package-lock.json'), 'utf8'));
  const seen = new Map();
  for (const [path, entry] of Object.entries(lock.packages ?? {})) {
    if (path === '' || entry.dev || entry.link) continue;
    const dir = join(root, path);
    const manifestPath = join(dir, 'package.json');
    if (!existsSync(manifestPath)) {
      if (entry.optional) continue;
      throw new Error(`${path} is in the production tree but not installed; run npm ci`);
    }
    const pkg = JSON.parse(readFileSync(manifestPath, 'utf8'));
    const key = `${pkg.name}@${pkg.version}`;
    if (seen.has(key)) continue;
    seen.set(key, {
      name: pkg.name,
      version: pkg.version,
      licence: licenceOf(pkg),
      homepage: typeof pkg.homepage === 'string' ? pkg.homepage : '',
      dir,
      files: licenceFiles(dir),
    });
  }
  return [...seen.values()].sort((a, b) => (a.name < b.name ? -1 : a.name > b.name ? 1 : 0));
}

// ------------------------------------------------------------------ Debian

let ldCache = null;

function libraryPath(soname) {
  // ldconfig lives in sbin, which a plain user's PATH may not hold.
  ldCache ??= run('ldconfig', ['-p']) ?? run('/usr/sbin/ldconfig', ['-p']) ?? run('/sbin/ldconfig', ['-p']) ?? '';
  const cache = ldCache;
  const arch = process.arch === 'x64' ? 'x86-64' : process.arch;
  let fallback = null;
  for (const line of cache.split('\n')) {
    const m = /^\s*(\S+) \(([^)]*)\) => (\S+)$/.exec(line);
    if (!m || m[1] !== soname) continue;
    if (m[2].includes(arch)) return m[3];
    fallback ??= m[3];
  }
  return fallback;
}

function neededOf(binary) {
  const out = run('readelf', ['-d', binary]) ?? '';
  return [...out.matchAll(/\(NEEDED\)\s+Shared library: \[([^\]]+)\]/g)].map((m) => m[1]);
}

// Every library file loaded with `roots`, as real paths.
export function libraryClosure(sonames) {
  const files = new Set();
  for (const soname of sonames) {
    const path = libraryPath(soname);
    if (!path) continue;
    files.add(realpathSync(path));
    const out = run('ldd', [path]) ?? '';
    for (const m of out.matchAll(/=>\s+(\/\S+)\s+\(/g)) files.add(realpathSync(m[1]));
    for (const m of out.matchAll(/^\s+(\/\S+)\s+\(/gm)) files.add(realpathSync(m[1]));
  }
  return [...files].sort();
}

// Owning package of each file, in one dpkg call. dpkg knows the path a package
// installed, which may be the merged-/usr alias of the real one.
function packagesOfFiles(files) {
  const alias = new Map();
  for (const f of files) {
    alias.set(f, f);
    if (f.startsWith('/usr/lib/')) alias.set(f.slice(4), f);
    else if (f.startsWith('/lib')) alias.set(`/usr${f}`, f);
  }
  const result = spawnSync('dpkg', ['-S', ...alias.keys()], { encoding: 'utf8', maxBuffer: 64 << 20 });
  const owner = new Map();
  for (const line of (result.stdout ?? '').split('\n')) {
    const m = /^([^:]+(?::[a-z0-9-]+)?(?:, [^:]+)*): (\/.+)$/.exec(line);
    if (!m || !alias.has(m[2])) continue;
    owner.set(alias.get(m[2]), m[1].split(', ')[0].split(':')[0].trim());
  }
  return owner;
}

function debianPackage(name) {
  const info = run('dpkg-query', ['-W', '-f=${Version}\t${Source}\t${Homepage}', name]);
  if (info === null) return null;
  const [version, source, homepage] = info.split('\t');
  const docDirs = [`/usr/share/doc/${name}`, `/usr/share/doc/${name.replace(/:.*$/, '')}`];
  if (source) docDirs.push(`/usr/share/doc/${source.split(' ')[0]}`);
  const copyright = docDirs.map((d) => join(d, 'copyright')).find((p) => existsSync(p)) ?? null;
  return { name, version, homepage: homepage ?? '', copyright };
}

export function nativePackages({ sonames = NATIVE_LIBRARIES, headerPackages = NATIVE_HEADER_PACKAGES } = {}) {
  const names = new Set(headerPackages);
  const unowned = [];
  const files = libraryClosure(sonames);
  const owner = packagesOfFiles(files);
  for (const file of files) {
    const pkg = owner.get(file);
    if (pkg) names.add(pkg);
    else unowned.push(file);
  }
  const packages = [...names].sort().map((n) => debianPackage(n)).filter((p) => p !== null);
  return { packages, unowned };
}

// ------------------------------------------------------------------ fonts and adapted code

// The installed version of a Debian package, or "unknown".
function debianVersion(name) {
  const out = spawnSync('dpkg-query', ['-W', '-f=${Version}', name], { encoding: 'utf8' });
  return out.status === 0 && out.stdout ? out.stdout : 'unknown';
}

function fontEntries(root) {
  const nm = (p) => join(root, 'node_modules', p);
  const version = (p) => JSON.parse(readFileSync(nm(`${p}/package.json`), 'utf8')).version;
  return [
    {
      name: 'KaTeX fonts (20 faces, TrueType, WOFF and WOFF2)',
      version: `katex ${version('katex')}`,
      licence: 'MIT',
      files: [nm('katex/LICENSE')],
    },
    {
      name: 'Liberation Sans (Regular, Bold, Italic, Bold Italic)',
      version: `pdfjs-dist ${version('pdfjs-dist')}`,
      licence: 'OFL-1.1',
      files: [nm('pdfjs-dist/standard_fonts/LICENSE_LIBERATION')],
    },
    {
      name: 'Liberation Mono and Liberation Serif (Regular, Bold, Italic, Bold Italic)',
      version: `fonts-liberation2 ${debianVersion('fonts-liberation2')}`,
      licence: 'OFL-1.1',
      files: ['/usr/share/doc/fonts-liberation2/copyright'],
    },
    {
      name: 'Foxit standard PDF fonts (10 faces)',
      version: `pdfjs-dist ${version('pdfjs-dist')}`,
      licence: 'BSD-3-Clause (Foxit)',
      files: [nm('pdfjs-dist/standard_fonts/LICENSE_FOXIT')],
    },
    {
      name: 'DejaVu Sans',
      version: `dejavu-fonts-ttf ${version('dejavu-fonts-ttf')}`,
      licence: 'Bitstream-Vera AND Arev',
      files: [nm('dejavu-fonts-ttf/LICENSE')],
    },
  ];
}

function adaptedEntries(root) {
  const nm = (p) => join(root, 'node_modules', p);
  return [
    {
      name: 'OpenJPEG JPEG 2000 decoder (WebAssembly and script builds in pdfjs-dist)',
      version: 'as built by PDF.js',
      licence: 'BSD-2-Clause',
      files: [nm('pdfjs-dist/wasm/LICENSE_OPENJPEG'), nm('pdfjs-dist/wasm/LICENSE_PDFJS_OPENJPEG')],
    },
    {
      name: 'qcms colour management (WebAssembly build in pdfjs-dist)',
      version: 'as built by PDF.js',
      licence: 'MIT',
      files: [nm('pdfjs-dist/wasm/LICENSE_QCMS'), nm('pdfjs-dist/wasm/LICENSE_PDFJS_QCMS')],
    },
    {
      name: 'Adobe CMap resources (packed character maps in pdfjs-dist)',
      version: 'as packed by PDF.js',
      licence: 'BSD-3-Clause',
      files: [nm('pdfjs-dist/cmaps/LICENSE')],
    },
    {
      name: 'CGATS001Compat-v2-micro ICC profile (in pdfjs-dist)',
      version: 'as shipped by PDF.js',
      licence: 'see text',
      files: [nm('pdfjs-dist/iccs/LICENSE')],
    },
  ];
}

// ------------------------------------------------------------------ text

function readText(path) {
  return readFileSync(path, 'utf8').replace(/\r\n?/g, '\n').trimEnd();
}

function section(number, title, intro) {
  return `${RULE}\n${number}. ${title}\n${RULE}\n\n${intro}\n`;
}

function component({ name, version, licence, homepage }, texts, missing) {
  const head = [`${THIN}`, `${name} ${version}`, `License: ${licence}`];
  if (homepage) head.push(`Homepage: ${homepage}`);
  head.push(THIN);
  const body = texts.length ? texts.join('\n\n') : missing;
  return `${head.join('\n')}\n\n${body}\n`;
}

export function renderNotices({ npm, native, fonts, adapted, appName = 'Plovencade' }) {
  const out = [];
  out.push(`${appName} — third-party notices\n`);
  out.push(
    'This program includes software and fonts by others. Each component is listed\n' +
      'below with its version and licence, followed by the licence text as the\n' +
      'component ships it.\n',
  );
  out.push(section(1, "The web application's packages", `Production npm packages of the web application (${npm.length}).`));
  for (const p of npm) {
    const texts = p.files.map((f) => `[${f}]\n${readText(join(p.dir, f))}`);
    out.push(component(p, texts, `(The package ships no licence file; its package.json declares "${p.licence}".)`));
  }
  out.push(
    section(2, "The native program's packages", `Debian packages whose libraries the native program loads, or whose headers it is compiled with (${native.length}).`),
  );
  for (const p of native) {
    const texts = p.copyright ? [`[${p.copyright}]\n${readText(p.copyright)}`] : [];
    out.push(component({ ...p, licence: 'see the Debian copyright file below' }, texts, '(No copyright file is installed for this package.)'));
  }
  out.push(section(3, 'Embedded fonts', `Fonts carried in the bundle (${fonts.length}).`));
  for (const f of fonts) out.push(component(f, f.files.filter(existsSync).map((p) => readText(p)), '(Licence text not found.)'));
  out.push(section(4, 'Source code adapted from other packages', `Code of other projects built into files the bundle ships (${adapted.length}).`));
  for (const a of adapted) out.push(component(a, a.files.filter(existsSync).map((p) => readText(p)), '(Licence text not found.)'));
  return out.join('\n');
}

export function generateNotices({ root, binaries = [] }) {
  const sonames = binaries.length ? [...new Set(binaries.flatMap(neededOf))] : NATIVE_LIBRARIES;
  const { packages } = nativePackages({ sonames });
  return renderNotices({
    npm: productionPackages(root),
    native: packages,
    fonts: fontEntries(root),
    adapted: adaptedEntries(root),
  });
}

function main(argv) {
  const values = (name) => argv.flatMap((a, i) => (a === name && argv[i + 1] ? [argv[i + 1]] : []));
  const out = values('--out')[0];
  if (!out) {
    process.stderr.write('usage: node scripts/gen-notices.mjs --out FILE [--root DIR] [--binary PROGRAM]...\n');
    return 2;
  }
  const root = resolve(values('--root')[0] ?? join(HERE, '..'));
  const text = generateNotices({ root, binaries: values('--binary') });
  mkdirSync(dirname(resolve(out)), { recursive: true });
  writeFileSync(resolve(out), text);
  process.stdout.write(`notices: ${text.length} bytes written to ${out}\n`);
  return 0;
}

if (process.argv[1] && resolve(process.argv[1]) === fileURLToPath(import.meta.url)) {
  process.exitCode = main(process.argv.slice(2));
}
