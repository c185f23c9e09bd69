// LiberationSerif-BoldItalic for the PDF and drawing export, which embeds the font's TrueType bytes.
import dataUrl from '@liberation2/LiberationSerif-BoldItalic.ttf?inline';

export const family = 'Liberation Serif';
export const style = 'bolditalic';
export default dataUrl;
