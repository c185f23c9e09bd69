// The packaged icons: valid RGBA PNGs at the size their name gives, and the
// committed files are what the drawing script makes now.
import assert from 'node:assert/strict';
import { readFileSync } from 'node:fs';
import { dirname, join } from 'node:path';
import { test } from 'node:test';
import { fileURLToPath } from 'node:url';
import { inflateSync } from 'node:zlib';
import { drawIcon, drawMakerIcon, encodePng, MAKER_ICON, SIZES } from '../icons/make-icons.mjs';

const ICONS = join(dirname(fileURLToPath(import.meta.url)), '..', 'icons');

function decode(png) {
  assert.ok(png.subarray(0, 8).equals(Buffer.from([0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a])), 'signature');
  let at = 8;
  let width = 0;
  let height = 0;
  let colourType = -1;
  const idat = [];
  while (at < png.length) {
    const length = png.readUInt32BE(at);
    const type = png.toString('latin1', at + 4, at + 8);
    const data = png.subarray(at + 8, at + 8 + length);
    if (type === 'IHDR') {
      width = data.readUInt32BE(0);
      height = data.readUInt32BE(4);
      colourType = data[9];
    }
    if (type === 'IDAT') idat.push(data);
    at += 12 + length;
  }
  const raw = inflateSync(Buffer.concat(idat));
  assert.equal(raw.length, height * (width * 4 + 1));
  return { width, height, colourType, raw };
}

const files = [...SIZES.map((s) => ({ name: `${s}x${s}.png`, size: s })), { name: '128x128@2x.png', size: 256 }];

test('icons are RGBA PNGs of their named size, with transparent corners and an opaque middle', () => {
  for (const f of files) {
    const { width, height, colourType, raw } = decode(readFileSync(join(ICONS, f.name)));
    assert.equal(width, f.size, f.name);
    assert.equal(height, f.size, f.name);
    assert.equal(colourType, 6, f.name);
    const alpha = (x, y) => raw[y * (width * 4 + 1) + 1 + x * 4 + 3];
    assert.equal(alpha(0, 0), 0, `${f.name} corner`);
    assert.equal(alpha(width >> 1, height >> 1), 255, `${f.name} middle`);
  }
});

test('the committed icons match the drawing script', () => {
  for (const f of files) {
    assert.ok(readFileSync(join(ICONS, f.name)).equals(encodePng(f.size, drawIcon(f.size))), `${f.name} is stale: run make-icons.mjs`);
  }
  assert.ok(readFileSync(MAKER_ICON).equals(encodePng(256, drawMakerIcon(256))), 'the maker icon is stale: run make-icons.mjs');
  assert.equal(decode(readFileSync(MAKER_ICON)).width, 256);
});
