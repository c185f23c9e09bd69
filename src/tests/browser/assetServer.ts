// A tiny loopback server for the built page that answers like the asset
// scheme: either through the program's own handler (PV_ASSET_ANSWER names the
// pv_asset_answer tool built over the same dist/), or by a small stand-in that
// applies the same policy (the configured text with the default hosts) with a
// fresh style nonce and the script hashes.
import { execFile } from 'node:child_process';
import { createHash, randomBytes } from 'node:crypto';
import { existsSync, readFileSync, readdirSync, statSync } from 'node:fs';
import { createServer, type Server } from 'node:http';
import { extname, join, relative, sep } from 'node:path';

export const POLICY =
  "default-src 'self'; script-src 'self' 'wasm-unsafe-eval' blob:; style-src 'self' 'unsafe-inline'; " +
  "img-src 'self' blob: data:; font-src 'self' data:; connect-src 'self' ipc: http://ipc.localhost " +
  "https://auth.plovencade.com https://plovencade.com; worker-src 'self' blob:";

const STYLE_NONCE_PLACEHOLDER = '__PV_STYLE_NONCE__';

export interface AssetServer {
  url: string;
  mode: 'program handler' | 'stand-in';
  close(): Promise<void>;
}

function cspHash(text: string | Buffer): string {
  return `'sha256-${createHash('sha256').update(text).digest('base64')}'`;
}

function walk(dir: string): string[] {
  return readdirSync(dir).flatMap((name) => {
    const path = join(dir, name);
    return statSync(path).isDirectory() ? walk(path) : [path];
  });
}

const TYPES: Record<string, string> = {
  '.html': 'text/html',
  '.js': 'text/javascript',
  '.mjs': 'text/javascript',
  '.css': 'text/css',
  '.svg': 'image/svg+xml',
  '.json': 'application/json',
  '.wasm': 'application/wasm',
};

function standIn(distDir: string) {
  const files = new Map<string, Buffer>();
  for (const path of walk(distDir)) files.set('/' + relative(distDir, path).split(sep).join('/'), readFileSync(path));
  const scriptHashes = [...files.keys()]
    .filter((k) => k.endsWith('.js') || k.endsWith('.mjs'))
    .sort()
    .map((k) => cspHash(files.get(k)!));

  return (urlPath: string): { status: number; headers: [string, string][]; body: Buffer } => {
    const path = decodeURIComponent(urlPath.split(/[?#]/)[0]).replace(/\/$/, '') || '/index.html';
    const key = [path, `${path}.html`, `${path}/index.html`, '/index.html'].find((k) => files.has(k))!;
    const headers: [string, string][] = [['Content-Type', TYPES[extname(key)] ?? 'text/html']];
    let body = files.get(key)!;
    if (key.endsWith('.html')) {
      let text = body.toString('utf8');
      const inline = [...text.matchAll(/<script>([\s\S]*?)<\/script>/g)].map((m) => cspHash(m[1]));
      const nonce = randomBytes(8).readBigUInt64LE().toString();
      const styled = text.includes(STYLE_NONCE_PLACEHOLDER);
      text = text.replaceAll(STYLE_NONCE_PLACEHOLDER, nonce);
      const policy = POLICY.replace(
        "script-src 'self' 'wasm-unsafe-eval' blob:",
        ["script-src 'self' 'wasm-unsafe-eval' blob:", ...scriptHashes, ...inline].join(' '),
      ).replace("style-src 'self' 'unsafe-inline'", `style-src 'self' 'unsafe-inline'${styled ? ` 'nonce-${nonce}'` : ''}`);
      headers.push(['Content-Security-Policy', policy]);
      body = Buffer.from(text, 'utf8');
    }
    return { status: 200, headers, body };
  };
}

function viaProgram(tool: string, origin: string, urlPath: string) {
  return new Promise<{ status: number; headers: [string, string][]; body: Buffer }>((resolve, reject) => {
    execFile(
      tool,
      // The tool answers under the program's configured policy.
      ['--origin', origin, `plovencade://localhost${urlPath}`],
      { maxBuffer: 256 * 1024 * 1024 },
      (error, stdout) => {
        if (error) return reject(error);
        const answer = JSON.parse(stdout) as { status: number; headers: [string, string][]; body_base64: string };
        resolve({ status: answer.status, headers: answer.headers, body: Buffer.from(answer.body_base64, 'base64') });
      },
    );
  });
}

export async function startAssetServer(distDir: string): Promise<AssetServer> {
  const tool = process.env.PV_ASSET_ANSWER;
  const useProgram = tool !== undefined && tool !== '' && existsSync(tool);
  const answerStandIn = useProgram ? undefined : standIn(distDir);
  let origin = '';
  const server: Server = createServer((request, response) => {
    const path = request.url ?? '/';
    const answer = useProgram ? viaProgram(tool!, origin, path) : Promise.resolve(answerStandIn!(path));
    answer.then(
      (a) => {
        response.writeHead(a.status, Object.fromEntries(a.headers));
        response.end(a.body);
      },
      (error: unknown) => {
        response.writeHead(500, { 'Content-Type': 'text/plain' });
        response.end(String(error));
      },
    );
  });
  await new Promise<void>((resolve) => server.listen(0, '127.0.0.1', resolve));
  const address = server.address();
  if (address === null || typeof address === 'string') throw new Error('the test server has no port');
  origin = `http://127.0.0.1:${address.port}`;
  return {
    url: origin,
    mode: useProgram ? 'program handler' : 'stand-in',
    close: () => new Promise((resolve) => server.close(() => resolve())),
  };
}
