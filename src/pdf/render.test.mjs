// End to end: the built bundle renders page 1 of a PDF in Chromium under the
// program's content-security policy, the renderer fetching its worker, character
// maps and standard fonts from the bundle's own paths; and the data folders in
// dist/ equal the pinned package's byte for byte.
// Run: node --test src/pdf/   (needs a built dist/; SCREENSHOT_DIR keeps the picture)
import assert from 'node:assert/strict';
import { execFile } from 'node:child_process';
import { createHash } from 'node:crypto';
import { existsSync, readFileSync, readdirSync, statSync, writeFileSync } from 'node:fs';
import { createServer } from 'node:http';
import { dirname, extname, join, relative, sep } from 'node:path';
import { after, before, describe, test } from 'node:test';
import { fileURLToPath } from 'node:url';

const ROOT = join(dirname(fileURLToPath(import.meta.url)), '..', '..');
const DIST = process.env.PV_DIST_DIR ?? join(ROOT, 'dist');
const PACKAGE = join(ROOT, 'node_modules', 'pdfjs-dist');
const VERSION = '5.4.296';
const CHROMIUM = process.env.PV_CHROMIUM ?? '/usr/bin/chromium';
// The program's own asset handler over its embedded table, when the build gives it.
const ASSET_ANSWER = process.env.PV_ASSET_ANSWER && existsSync(process.env.PV_ASSET_ANSWER) ? process.env.PV_ASSET_ANSWER : null;

export const POLICY =
  "default-src 'self'; script-src 'self' 'wasm-unsafe-eval' blob:; style-src 'self' 'unsafe-inline'; " +
  "img-src 'self' blob: data:; font-src 'self' data:; connect-src 'self' ipc: http://ipc.localhost " +
  "https://auth.plovencade.com https://plovencade.com; worker-src 'self' blob:";

function walk(dir) {
  return readdirSync(dir).flatMap((name) => {
    const path = join(dir, name);
    return statSync(path).isDirectory() ? walk(path) : [path];
  });
}

const pdfPageChunk = () =>
  existsSync(join(DIST, 'assets')) ? readdirSync(join(DIST, 'assets')).find((n) => /^pdfPage-[\w-]{8}\.js$/.test(n)) : undefined;

// A one-page PDF: a red square, a yellow one in CMYK (converted through the ICC
// profile by the colour-management decoder), a line in a standard font
// (Helvetica, no font embedded) and a Japanese character through a predefined CMap.
export function makePdf() {
  const content =
    '1 0 0 rg 20 20 120 80 re f\n' +
    '0 0 1 0 k 220 120 60 40 re f\n' +
    '0 0 0 rg BT /F1 28 Tf 20 140 Td (Plovencade) Tj ET\n' +
    'BT /F2 40 Tf 180 40 Td <30A2> Tj ET\n';
  const objects = [
    '<< /Type /Catalog /Pages 2 0 R >>',
    '<< /Type /Pages /Kids [3 0 R] /Count 1 >>',
    '<< /Type /Page /Parent 2 0 R /MediaBox [0 0 300 200] /Contents 4 0 R ' +
      '/Resources << /Font << /F1 5 0 R /F2 6 0 R >> >> >>',
    `<< /Length ${Buffer.byteLength(content)} >>\nstream\n${content}endstream`,
    '<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica >>',
    '<< /Type /Font /Subtype /Type0 /BaseFont /KozMinPr6N-Regular /Encoding /UniJIS-UCS2-H /DescendantFonts [7 0 R] >>',
    '<< /Type /Font /Subtype /CIDFontType0 /BaseFont /KozMinPr6N-Regular ' +
      '/CIDSystemInfo << /Registry (Adobe) /Ordering (Japan1) /Supplement 6 >> /FontDescriptor 8 0 R >>',
    '<< /Type /FontDescriptor /FontName /KozMinPr6N-Regular /Flags 6 /FontBBox [0 -120 1000 880] ' +
      '/ItalicAngle 0 /Ascent 880 /Descent -120 /CapHeight 740 /StemV 80 >>',
  ];
  let body = '%PDF-1.7\n';
  const offsets = [];
  objects.forEach((o, i) => {
    offsets.push(Buffer.byteLength(body));
    body += `${i + 1} 0 obj\n${o}\nendobj\n`;
  });
  const xref = Buffer.byteLength(body);
  body += `xref\n0 ${objects.length + 1}\n0000000000 65535 f \n`;
  for (const off of offsets) body += `${String(off).padStart(10, '0')} 00000 n \n`;
  body += `trailer\n<< /Size ${objects.length + 1} /Root 1 0 R >>\nstartxref\n${xref}\n%%EOF\n`;
  return Buffer.from(body, 'latin1');
}

