// LiberationMono-Regular for the PDF and drawing export, which embeds the font's TrueType bytes.
import dataUrl from '@liberation2/LiberationMono-Regular.ttf?inline';

export const family = 'Liberation Mono';
export const style = 'normal';
export default dataUrl;
