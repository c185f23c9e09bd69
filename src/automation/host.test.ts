import { describe, expect, it, vi } from 'vitest';
import limits from '../../desktop/src/automation_stdio/include/pv/automation/automation_limits.json';
import { AutomationHost, BUILD_MARKER, startAutomationHost, type HostDeps } from './host';

interface Call {
  command: string;
  args?: Record<string, unknown>;
  options?: { batched?: boolean };
}

// A native side that answers the automation commands and records every call.
function fakeNative(answers: Record<string, (args?: Record<string, unknown>) => unknown> = {}) {
  const calls: Call[] = [];
  let onmessage: ((m: unknown) => void) | undefined;
  const deps: HostDeps = {
    invoke: (async (command: string, args?: Record<string, unknown>, options?: { batched?: boolean }) => {
      calls.push({ command, args, options });
      const answer = answers[command];
      if (answer) return answer(args);
      if (command === 'automation_launch_status') return true;
      if (command === 'automation_host_register') return { registrationId: 'L:1' };
      return null;
    }) as HostDeps['invoke'],
    makeChannel: (handler) => {
      onmessage = handler;
      return { $channel: 'c1' };
    },
    console: { warn: vi.fn(), error: vi.fn() },
    newSessionId: () => 'page-1',
  };
  const deliver = (m: unknown) => onmessage?.(m);
  return { calls, deps, deliver };
}

const settle = () => new Promise((r) => setTimeout(r, 0));

function request(operation: string, payload: Record<string, unknown> = {}, id = 'r1') {
  return {
    type: 'request',
    registrationId: 'L:1',
    deliveryId: `L:1:${id}`,
    request: { version: 1, requestId: id, sessionId: 'page-1', contextId: 'main', expectedRevision: 0, operation, payload },
  };
}