const TYPES = {
  '.html': 'text/html',
  '.js': 'text/javascript',
  '.mjs': 'text/javascript',
  '.css': 'text/css',
  '.wasm': 'application/wasm',
  '.svg': 'image/svg+xml',
};

// Serves dist/ like the asset scheme: the policy on every page, extended with
// the digests of the page's inline scripts.
function standIn(dir, path) {
  const file = join(dir, path === '/' ? 'index.html' : path);
  if (!file.startsWith(dir + sep) || !existsSync(file) || statSync(file).isDirectory()) return { status: 404, headers: {}, body: Buffer.alloc(0) };
  let body = readFileSync(file);
  const headers = { 'Content-Type': TYPES[extname(file)] ?? 'application/octet-stream' };
  if (file.endsWith('.html')) {
    const text = body.toString('utf8').replaceAll('__PV_STYLE_NONCE__', '7');
    const inline = [...text.matchAll(/<script>([\s\S]*?)<\/script>/g)].map(
      (m) => `'sha256-${createHash('sha256').update(m[1]).digest('base64')}'`,
    );
    headers['Content-Security-Policy'] = POLICY.replace('blob:;', ['blob:', ...inline].join(' ') + ';').replace(
      "'unsafe-inline'",
      "'unsafe-inline' 'nonce-7'",
    );
    body = Buffer.from(text);
  }
  return { status: 200, headers, body };
}

function viaProgram(origin, path) {
  return new Promise((resolve, reject) => {
    execFile(ASSET_ANSWER, ['--policy', POLICY, '--origin', origin, `plovencade://localhost${path}`], { maxBuffer: 256 << 20 }, (error, stdout) => {
      if (error) return reject(error);
      const answer = JSON.parse(stdout);
      resolve({ status: answer.status, headers: Object.fromEntries(answer.headers), body: Buffer.from(answer.body_base64, 'base64') });
    });
  });
}

function serve(dir) {
  let origin = '';
  const server = createServer(async (req, res) => {
    const path = decodeURIComponent(new URL(req.url, 'http://x').pathname);
    try {
      const answer = ASSET_ANSWER ? await viaProgram(origin, path) : standIn(dir, path);
      res.writeHead(answer.status, answer.headers).end(answer.body);
    } catch (error) {
      res.writeHead(500, { 'Content-Type': 'text/plain' }).end(String(error));
    }
  });
  return new Promise((resolve) =>
    server.listen(0, '127.0.0.1', () => {
      origin = `http://127.0.0.1:${server.address().port}`;
      resolve(server);
    }),
  );
}

