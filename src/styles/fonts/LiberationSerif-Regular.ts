// LiberationSerif-Regular for the PDF and drawing export, which embeds the font's TrueType bytes.
import dataUrl from '@liberation2/LiberationSerif-Regular.ttf?inline';

export const family = 'Liberation Serif';
export const style = 'normal';
export default dataUrl;
