import { readFileSync } from 'node:fs';
import { fileURLToPath } from 'node:url';
import { defineConfig, searchForWorkspaceRoot } from 'vite';
import { bundleContents } from './src/build/bundleContents';
import { preloadLazyChunk } from './src/build/preloadLazyChunk';

const srcDir = fileURLToPath(new URL('./src', import.meta.url));
// The WebAssembly engines the build wrote (<build>/engines); the CMake build passes its own.
const enginesDir = process.env.PV_ENGINES_DIR || fileURLToPath(new URL('./build/engines', import.meta.url));

// The three chunks the root page preloads: the UI framework, the canvas
// library (imported on first use, so linked by preloadLazyChunk) and the page's
// client of the native side.
function chunkFor(id: string): string | undefined {
  if (/[\\/]node_modules[\\/](react|react-dom|scheduler)[\\/]/.test(id)) return 'react-vendor';
  if (/[\\/]node_modules[\\/]konva[\\/]/.test(id)) return 'konva-vendor';
  if (/[\\/]src[\\/]lib[\\/]native\.ts$/.test(id)) return 'native-client';
  // Vite's loader of lazy chunks rides along, so a feature loaded with import() adds no preload link.
  if (id === '\0vite/preload-helper.js') return 'native-client';
  return undefined;
}

// The program's version as the package carries it; the Diagnostics report shows it.
const { version } = JSON.parse(readFileSync(new URL('./package.json', import.meta.url), 'utf8')) as { version: string };

export default defineConfig({
  root: srcDir,
  define: { __PV_VERSION__: JSON.stringify(version) },
  publicDir: 'public',
  base: '/',
  esbuild: { jsx: 'automatic' },
  plugins: [bundleContents(), preloadLazyChunk('konva-vendor', 'native-client')],
  // Liberation Mono and Serif come from Debian's fonts-liberation2 (no npm package carries them).
  resolve: { alias: { '@engines': enginesDir, '@liberation2': '/usr/share/fonts/truetype/liberation2' } },
  build: {
    // Engines stay files: /assets/NAME_bg-<hash>.wasm, compiled while they stream in.
    assetsInlineLimit: (file: string) => (file.endsWith('.wasm') ? false : undefined),
    outDir: fileURLToPath(new URL('./dist', import.meta.url)),
    emptyOutDir: true,
    target: 'es2022',
    rollupOptions: {
      output: { manualChunks: chunkFor },
    },
  },
  server: {
    host: '127.0.0.1',
    port: 5173,
    strictPort: true,
    fs: { allow: [searchForWorkspaceRoot(process.cwd()), enginesDir] },
  },
});