describe('the PDF renderer in the bundle', { skip: pdfPageChunk() ? false : 'no built dist/ with the PDF page module' }, () => {
  test('the four data folders are byte-equal to the pinned package', () => {
    const pkg = JSON.parse(readFileSync(join(PACKAGE, 'package.json'), 'utf8'));
    assert.equal(pkg.version, VERSION);
    const lock = JSON.parse(readFileSync(join(ROOT, 'package-lock.json'), 'utf8'));
    assert.equal(lock.packages['node_modules/pdfjs-dist'].version, VERSION);
    assert.equal(JSON.parse(readFileSync(join(ROOT, 'package.json'), 'utf8')).dependencies['pdfjs-dist'], VERSION);
    const served = join(DIST, 'pdfjs', VERSION);
    assert.deepEqual(readdirSync(served).sort(), ['cmaps', 'iccs', 'standard_fonts', 'wasm']);
    for (const folder of ['cmaps', 'standard_fonts', 'iccs', 'wasm']) {
      const want = walk(join(PACKAGE, folder)).map((p) => relative(PACKAGE, p)).sort();
      const have = walk(join(served, folder)).map((p) => relative(served, p)).sort();
      assert.deepEqual(have, want, folder);
      for (const f of want) assert.ok(readFileSync(join(PACKAGE, f)).equals(readFileSync(join(served, f))), f);
    }
    assert.equal(walk(join(served, 'cmaps')).filter((p) => p.endsWith('.bcmap')).length, 168);
  });

  test('the worker is one hashed module under /assets/, identical to the package worker', () => {
    const workers = readdirSync(join(DIST, 'assets')).filter((n) => /^pdf\.worker\.min-[\w-]{8}\.mjs$/.test(n));
    assert.equal(workers.length, 1);
    const want = readFileSync(join(PACKAGE, 'build', 'pdf.worker.min.mjs'));
    assert.ok(readFileSync(join(DIST, 'assets', workers[0])).equals(want));
    assert.ok(readFileSync(join(DIST, 'assets', pdfPageChunk()), 'utf8').includes(`/assets/${workers[0]}`));
  });

  describe('rendering in Chromium', () => {
    let server;
    let browser;
    // Playwright gives each launch a fresh profile folder of its own.
    before(async () => {
      const { chromium } = await import('playwright-core');
      server = await serve(DIST);
      browser = await chromium.launch({
        executablePath: CHROMIUM,
        args: [
          '--headless',
          '--no-sandbox',
          '--disable-gpu',
          '--disable-quic',
          '--no-first-run',
          '--disable-background-networking',
          '--disable-component-update',
          '--disable-sync',
        ],
      });
    });
    after(async () => {
      await browser?.close();
      server?.close();
    });

    test(`page 1 of a small PDF is drawn, and the screenshot is not blank (served by ${ASSET_ANSWER ? "the program's asset handler" : 'a stand-in'})`, async () => {
      const context = await browser.newContext({ viewport: { width: 640, height: 480 }, deviceScaleFactor: 1 });
      const page = await context.newPage();
      const requests = [];
      const violations = [];
      context.on('request', (r) => requests.push(new URL(r.url()).pathname));
      page.on('console', (m) => {
        if (/Content Security Policy/i.test(m.text())) violations.push(m.text());
      });
      const origin = `http://127.0.0.1:${server.address().port}`;
      // A page of the bundle without scripts of its own, served under the policy.
      await page.goto(`${origin}/help/program_help/index.html`);
      const result = await page.evaluate(
        async ({ chunk, pdf }) => {
          const bytes = Uint8Array.from(atob(pdf), (c) => c.charCodeAt(0));
          const canvas = document.createElement('canvas');
          canvas.id = 'pdf';
          document.body.replaceChildren(canvas);
          document.body.style.margin = '0';
          document.body.style.background = '#808080';
          const mod = await import(chunk);
          return mod.renderPdfPage(canvas, bytes, 1, 2);
        },
        { chunk: `/assets/${pdfPageChunk()}`, pdf: makePdf().toString('base64') },
      );
      assert.deepEqual(result, { width: 600, height: 400, pageCount: 1 });

      const shot = await page.locator('#pdf').screenshot();
      if (process.env.SCREENSHOT_DIR) writeFileSync(join(process.env.SCREENSHOT_DIR, 'pdf-page-1.png'), shot);
      // Count colours of the screenshot itself: white page, red square, dark text.
      const stats = await page.evaluate(async (png) => {
        const blob = new Blob([Uint8Array.from(atob(png), (c) => c.charCodeAt(0))], { type: 'image/png' });
        const bitmap = await createImageBitmap(blob);
        const c = new OffscreenCanvas(bitmap.width, bitmap.height);
        const g = c.getContext('2d');
        g.drawImage(bitmap, 0, 0);
        const { data } = g.getImageData(0, 0, bitmap.width, bitmap.height);
        let white = 0;
        let red = 0;
        let dark = 0;
        let yellow = 0;
        for (let i = 0; i < data.length; i += 4) {
          const [r, gr, b] = [data[i], data[i + 1], data[i + 2]];
          if (r > 245 && gr > 245 && b > 245) white++;
          else if (r > 200 && gr < 40 && b < 40) red++;
          else if (r > 200 && gr > 180 && b < 90) yellow++;
          else if (r < 80 && gr < 80 && b < 80) dark++;
        }
        return { width: bitmap.width, height: bitmap.height, white, red, dark, yellow };
      }, shot.toString('base64'));
      assert.equal(stats.width, 600);
      assert.equal(stats.height, 400);
      // The square is 120 x 80 points at scale 2.
      assert.ok(Math.abs(stats.red - 240 * 160) < 2000, `red pixels ${stats.red}`);
      assert.ok(stats.dark > 1500, `text pixels ${stats.dark}`);
      assert.ok(Math.abs(stats.yellow - 120 * 80) < 800, `yellow pixels ${stats.yellow}`);
      assert.ok(stats.white > 600 * 400 * 0.6, `white pixels ${stats.white}`);

      const base = `/pdfjs/${VERSION}/`;
      assert.ok(requests.some((p) => /^\/assets\/pdf\.worker\.min-[\w-]{8}\.mjs$/.test(p)), 'worker');
      assert.ok(requests.includes(`${base}standard_fonts/LiberationSans-Regular.ttf`), `standard font: ${requests.join(' ')}`);
      assert.ok(requests.includes(`${base}cmaps/UniJIS-UCS2-H.bcmap`), `character map: ${requests.join(' ')}`);
      assert.ok(requests.includes(`${base}iccs/CGATS001Compat-v2-micro.icc`), `colour profile: ${requests.join(' ')}`);
      assert.ok(requests.includes(`${base}wasm/qcms_bg.wasm`), `colour decoder: ${requests.join(' ')}`);
      assert.deepEqual(violations, []);
      await context.close();
    });
  });
});
