// LiberationMono-Italic for the PDF and drawing export, which embeds the font's TrueType bytes.
import dataUrl from '@liberation2/LiberationMono-Italic.ttf?inline';

export const family = 'Liberation Mono';
export const style = 'italic';
export default dataUrl;
