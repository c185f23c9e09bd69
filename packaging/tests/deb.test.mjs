// Builds the .deb from the CMake build tree with CPack and checks it: control
// fields, the files it installs, and, extracted under fakeroot, a desktop entry
// that passes desktop-file-validate and names an installed program and icon.
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import { accessSync, constants, existsSync, mkdtempSync, readdirSync, readFileSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { after, before, describe, test } from 'node:test';

const BUILD = process.env.PV_BUILD_DIR;
const CPACK = process.env.PV_CPACK ?? 'cpack';
const VERSION = process.env.PV_VERSION ?? '0.3.21';
const APP_ID = 'com.plovencade.desktop';
const SIZES = [16, 22, 24, 32, 48, 64, 128, 256, 512];

const run = (cmd, args, options = {}) => execFileSync(cmd, args, { encoding: 'utf8', maxBuffer: 64 << 20, ...options });

describe('the .deb package', { skip: BUILD && existsSync(join(BUILD, 'CPackConfig.cmake')) ? false : 'no configured build tree' }, () => {
  let work;
  let deb;
  let root;
  before(() => {
    work = mkdtempSync(join(tmpdir(), 'pv-deb-'));
    run(CPACK, ['-G', 'DEB', '--config', join(BUILD, 'CPackConfig.cmake'), '-B', work], { cwd: BUILD });
    const debs = readdirSync(work).filter((n) => n.endsWith('.deb'));
    assert.equal(debs.length, 1, debs.join(' '));
    deb = join(work, debs[0]);
    root = join(work, 'root');
    run('fakeroot', ['dpkg-deb', '-x', deb, root]);
  });
  after(() => rmSync(work, { recursive: true, force: true }));

  test('control fields', () => {
    const field = (name) => run('dpkg-deb', ['-f', deb, name]).trim();
    assert.equal(field('Package'), 'plovencade');
    assert.equal(field('Version'), VERSION);
    assert.equal(field('Architecture'), run('dpkg', ['--print-architecture']).trim());
    assert.equal(field('Section'), 'science');
    // Found from the program's libraries, so the install pulls in the runtime.
    for (const dep of ['libwebkit2gtk-4.1-0', 'libgtk-3-0', 'libsodium23', 'libcurl4', 'libbrotli1']) {
      assert.match(field('Depends'), new RegExp(`\\b${dep.replace(/[.+]/g, '\\$&')}\\b`), dep);
    }
  });

  test('installs the program, the desktop entry, the icons and the legal texts', () => {
    const listing = run('dpkg-deb', ['-c', deb]);
    const paths = new Set([...listing.matchAll(/\s\.(\/\S+)$/gm)].map((m) => m[1]));
    const expected = [
      '/usr/bin/plovencade',
      `/usr/share/applications/${APP_ID}.desktop`,
      '/usr/share/doc/plovencade/EULA.txt',
      ...SIZES.map((s) => `/usr/share/icons/hicolor/${s}x${s}/apps/${APP_ID}.png`),
    ];
    for (const p of expected) assert.ok(paths.has(p), `${p} not in the package`);
    const notices = join(process.env.PV_DIST_DIR ?? join(BUILD, '..', 'dist'), 'help/program_help/THIRD_PARTY_NOTICES.txt');
    if (existsSync(notices)) assert.ok(paths.has('/usr/share/doc/plovencade/THIRD_PARTY_NOTICES.txt'));
    // Nothing outside /usr.
    for (const p of paths) assert.ok(p.startsWith('/usr/'), p);
  });

  test('the extracted desktop entry passes desktop-file-validate and names what the package installs', () => {
    const entry = join(root, 'usr/share/applications', `${APP_ID}.desktop`);
    run('desktop-file-validate', [entry]);
    const text = readFileSync(entry, 'utf8');
    const value = (key) => new RegExp(`^${key}=(.*)$`, 'm').exec(text)?.[1];
    const program = value('Exec').split(' ')[0];
    accessSync(join(root, 'usr/bin', program), constants.X_OK);
    assert.equal(value('Icon'), APP_ID);
    assert.equal(value('StartupWMClass'), APP_ID);
    for (const s of SIZES) {
      const icon = readFileSync(join(root, `usr/share/icons/hicolor/${s}x${s}/apps/${APP_ID}.png`));
      assert.equal(icon.readUInt32BE(16), s, `${s}px icon width`);
    }
    const eula = readFileSync(join(root, 'usr/share/doc/plovencade/EULA.txt'), 'utf8');
    assert.match(eula, /END USER LICENCE AGREEMENT/);
  });
});
