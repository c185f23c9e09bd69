// LiberationSerif-Bold for the PDF and drawing export, which embeds the font's TrueType bytes.
import dataUrl from '@liberation2/LiberationSerif-Bold.ttf?inline';

export const family = 'Liberation Serif';
export const style = 'bold';
export default dataUrl;
