#!/usr/bin/env node
// Draws the program icon (a framed gable on the dark overlay surface) at every
// size the packages need and writes them as PNG files beside this script:
// NxN.png for the hicolor sizes and 128x128@2x.png; and the maker's mark that
// the web application shows (src/styles/images/quillmere-icon.png). Node.js only.
// Run after changing the drawing: node packaging/icons/make-icons.mjs
import { mkdirSync, writeFileSync } from 'node:fs';
import { dirname, join } from 'node:path';
import { fileURLToPath } from 'node:url';
import { deflateSync } from 'node:zlib';

const HERE = dirname(fileURLToPath(import.meta.url));
export const SIZES = [16, 22, 24, 32, 48, 64, 128, 256, 512];

const hex = (h) => [1, 3, 5].map((i) => parseInt(h.slice(i, i + 2), 16));
const SURFACE = hex('#1a2030');
const BORDER = hex('#2a3545');
const ACCENT = hex('#3b82f6');
const FRAME = hex('#e0e4ea');

// Signed distances in a unit square (0..1), negative inside.
function roundedBox(x, y, cx, cy, hw, hh, r) {
  const qx = Math.abs(x - cx) - hw + r;
  const qy = Math.abs(y - cy) - hh + r;
  return Math.hypot(Math.max(qx, 0), Math.max(qy, 0)) + Math.min(Math.max(qx, qy), 0) - r;
}

function segment(x, y, ax, ay, bx, by, w) {
  const px = x - ax;
  const py = y - ay;
  const dx = bx - ax;
  const dy = by - ay;
  const t = Math.max(0, Math.min(1, (px * dx + py * dy) / (dx * dx + dy * dy)));
  return Math.hypot(px - dx * t, py - dy * t) - w / 2;
}

// Colour at a point, painter's order: tile, border, frame members, roof.
function shade(x, y) {
  const tile = roundedBox(x, y, 0.5, 0.5, 0.46, 0.46, 0.12);
  if (tile > 0) return null;
  let colour = tile > -0.025 ? BORDER : SURFACE;
  const frame = [
    [0.26, 0.5, 0.26, 0.8],
    [0.74, 0.5, 0.74, 0.8],
    [0.42, 0.55, 0.42, 0.8],
    [0.58, 0.55, 0.58, 0.8],
    [0.2, 0.8, 0.8, 0.8],
    [0.24, 0.52, 0.76, 0.52],
  ];
  if (frame.some(([ax, ay, bx, by]) => segment(x, y, ax, ay, bx, by, 0.05) < 0)) colour = FRAME;
  if (segment(x, y, 0.16, 0.52, 0.5, 0.2, 0.075) < 0 || segment(x, y, 0.5, 0.2, 0.84, 0.52, 0.075) < 0) colour = ACCENT;
  return colour;
}

// The maker's mark: a quill on a round accent disc.
function shadeMaker(x, y) {
  const disc = Math.hypot(x - 0.5, y - 0.5) - 0.47;
  if (disc > 0) return null;
  let colour = disc > -0.03 ? hex('#2563eb') : ACCENT;
  // The vane: an ellipse along the diagonal, the shaft: a thin line past its tip.
  const c = Math.SQRT1_2;
  const u = (x - 0.54) * c - (y - 0.46) * c;
  const v = (x - 0.54) * c + (y - 0.46) * c;
  if ((u / 0.3) ** 2 + (v / 0.085) ** 2 < 1 && !(u < -0.05 && v > 0.01 && v < 0.03)) colour = FRAME;
  if (segment(x, y, 0.26, 0.74, 0.74, 0.26, 0.02) < 0) colour = SURFACE;
  if (segment(x, y, 0.2, 0.8, 0.3, 0.7, 0.035) < 0) colour = FRAME;
  return colour;
}

export function drawIcon(size, shadeAt = shade) {
  const samples = size <= 32 ? 8 : 4;
  const rgba = Buffer.alloc(size * size * 4);
  for (let py = 0; py < size; py++) {
    for (let px = 0; px < size; px++) {
      let r = 0;
      let g = 0;
      let b = 0;
      let a = 0;
      for (let sy = 0; sy < samples; sy++) {
        for (let sx = 0; sx < samples; sx++) {
          const c = shadeAt((px + (sx + 0.5) / samples) / size, (py + (sy + 0.5) / samples) / size);
          if (!c) continue;
          r += c[0];
          g += c[1];
          b += c[2];
          a++;
        }
      }
      const o = (py * size + px) * 4;
      if (a) {
        rgba[o] = Math.round(r / a);
        rgba[o + 1] = Math.round(g / a);
        rgba[o + 2] = Math.round(b / a);
      }
      rgba[o + 3] = Math.round((255 * a) / (samples * samples));
    }
  }
  return rgba;
}

const CRC_TABLE = Array.from({ length: 256 }, (_, n) => {
  let c = n;
  for (let k = 0; k < 8; k++) c = c & 1 ? 0xedb88320 ^ (c >>> 1) : c >>> 1;
  return c >>> 0;
});

function crc32(buf) {
  let c = 0xffffffff;
  for (const byte of buf) c = CRC_TABLE[(c ^ byte) & 0xff] ^ (c >>> 8);
  return (c ^ 0xffffffff) >>> 0;
}

function chunk(type, data) {
  const head = Buffer.alloc(8);
  head.writeUInt32BE(data.length, 0);
  head.write(type, 4, 'latin1');
  const crc = Buffer.alloc(4);
  crc.writeUInt32BE(crc32(Buffer.concat([head.subarray(4), data])), 0);
  return Buffer.concat([head, data, crc]);
}

export const drawMakerIcon = (size) => drawIcon(size, shadeMaker);
export const MAKER_ICON = join(HERE, '..', '..', 'src', 'styles', 'images', 'quillmere-icon.png');

export function encodePng(size, rgba) {
  const ihdr = Buffer.alloc(13);
  ihdr.writeUInt32BE(size, 0);
  ihdr.writeUInt32BE(size, 4);
  ihdr[8] = 8; // bit depth
  ihdr[9] = 6; // RGBA
  const rows = Buffer.alloc(size * (size * 4 + 1));
  for (let y = 0; y < size; y++) rgba.copy(rows, y * (size * 4 + 1) + 1, y * size * 4, (y + 1) * size * 4);
  return Buffer.concat([
    Buffer.from([0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a]),
    chunk('IHDR', ihdr),
    chunk('IDAT', deflateSync(rows, { level: 9 })),
    chunk('IEND', Buffer.alloc(0)),
  ]);
}

if (process.argv[1] && fileURLToPath(import.meta.url) === process.argv[1]) {
  for (const size of SIZES) writeFileSync(join(HERE, `${size}x${size}.png`), encodePng(size, drawIcon(size)));
  writeFileSync(join(HERE, '128x128@2x.png'), encodePng(256, drawIcon(256)));
  mkdirSync(dirname(MAKER_ICON), { recursive: true });
  writeFileSync(MAKER_ICON, encodePng(256, drawMakerIcon(256)));
  process.stdout.write(`icons: ${SIZES.join(', ')} and 128x128@2x\n`);
}
