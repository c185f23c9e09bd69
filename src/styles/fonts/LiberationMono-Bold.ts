// LiberationMono-Bold for the PDF and drawing export, which embeds the font's TrueType bytes.
import dataUrl from '@liberation2/LiberationMono-Bold.ttf?inline';

export const family = 'Liberation Mono';
export const style = 'bold';
export default dataUrl;
