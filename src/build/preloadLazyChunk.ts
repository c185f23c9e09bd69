// Keeps a preload link on the root page for a chunk that the entry imports only later
// (with import()): the chunk is fetched while the page loads, but evaluated on first use.
// Vite links only the entry's static imports, so the link goes in before the named one.
import type { Plugin } from 'vite';

export function preloadLazyChunk(chunkName: string, beforeChunk: string): Plugin {
  return {
    name: 'plovencade-preload-lazy-chunk',
    apply: 'build',
    transformIndexHtml: {
      order: 'post',
      handler(html, context) {
        const fileOf = (name: string) => {
          const chunk = Object.values(context.bundle ?? {}).find((c) => c.type === 'chunk' && c.name === name);
          if (chunk === undefined) throw new Error(`the bundle has no chunk named ${name}`);
          return chunk.fileName;
        };
        const link = (file: string) => `<link rel="modulepreload" crossorigin href="/${file}">`;
        const lazy = link(fileOf(chunkName));
        if (html.includes(lazy)) return html;
        const anchor = link(fileOf(beforeChunk));
        const at = html.indexOf(anchor);
        if (at < 0) throw new Error(`the root page has no preload link for ${beforeChunk}`);
        return `${html.slice(0, at)}${lazy}\n    ${html.slice(at)}`;
      },
    },
  };
}
