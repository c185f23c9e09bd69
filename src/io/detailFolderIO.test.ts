import { afterEach, describe, expect, it, vi } from 'vitest';
import {
  DETAIL_MAX_FILE_BYTES,
  DETAIL_MAX_MANIFEST_BYTES,
  chooseDetailFolder,
  detailFoldersKeptLinked,
  forgetLinkedDetailFolder,
  joinDetailPath,
  keepDetailFolderLinked,
  readDetailTexts,
  saveDetailSource,
} from './detailFolderIO';

type Handler = (name: string, args?: Record<string, unknown>) => unknown;

function withBridge(handler: Handler) {
  const bridge = {
    invoke: vi.fn(async (name: string, args?: Record<string, unknown>) => handler(name, args)),
    Channel: class {},
  };
  vi.stubGlobal('window', { __PLOVENCADE__: bridge });
  return bridge;
}

afterEach(() => {
  vi.unstubAllGlobals();
});

describe('detail folder saves', () => {
  it('sends a new drawing with a null expectedDxf and the fixed limits', async () => {
    const bridge = withBridge(() => null);
    const result = await saveDetailSource({
      rootPath: '/lib',
      relativePath: 'B-1.dxf',
      contents: 'dxf',
      expectedManifest: '{}',
      manifest: '{"a":1}',
    });
    expect(result).toEqual({ ok: true, value: null });
    expect(bridge.invoke).toHaveBeenCalledWith('save_detail_source', {
      rootPath: '/lib',
      relativePath: 'B-1.dxf',
      expectedDxf: null,
      contents: 'dxf',
      expectedManifest: '{}',
      manifest: '{"a":1}',
      maxFileBytes: DETAIL_MAX_FILE_BYTES,
      maxManifestBytes: DETAIL_MAX_MANIFEST_BYTES,
    });
  });

  it('shows each native sentence as it stands', async () => {
    const sentences = [
      'The folder manifest changed outside Plovencade. Reopen the folder before saving.',
      'That DXF filename already exists. Choose another detail ID.',
      'The folder manifest could not be saved. Check that the drive or network location is connected, then save ' +
        'again. The source DXF was put back as it was, and backup copies remain in the folder.',
    ];
    for (const sentence of sentences) {
      withBridge(() => {
        throw sentence;
      });
      const result = await saveDetailSource({
        rootPath: '/lib',
        relativePath: 'A.dxf',
        expectedDxf: 'old',
        contents: 'new',
        expectedManifest: '{}',
        manifest: '{}',
      });
      expect(result).toEqual({ ok: false, message: sentence });
    }
  });
});

describe('linked folders', () => {
  it('chooses a folder recursively and keeps, forgets and asks about it', async () => {
    const calls: [string, unknown][] = [];
    withBridge((name, args) => {
      calls.push([name, args]);
      if (name === 'plugin:dialog|open') return '/picked';
      if (name === 'keep_detail_folder_linked') return true;
      if (name === 'detail_folders_kept_linked') return [true, false];
      return null;
    });
    expect(await chooseDetailFolder()).toBe('/picked');
    expect(await keepDetailFolderLinked('/picked')).toEqual({ ok: true, value: true });
    expect(await forgetLinkedDetailFolder('/picked')).toEqual({ ok: true, value: null });
    expect(await detailFoldersKeptLinked(['/picked', '/other'])).toEqual([true, false]);
    expect(await detailFoldersKeptLinked([])).toEqual([]);
    expect(calls[0]).toEqual([
      'plugin:dialog|open',
      { options: { title: 'Choose a detail library folder', directory: true, recursive: true } },
    ]);
    expect(calls.map((c) => c[0])).toEqual([
      'plugin:dialog|open',
      'keep_detail_folder_linked',
      'forget_linked_detail_folder',
      'detail_folders_kept_linked',
    ]);
  });

  it('answers the keep sentence and treats a failed query as not kept', async () => {
    withBridge((name) => {
      throw name === 'keep_detail_folder_linked'
        ? 'Choose the folder again first. Only a folder you chose in this session can be kept linked.'
        : 'Command detail_folders_kept_linked not found';
    });
    expect(await keepDetailFolderLinked('/x')).toEqual({
      ok: false,
      message: 'Choose the folder again first. Only a folder you chose in this session can be kept linked.',
    });
    expect(await detailFoldersKeptLinked(['/x', '/y'])).toEqual([false, false]);
  });

  it('a cancelled picker is null', async () => {
    withBridge(() => null);
    expect(await chooseDetailFolder()).toBeNull();
  });
});

describe('reading a folder', () => {
  it('reads the manifest and an existing drawing, or null for a new one', async () => {
    const files: Record<string, string> = { '/lib/manifest.json': '{}', '/lib/sub/A.dxf': 'dxf' };
    withBridge((name, args) => {
      const path = String(args?.path);
      if (name === 'plugin:fs|read_text_file') {
        if (!(path in files)) throw `No such file: ${path}`;
        return files[path];
      }
      if (name === 'plugin:fs|exists') return path in files;
      if (name === 'plugin:fs|stat') return { isFile: true, size: files[path].length };
      return null;
    });
    expect(await readDetailTexts('/lib/', 'sub/A.dxf')).toEqual({ ok: true, value: { manifest: '{}', drawing: 'dxf' } });
    expect(await readDetailTexts('/lib', 'B.dxf')).toEqual({ ok: true, value: { manifest: '{}', drawing: null } });
    const missing = await readDetailTexts('/gone', 'A.dxf');
    expect(missing.ok).toBe(false);
    expect(joinDetailPath('/lib/', '/a/b.dxf')).toBe('/lib/a/b.dxf');
  });

  it('refuses a drawing over the limit before reading it', async () => {
    const bridge = withBridge((name) => {
      if (name === 'plugin:fs|read_text_file') return '{}';
      if (name === 'plugin:fs|exists') return true;
      if (name === 'plugin:fs|stat') return { isFile: true, size: DETAIL_MAX_FILE_BYTES + 1 };
      return null;
    });
    const result = await readDetailTexts('/lib', 'A.dxf');
    expect(result.ok).toBe(false);
    expect(bridge.invoke.mock.calls.filter((c) => c[0] === 'plugin:fs|read_text_file')).toHaveLength(1);
  });
});
