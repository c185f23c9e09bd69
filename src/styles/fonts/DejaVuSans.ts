// DejaVuSans for the PDF and drawing export, which embeds the font's TrueType bytes.
import dataUrl from 'dejavu-fonts-ttf/ttf/DejaVuSans.ttf?inline';

export const family = 'DejaVu Sans';
export const style = 'normal';
export default dataUrl;
