// Renders one page of a PDF into a canvas. The renderer's data files (character
// maps, standard fonts, image decoders, colour profile) are served from the
// program's own origin under a versioned folder, so they are passed by path and
// fetched by the worker only when a document needs them.
import { GlobalWorkerOptions, getDocument, version, type PDFDocumentProxy } from 'pdfjs-dist';
import workerUrl from 'pdfjs-dist/build/pdf.worker.min.mjs?url';

export const PDFJS_VERSION = '5.4.296';
export const PDFJS_DATA_BASE = `/pdfjs/${PDFJS_VERSION}/`;

export const pdfDataPaths = {
  cMapUrl: `${PDFJS_DATA_BASE}cmaps/`,
  standardFontDataUrl: `${PDFJS_DATA_BASE}standard_fonts/`,
  wasmUrl: `${PDFJS_DATA_BASE}wasm/`,
  iccUrl: `${PDFJS_DATA_BASE}iccs/`,
} as const;

let workerReady = false;

function ensureWorker(): void {
  if (workerReady) return;
  if (version !== PDFJS_VERSION) {
    // The data folders are copied for one version; a different library would read them wrongly.
    throw new Error(`PDF renderer ${version} does not match its data files ${PDFJS_VERSION}`);
  }
  GlobalWorkerOptions.workerSrc = workerUrl;
  workerReady = true;
}

export function openPdf(data: Uint8Array): Promise<PDFDocumentProxy> {
  ensureWorker();
  return getDocument({
    data,
    ...pdfDataPaths,
    cMapPacked: true,
    useSystemFonts: false,
    isEvalSupported: false,
  }).promise;
}

export interface RenderedPage {
  width: number;
  height: number;
  pageCount: number;
}

// Draws page `pageNumber` (1-based) at `scale` CSS pixels per PDF point.
export async function renderPdfPage(
  canvas: HTMLCanvasElement,
  data: Uint8Array,
  pageNumber = 1,
  scale = 1,
): Promise<RenderedPage> {
  const doc = await openPdf(data);
  try {
    if (!Number.isInteger(pageNumber) || pageNumber < 1 || pageNumber > doc.numPages) {
      throw new Error(`The document has no page ${pageNumber}; it has ${doc.numPages}.`);
    }
    const page = await doc.getPage(pageNumber);
    const ratio = globalThis.devicePixelRatio || 1;
    const viewport = page.getViewport({ scale: scale * ratio });
    canvas.width = Math.ceil(viewport.width);
    canvas.height = Math.ceil(viewport.height);
    canvas.style.width = `${Math.ceil(viewport.width / ratio)}px`;
    canvas.style.height = `${Math.ceil(viewport.height / ratio)}px`;
    await page.render({ canvas, viewport }).promise;
    return { width: canvas.width, height: canvas.height, pageCount: doc.numPages };
  } finally {
    await doc.destroy();
  }
}
