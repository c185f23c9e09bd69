// The faces the PDF and drawing export can embed, each loaded on demand. The
// regular sans face is also kept as a plain file for canvas text measurement.
import liberationSansRegularUrl from 'pdfjs-dist/standard_fonts/LiberationSans-Regular.ttf?url';

export interface ExportFont {
  family: string;
  style: string;
  load(): Promise<string>; // a data URL of the TrueType bytes
}

const face = (family: string, style: string, load: () => Promise<{ default: string }>): ExportFont => ({
  family,
  style,
  load: async () => (await load()).default,
});

export const exportFonts: readonly ExportFont[] = [
  face('Liberation Sans', 'normal', () => import('./LiberationSans-Regular')),
  face('Liberation Sans', 'bold', () => import('./LiberationSans-Bold')),
  face('Liberation Sans', 'italic', () => import('./LiberationSans-Italic')),
  face('Liberation Sans', 'bolditalic', () => import('./LiberationSans-BoldItalic')),
  face('Liberation Mono', 'normal', () => import('./LiberationMono-Regular')),
  face('Liberation Mono', 'bold', () => import('./LiberationMono-Bold')),
  face('Liberation Mono', 'italic', () => import('./LiberationMono-Italic')),
  face('Liberation Mono', 'bolditalic', () => import('./LiberationMono-BoldItalic')),
  face('Liberation Serif', 'normal', () => import('./LiberationSerif-Regular')),
  face('Liberation Serif', 'bold', () => import('./LiberationSerif-Bold')),
  face('Liberation Serif', 'italic', () => import('./LiberationSerif-Italic')),
  face('Liberation Serif', 'bolditalic', () => import('./LiberationSerif-BoldItalic')),
  face('DejaVu Sans', 'normal', () => import('./DejaVuSans')),
];

export const liberationSansRegularFile = liberationSansRegularUrl;
