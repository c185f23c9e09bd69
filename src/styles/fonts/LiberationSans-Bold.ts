// LiberationSans-Bold for the PDF and drawing export, which embeds the font's TrueType bytes.
import dataUrl from 'pdfjs-dist/standard_fonts/LiberationSans-Bold.ttf?inline';

export const family = 'Liberation Sans';
export const style = 'bold';
export default dataUrl;
