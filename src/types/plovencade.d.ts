// The page API the shell injects at document start.
export {};

declare global {
  // The program's version, from package.json at build time.
  const __PV_VERSION__: string;

  interface PlovencadeChannel {
    readonly id: number | string;
    toJSON(): { $channel: number | string };
  }

  interface PlovencadeBridge {
    // `batched`: the answer may come with the next channel messages (a success
    // waits for them), for a call whose answer nobody waits on.
    invoke(
      name: string,
      args?: Record<string, unknown> | Uint8Array,
      options?: { batched?: boolean },
    ): Promise<unknown>;
    Channel: new (onmessage: (message: unknown) => void) => PlovencadeChannel;
  }

  interface Window {
    __PLOVENCADE__?: PlovencadeBridge;
  }
}
