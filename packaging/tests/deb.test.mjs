// Builds the .deb from the CMake build tree with CPack and checks it: control
// fields, the files it installs, and, extracted under fakeroot, a desktop entry
// that passes desktop-file-validate and names an installed program and icon, the
// project file type as an installed desktop registers it, and the copyright file.
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import { accessSync, constants, existsSync, mkdirSync, mkdtempSync, readdirSync, readFileSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { after, before, describe, test } from 'node:test';

const BUILD = process.env.PV_BUILD_DIR;
const CPACK = process.env.PV_CPACK ?? 'cpack';
const VERSION = process.env.PV_VERSION ?? '0.3.21';
const APP_ID = 'com.plovencade.desktop';
const PROJECT_TYPE = 'application/x-plovencade-project';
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
    // The opener plugin calls xdg-open.
    assert.match(field('Recommends'), /\bxdg-utils\b/);
  });

  test('installs the program, the desktop entry, the icons and the legal texts', () => {
    const listing = run('dpkg-deb', ['-c', deb]);
    const paths = new Set([...listing.matchAll(/\s\.(\/\S+)$/gm)].map((m) => m[1]));
    const expected = [
      '/usr/bin/plovencade',
      `/usr/share/applications/${APP_ID}.desktop`,
      '/usr/share/doc/plovencade/EULA.txt',
      '/usr/share/doc/plovencade/copyright',
      '/usr/share/mime/packages/plovencade.xml',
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

  test('a project file opens in the program once the desktop has taken in the package', () => {
    const entry = readFileSync(join(root, 'usr/share/applications', `${APP_ID}.desktop`), 'utf8');
    const value = (key) => new RegExp(`^${key}=(.*)$`, 'm').exec(entry)?.[1] ?? '';
    assert.ok(value('MimeType').split(';').includes(PROJECT_TYPE), value('MimeType'));
    assert.match(value('Exec'), / %f$/, 'the file manager hands over the file');
    // What Debian's triggers run when a package brings MIME and desktop files.
    run('update-mime-database', [join(root, 'usr/share/mime')]);
    run('update-desktop-database', [join(root, 'usr/share/applications')]);
    const home = join(work, 'home');
    mkdirSync(home);
    const env = {
      ...process.env,
      PATH: `${join(root, 'usr/bin')}:${process.env.PATH}`,
      XDG_DATA_DIRS: join(root, 'usr/share'),
      XDG_DATA_HOME: join(home, 'data'),
      XDG_CONFIG_HOME: join(home, 'config'),
      XDG_CONFIG_DIRS: join(home, 'config'),
    };
    // Any letter case, as the program takes the extension.
    for (const name of ['house.pvd', 'House.PVD']) {
      const file = join(home, name);
      writeFileSync(file, '{}');
      const info = run('gio', ['info', '-a', 'standard::content-type', file], { env });
      assert.match(info, new RegExp(`standard::content-type: ${PROJECT_TYPE.replace(/[.+]/g, '\\$&')}$`, 'm'), name);
    }
    const handlers = run('gio', ['mime', PROJECT_TYPE], { env });
    assert.match(handlers, new RegExp(`^Default application .*: ${APP_ID}\\.desktop$`, 'm'), handlers);
  });

  test('the copyright file is in the machine-readable format', () => {
    const text = readFileSync(join(root, 'usr/share/doc/plovencade/copyright'), 'utf8');
    // Paragraphs of fields; a line starting with white space continues the field before it.
    const paragraphs = text.trim().split(/\n[ \t]*\n/).map((block) => {
      const fields = new Map();
      let last = null;
      for (const line of block.split('\n')) {
        if (/^[ \t]/.test(line)) {
          assert.ok(last, `a continuation with no field: ${line}`);
          fields.set(last, `${fields.get(last)}\n${line.trim()}`);
          continue;
        }
        const m = /^([!-9;-~]+):\s*(.*)$/.exec(line);
        assert.ok(m, `not a field: ${line}`);
        last = m[1];
        assert.ok(!fields.has(last), `${last} twice in one paragraph`);
        fields.set(last, m[2]);
      }
      return fields;
    });
    const [header, ...rest] = paragraphs;
    assert.equal(header.get('Format'), 'https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/');
    assert.equal(header.get('Upstream-Name'), 'Plovencade');
    const files = rest.filter((p) => p.has('Files'));
    assert.ok(files.length > 0, 'no Files paragraph');
    assert.equal(files[0].get('Files'), '*', 'the first Files paragraph covers everything');
    const standalone = new Set(rest.filter((p) => !p.has('Files') && p.has('License')).map((p) => p.get('License').split('\n')[0]));
    for (const p of files) {
      assert.ok(p.get('Copyright')?.trim(), `Files: ${p.get('Files')} has no Copyright`);
      const [name, ...body] = (p.get('License') ?? '').split('\n');
      assert.ok(name.trim(), `Files: ${p.get('Files')} has no License`);
      assert.ok(body.length > 0 || standalone.has(name), `the licence ${name} has no text`);
    }
  });
});
