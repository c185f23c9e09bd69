// Bundles the test page with the front end's model engine module the way the front end is
// bundled: '@engines' is the build's engines folder, the module becomes a hashed asset.
import { fileURLToPath } from 'node:url';
import { defineConfig } from 'vite';

export default defineConfig({
  root: fileURLToPath(new URL('.', import.meta.url)),
  base: '/',
  logLevel: 'warn',
  resolve: { alias: { '@engines': process.env.PV_ENGINES_DIR } },
  build: {
    outDir: process.env.PV_SHELL_DIST,
    emptyOutDir: true,
    target: 'es2022',
    assetsInlineLimit: (file) => (file.endsWith('.wasm') ? false : undefined),
  },
});
