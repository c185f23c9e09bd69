// LiberationSerif-Italic for the PDF and drawing export, which embeds the font's TrueType bytes.
import dataUrl from '@liberation2/LiberationSerif-Italic.ttf?inline';

export const family = 'Liberation Serif';
export const style = 'italic';
export default dataUrl;
