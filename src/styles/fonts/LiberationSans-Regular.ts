// LiberationSans-Regular for the PDF and drawing export, which embeds the font's TrueType bytes.
import dataUrl from 'pdfjs-dist/standard_fonts/LiberationSans-Regular.ttf?inline';

export const family = 'Liberation Sans';
export const style = 'normal';
export default dataUrl;
