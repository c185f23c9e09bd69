import { afterEach, describe, expect, it, vi } from 'vitest';
import { CommandError, invoke } from './native';

function withBridge(impl: (name: string, args?: unknown) => Promise<unknown>) {
  const bridge = { invoke: vi.fn(impl), Channel: class {} };
  vi.stubGlobal('window', { __PLOVENCADE__: bridge });
  return bridge;
}

afterEach(() => {
  vi.unstubAllGlobals();
});

describe('invoke', () => {
  it('passes the name and arguments and resolves with the answer', async () => {
    const bridge = withBridge(async () => ({ ok: 1 }));
    await expect(invoke('get_cli_file_arg', { a: 1 })).resolves.toEqual({ ok: 1 });
    expect(bridge.invoke).toHaveBeenCalledWith('get_cli_file_arg', { a: 1 });
  });

  it('turns every kind of rejection into a readable CommandError', async () => {
    const cases: { name: string; reason: unknown; message: string }[] = [
      { name: 'sentence', reason: 'The project file could not be saved.', message: 'The project file could not be saved.' },
      { name: 'empty string', reason: '', message: 'Command save failed' },
      { name: 'error', reason: new Error('boom'), message: 'boom' },
      { name: 'object with message', reason: { message: 'Command save not found' }, message: 'Command save not found' },
      { name: 'other object', reason: { code: 7 }, message: 'Command save failed: {"code":7}' },
      { name: 'undefined', reason: undefined, message: 'Command save failed: undefined' },
      { name: 'null', reason: null, message: 'Command save failed: null' },
    ];
    for (const c of cases) {
      withBridge(async () => {
        throw c.reason;
      });
      const error = await invoke('save').catch((e: unknown) => e);
      expect(error, c.name).toBeInstanceOf(CommandError);
      expect((error as CommandError).message, c.name).toBe(c.message);
      expect((error as CommandError).command, c.name).toBe('save');
    }
  });

  it('survives a rejection that cannot be written as JSON', async () => {
    const cyclic: Record<string, unknown> = {};
    cyclic.self = cyclic;
    withBridge(async () => {
      throw cyclic;
    });
    await expect(invoke('x')).rejects.toThrow('Command x failed: [object Object]');
  });

  it('rejects clearly without the native bridge', async () => {
    vi.stubGlobal('window', {});
    await expect(invoke('plugin:window|close')).rejects.toThrow(
      'Command plugin:window|close failed: the native bridge is not available',
    );
  });
});
