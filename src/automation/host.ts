// The page's side of the automation launch mode: in window `main` it registers as
// the automation host, declares its owner session, executes each request the
// native side delivers and answers it. Outside that launch mode it does nothing.
import limits from '../../desktop/src/automation_stdio/include/pv/automation/automation_limits.json';
import { invoke as nativeInvoke } from '../lib/native';

// The build marker the native side compares at registration: the limits document's.
export const BUILD_MARKER: string = limits.buildMarker;

export interface HostSession {
  sessionId: string;
  contextId: string;
  revision: number;
  authoredRevision: number;
  windowLabel: string;
  [extra: string]: unknown;
}

export interface DeliveredRequest {
  version: number;
  requestId: string;
  sessionId: string;
  contextId: string;
  expectedRevision: number;
  operation: string;
  payload: Record<string, unknown>;
}

interface RequestMessage {
  type: 'request';
  registrationId: string;
  deliveryId: string;
  request: DeliveredRequest;
}

interface RetireMessage {
  type: 'retire';
  registrationId: string;
  reason: string;
}

interface Diagnostic {
  code: string;
  severity: string;
  message: string;
}

export interface HostDeps {
  invoke: <T = unknown>(command: string, args?: Record<string, unknown>, options?: { batched?: boolean }) => Promise<T>;
  // A message channel the native side can send to, in the form a call's arguments carry.
  makeChannel: (onmessage: (message: unknown) => void) => unknown;
  console: Pick<Console, 'warn' | 'error'>;
  newSessionId: () => string;
}

function describeError(reason: unknown): string {
  if (reason instanceof Error) return reason.message;
  return typeof reason === 'string' ? reason : JSON.stringify(reason) ?? String(reason);
}

function consoleText(args: unknown[]): string {
  return args
    .map((a) => {
      if (typeof a === 'string') return a;
      if (a instanceof Error) return a.stack ?? `${a.name}: ${a.message}`;
      try {
        return JSON.stringify(a) ?? String(a);
      } catch {
        return String(a);
      }
    })
    .join(' ');
}

export class AutomationHost {
  private registrationId: string | null = null;
  private readonly session: HostSession;
  // Requests are executed one at a time, in the order they arrive. One that needs
  // no command is answered at once, without a promise between its message and its reply.
  private readonly queue: RequestMessage[] = [];
  private busy = false;

  constructor(private readonly deps: HostDeps) {
    this.session = {
      sessionId: deps.newSessionId(),
      contextId: 'main',
      revision: 0,
      authoredRevision: 0,
      windowLabel: 'main',
    };
  }

  get currentRegistration(): string | null {
    return this.registrationId;
  }

  get ownerSession(): HostSession {
    return this.session;
  }

  async register(): Promise<void> {
    const channel = this.deps.makeChannel((message) => this.onMessage(message));
    const result = await this.deps.invoke<{ registrationId: string }>('automation_host_register', {
      channel,
      buildMarker: BUILD_MARKER,
    });
    this.registrationId = result.registrationId;
    await this.deps.invoke('automation_host_ready', {
      registrationId: this.registrationId,
      session: this.session,
    });
  }

  // Forwards the page's console warnings and errors into the program's log.
  relayConsole(target: Pick<Console, 'warn' | 'error'>): void {
    const original = { warn: target.warn.bind(target), error: target.error.bind(target) };
    const relay = (level: 'warn' | 'error') => (...args: unknown[]) => {
      original[level](...args);
      // A failed relay is shown on the page's own console only, never relayed again.
      this.deps.invoke('automation_log', { level, message: consoleText(args) }).catch((reason: unknown) => {
        original.warn('automation_log failed:', describeError(reason));
      });
    };
    target.warn = relay('warn');
    target.error = relay('error');
  }

  onMessage(message: unknown): void {
    if (message === null || typeof message !== 'object') return;
    const m = message as RequestMessage | RetireMessage;
    if (m.registrationId !== this.registrationId) return;
    if (m.type === 'retire') {
      this.registrationId = null;
      return;
    }
    if (m.type === 'request') {
      this.queue.push(m);
      if (!this.busy) this.drain();
    }
  }

  // Runs the queued requests in order; a request that waits on a command holds the
  // rest back until its reply is sent.
  private drain(): void {
    this.busy = true;
    while (this.queue.length > 0) {
      const message = this.queue.shift() as RequestMessage;
      const response = this.respond(message.request);
      if (response instanceof Promise) {
        void response.then((answered) => {
          this.reply(message, answered);
          this.drain();
        });
        return;
      }
      this.reply(message, response);
    }
    this.busy = false;
  }

