// LiberationMono-BoldItalic for the PDF and drawing export, which embeds the font's TrueType bytes.
import dataUrl from '@liberation2/LiberationMono-BoldItalic.ttf?inline';

export const family = 'Liberation Mono';
export const style = 'bolditalic';
export default dataUrl;
