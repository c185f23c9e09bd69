// Build step for what the bundle carries beside the application's own modules:
// the component sheets, the math typesetting chunk, the export fonts and the PDF
// page module as chunks of their own; the PDF renderer's data folders copied
// unchanged; the help site and the third-party notices generated into dist/.
import { cpSync, existsSync, mkdirSync, readFileSync, writeFileSync } from 'node:fs';
import { join, resolve } from 'node:path';
import { fileURLToPath, pathToFileURL } from 'node:url';
import type { Plugin, ResolvedConfig } from 'vite';

const repoRoot = fileURLToPath(new URL('../..', import.meta.url));
const srcDir = join(repoRoot, 'src');

export const PDFJS_VERSION = '5.4.296';
export const PDFJS_DATA_FOLDERS = ['cmaps', 'standard_fonts', 'iccs', 'wasm'] as const;
export const HELP_OUT = 'help/program_help';

const COMPONENT_SHEETS = [
  'CalcReport',
  'CalcStudio',
  'Canvas',
  'CommandBar',
  'CommandPalette',
  'FloorRoofSystemReportCard',
  'ModuleCard',
  'ModuleLauncherDialog',
  'ReactionsTable',
  'moduleShell',
];

// Chunks that no page imports yet but that the bundle must hold, by name.
const EXTRA_CHUNKS: [name: string, file: string][] = [
  ...COMPONENT_SHEETS.map((n): [string, string] => [n, join(srcDir, 'styles/components', `${n}.ts`)]),
  ['katex-vendor', join(srcDir, 'styles/katexVendor.ts')],
  ['exportFonts', join(srcDir, 'styles/fonts/exportFonts.ts')],
  ['pdfPage', join(srcDir, 'pdf/pdfPage.ts')],
];

export function copyPdfjsData(outDir: string, packageDir = join(repoRoot, 'node_modules/pdfjs-dist')): void {
  const { version } = JSON.parse(readFileSync(join(packageDir, 'package.json'), 'utf8')) as { version: string };
  if (version !== PDFJS_VERSION) throw new Error(`pdfjs-dist ${version} is installed; the bundle needs ${PDFJS_VERSION}`);
  for (const folder of PDFJS_DATA_FOLDERS) {
    const from = join(packageDir, folder);
    if (!existsSync(from)) throw new Error(`pdfjs-dist has no ${folder} folder`);
    cpSync(from, join(outDir, 'pdfjs', PDFJS_VERSION, folder), { recursive: true });
  }
}

export function bundleContents(): Plugin {
  let config: ResolvedConfig;
  return {
    name: 'plovencade-bundle-contents',
    apply: 'build',
    configResolved(resolved) {
      config = resolved;
    },
    buildStart() {
      for (const [name, id] of EXTRA_CHUNKS) this.emitFile({ type: 'chunk', id, name, preserveSignature: 'exports-only' });
      // The maker's mark, for the about dialog and the report's title block.
      this.emitFile({ type: 'asset', name: 'quillmere-icon.png', source: readFileSync(join(srcDir, 'styles/images/quillmere-icon.png')) });
    },
    async writeBundle() {
      const outDir = resolve(config.root, config.build.outDir);
      copyPdfjsData(outDir);

      const help = (await import(pathToFileURL(join(srcDir, 'help/build.mjs')).href)) as {
        buildHelpSite(options: { sourceDir: string; outDir: string }): { pages: string[]; glossary: number };
      };
      const helpOut = join(outDir, HELP_OUT);
      mkdirSync(helpOut, { recursive: true });
      const summary = help.buildHelpSite({ sourceDir: join(srcDir, 'help'), outDir: helpOut });
      config.logger.info(`help site: ${summary.pages.length} pages, ${summary.glossary} glossary terms`);

      const notices = (await import(pathToFileURL(join(repoRoot, 'scripts/gen-notices.mjs')).href)) as {
        generateNotices(options: { root: string }): string;
      };
      writeFileSync(join(helpOut, 'THIRD_PARTY_NOTICES.txt'), notices.generateNotices({ root: repoRoot }));
    },
  };
}