  private reply(message: RequestMessage, response: Record<string, unknown>): void {
    if (message.registrationId !== this.registrationId) return;
    const requestId = message.request.requestId;
    let sent: Promise<unknown>;
    try {
      // Nothing waits on the answer: it may come with the next request.
      sent = this.deps.invoke(
        'automation_host_reply',
        { registrationId: message.registrationId, deliveryId: message.deliveryId, response },
        { batched: true },
      );
    } catch (reason) {
      sent = Promise.reject(reason);
    }
    sent.catch((reason: unknown) => {
      // TRANSPORT_LOST, STALE_REGISTRATION: this registration is over.
      this.deps.console.warn(`automation reply to ${requestId} failed: ${describeError(reason)}`);
    });
  }

  // The response, or its promise when the request runs a command.
  private respond(request: DeliveredRequest): Record<string, unknown> | Promise<Record<string, unknown>> {
    if (request.operation === 'ping') return this.response(request, 'completed', [], undefined);
    if (request.operation !== 'invoke') {
      return this.response(request, 'refused', [
        {
          code: 'UNSUPPORTED_OPERATION',
          severity: 'error',
          message: `The operation "${request.operation}" is not supported by this host.`,
        },
      ]);
    }
    const { command, args } = (request.payload ?? {}) as { command?: unknown; args?: unknown };
    if (typeof command !== 'string' || command === '') {
      return this.response(request, 'refused', [
        {
          code: 'INVALID_PAYLOAD',
          severity: 'error',
          message: 'The invoke operation needs a payload {command, args} naming a command.',
        },
      ]);
    }
    if (args !== undefined && (args === null || typeof args !== 'object' || Array.isArray(args))) {
      return this.response(request, 'refused', [
        { code: 'INVALID_PAYLOAD', severity: 'error', message: `The arguments of ${command} must be an object.` },
      ]);
    }
    let running: Promise<unknown>;
    try {
      running = this.deps.invoke(command, (args ?? {}) as Record<string, unknown>);
    } catch (reason) {
      running = Promise.reject(reason);
    }
    return running.then(
      (data) => this.response(request, 'completed', [], data),
      (reason: unknown) =>
        this.response(request, 'failed', [{ code: 'COMMAND_FAILED', severity: 'error', message: describeError(reason) }]),
    );
  }

  private response(
    request: DeliveredRequest,
    status: string,
    diagnostics: Diagnostic[],
    data?: unknown,
  ): Record<string, unknown> {
    const response: Record<string, unknown> = {
      version: 1,
      requestId: request.requestId,
      operation: request.operation,
      status,
      beforeRevision: this.session.revision,
      afterRevision: this.session.revision,
      authoredRevision: this.session.authoredRevision,
      committed: false,
      affectedIds: [],
      diagnostics,
      session: this.session,
    };
    // A command that answers nothing (undefined or null) carries no data.
    if (data !== undefined && data !== null) response.data = data;
    return response;
  }
}

function randomSessionId(): string {
  const c = globalThis.crypto;
  if (c !== undefined && typeof c.randomUUID === 'function') return `page-${c.randomUUID()}`;
  return `page-${Date.now().toString(36)}-${Math.random().toString(36).slice(2)}`;
}

// Starts the host when this launch has an active automation transport. Every page
// load runs it again, so a reloaded page registers as the next host.
export async function startAutomationHost(deps?: Partial<HostDeps>): Promise<AutomationHost | null> {
  const bridge = typeof window === 'undefined' ? undefined : window.__PLOVENCADE__;
  const full: HostDeps = {
    invoke: nativeInvoke as HostDeps['invoke'],
    makeChannel: (onmessage) => {
      if (bridge === undefined) throw new Error('the native bridge is not available');
      return new bridge.Channel(onmessage);
    },
    console,
    newSessionId: randomSessionId,
    ...deps,
  };
  let active = false;
  try {
    active = await full.invoke<boolean>('automation_launch_status');
  } catch {
    return null;  // WRONG_WINDOW outside `main`, or no native side at all
  }
  if (!active) return null;
  const host = new AutomationHost(full);
  host.relayConsole(full.console);
  try {
    await host.register();
  } catch (reason) {
    full.console.error(`automation host registration failed: ${describeError(reason)}`);
    return null;
  }
  return host;
}