describe('automation host', () => {
  it('shares the build marker with the limits document', () => {
    expect(BUILD_MARKER).toBe(limits.buildMarker);
    expect(BUILD_MARKER).toBe('plovencade-qa-stdio-v1');
  });

  it('does nothing outside the automation launch mode', async () => {
    const inactive = fakeNative({ automation_launch_status: () => false });
    await expect(startAutomationHost(inactive.deps)).resolves.toBeNull();
    expect(inactive.calls.map((c) => c.command)).toEqual(['automation_launch_status']);
    const wrongWindow = fakeNative({
      automation_launch_status: () => {
        throw new Error('WRONG_WINDOW');
      },
    });
    await expect(startAutomationHost(wrongWindow.deps)).resolves.toBeNull();
  });

  it('registers with the marker and declares its session', async () => {
    const n = fakeNative();
    const host = await startAutomationHost(n.deps);
    expect(host).toBeInstanceOf(AutomationHost);
    expect(n.calls[1]).toEqual({
      command: 'automation_host_register',
      args: { channel: { $channel: 'c1' }, buildMarker: 'plovencade-qa-stdio-v1' },
    });
    expect(n.calls[2]).toEqual({
      command: 'automation_host_ready',
      args: {
        registrationId: 'L:1',
        session: { sessionId: 'page-1', contextId: 'main', revision: 0, authoredRevision: 0, windowLabel: 'main' },
      },
    });
  });

  it('executes ping, invoke and refuses everything else', async () => {
    const n = fakeNative({
      engine_valid_tconnect_pair: (args) => args?.supportingType === 'beam',
      failing_command: () => {
        throw new Error('Command failing_command not found');
      },
    });
    await startAutomationHost(n.deps);
    const cases: { name: string; message: ReturnType<typeof request>; status: string; data?: unknown; code?: string }[] = [
      { name: 'ping', message: request('ping', {}, 'p'), status: 'completed' },
      {
        name: 'invoke',
        message: request('invoke', { command: 'engine_valid_tconnect_pair', args: { supportingType: 'beam', supportedType: 'joist' } }, 'i'),
        status: 'completed',
        data: true,
      },
      { name: 'invoke failing', message: request('invoke', { command: 'failing_command' }, 'f'), status: 'failed', code: 'COMMAND_FAILED' },
      { name: 'invoke without command', message: request('invoke', {}, 'x'), status: 'refused', code: 'INVALID_PAYLOAD' },
      {
        name: 'invoke with null payload',
        message: request('invoke', null as unknown as Record<string, unknown>, 'z'),
        status: 'refused',
        code: 'INVALID_PAYLOAD',
      },
      { name: 'invoke with list args', message: request('invoke', { command: 'c', args: [1] }, 'y'), status: 'refused', code: 'INVALID_PAYLOAD' },
      { name: 'other operation', message: request('model.edit', {}, 'o'), status: 'refused', code: 'UNSUPPORTED_OPERATION' },
    ];
    for (const c of cases) {
      n.deliver(c.message);
      await settle();
      await settle();
      const reply = n.calls.filter((call) => call.command === 'automation_host_reply').at(-1);
      expect(reply?.args?.deliveryId, c.name).toBe(c.message.deliveryId);
      const response = reply?.args?.response as Record<string, unknown>;
      expect(response.requestId, c.name).toBe(c.message.request.requestId);
      expect(response.operation, c.name).toBe(c.message.request.operation);
      expect(response.status, c.name).toBe(c.status);
      expect(response.data, c.name).toEqual(c.data);
      expect(response.afterRevision, c.name).toBe(0);
      expect((response.session as Record<string, unknown>).sessionId, c.name).toBe('page-1');
      const diagnostics = response.diagnostics as { code: string; message: string }[];
      if (c.code) {
        expect(diagnostics[0].code, c.name).toBe(c.code);
      } else {
        expect(diagnostics, c.name).toEqual([]);
      }
    }
    const refused = n.calls.filter((call) => call.command === 'automation_host_reply').at(-1);
    const diag = ((refused?.args?.response as Record<string, unknown>).diagnostics as { message: string }[])[0];
    expect(diag.message).toContain('model.edit');
  });

  it('answers requests one at a time and stops after a retire', async () => {
    let release: () => void = () => {};
    const n = fakeNative({ slow: () => new Promise<void>((r) => (release = r)) });
    const host = await startAutomationHost(n.deps);
    n.deliver(request('invoke', { command: 'slow' }, 'a'));
    n.deliver(request('ping', {}, 'b'));
    await settle();
    expect(n.calls.filter((c) => c.command === 'automation_host_reply')).toHaveLength(0);
    release();
    await settle();
    await settle();
    await settle();
    expect(n.calls.filter((c) => c.command === 'automation_host_reply').map((c) => c.args?.deliveryId)).toEqual([
      'L:1:a',
      'L:1:b',
    ]);
    n.deliver({ type: 'retire', registrationId: 'L:1', reason: 'HOST_RELOADED' });
    expect(host?.currentRegistration).toBeNull();
    n.deliver(request('ping', {}, 'c'));
    await settle();
    expect(n.calls.filter((c) => c.command === 'automation_host_reply')).toHaveLength(2);
  });

  it('replies to a request without a command in the turn of its message, behind any running command', async () => {
    let release: () => void = () => {};
    const n = fakeNative({ slow: () => new Promise<void>((r) => (release = r)) });
    await startAutomationHost(n.deps);
    const replied = () => n.calls.filter((c) => c.command === 'automation_host_reply').map((c) => c.args?.deliveryId);
    n.deliver(request('ping', {}, 'p'));
    n.deliver(request('model.edit', {}, 'o'));
    expect(replied()).toEqual(['L:1:p', 'L:1:o']);
    // Nothing waits on a reply's answer, so it may come with the next request.
    expect(n.calls.find((c) => c.command === 'automation_host_reply')?.options).toEqual({ batched: true });
    n.deliver(request('invoke', { command: 'slow' }, 'a'));
    n.deliver(request('ping', {}, 'b'));
    n.deliver(request('ping', {}, 'c'));
    await settle();
    expect(replied()).toEqual(['L:1:p', 'L:1:o']);
    release();
    await settle();
    expect(replied()).toEqual(['L:1:p', 'L:1:o', 'L:1:a', 'L:1:b', 'L:1:c']);
    n.deliver(request('ping', {}, 'd'));
    expect(replied().at(-1)).toBe('L:1:d');
  });

  it('warns of a reply the native side refuses and goes on with the next request', async () => {
    const n = fakeNative({
      automation_host_reply: (args) => {
        if (args?.deliveryId === 'L:1:a') throw new Error('STALE_DELIVERY');
        return null;
      },
    });
    const warn = n.deps.console.warn as ReturnType<typeof vi.fn>;
    await startAutomationHost(n.deps);
    n.deliver(request('ping', {}, 'a'));
    n.deliver(request('ping', {}, 'b'));
    await settle();
    expect(n.calls.filter((c) => c.command === 'automation_host_reply').map((c) => c.args?.deliveryId)).toEqual([
      'L:1:a',
      'L:1:b',
    ]);
    expect(warn).toHaveBeenCalledWith('automation reply to a failed: STALE_DELIVERY');
  });

  it('relays console warnings and errors through automation_log', async () => {
    const n = fakeNative();
    const original = n.deps.console;
    const warn = original.warn as ReturnType<typeof vi.fn>;
    await startAutomationHost(n.deps);
    n.deps.console.warn('low', { a: 1 });
    n.deps.console.error(new Error('boom'));
    await settle();
    const logs = n.calls.filter((c) => c.command === 'automation_log').map((c) => c.args);
    expect(logs[0]).toEqual({ level: 'warn', message: 'low {"a":1}' });
    expect(logs[1]?.level).toBe('error');
    expect(String(logs[1]?.message)).toContain('boom');
    expect(warn).toHaveBeenCalledWith('low', { a: 1 });
  });
});
