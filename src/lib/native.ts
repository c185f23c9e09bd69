// The page's one way to call the native side: a command by name with one
// object of arguments. A rejection becomes an Error whose message is readable.

export type CommandArgs = Record<string, unknown> | Uint8Array;

export class CommandError extends Error {
  readonly command: string;

  constructor(command: string, message: string, cause?: unknown) {
    super(message, cause === undefined ? undefined : { cause });
    this.name = 'CommandError';
    this.command = command;
  }
}

function describe(command: string, reason: unknown): string {
  if (typeof reason === 'string') return reason.trim() !== '' ? reason : `Command ${command} failed`;
  if (reason instanceof Error && reason.message !== '') return reason.message;
  if (reason !== null && typeof reason === 'object') {
    const message = (reason as { message?: unknown }).message;
    if (typeof message === 'string' && message !== '') return message;
  }
  let text: string;
  try {
    text = JSON.stringify(reason) ?? String(reason);
  } catch {
    text = String(reason);
  }
  return `Command ${command} failed: ${text}`;
}

export interface InvokeOptions {
  // The answer may come with the next channel messages: a success waits for them.
  batched?: boolean;
}

export async function invoke<T = unknown>(command: string, args?: CommandArgs, options?: InvokeOptions): Promise<T> {
  const bridge = typeof window === 'undefined' ? undefined : window.__PLOVENCADE__;
  if (bridge === undefined) {
    throw new CommandError(command, `Command ${command} failed: the native bridge is not available`);
  }
  try {
    return (await (options === undefined ? bridge.invoke(command, args) : bridge.invoke(command, args, options))) as T;
  } catch (reason) {
    throw new CommandError(command, describe(command, reason), reason);
  }
}
