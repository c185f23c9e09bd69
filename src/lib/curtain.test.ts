import { describe, expect, it } from 'vitest';
import { BOOT_CURTAIN_KEY, lowerBootCurtain, showBootSplash } from './curtain';

class FakeElement {
  attributes = new Map<string, string>();
  log: string[] = [];
  hasAttribute(name: string) {
    return this.attributes.has(name);
  }
  setAttribute(name: string, value: string) {
    this.attributes.set(name, value);
    this.log.push(`${name}=${value}`);
  }
}

function setup(raised: boolean) {
  const element = new FakeElement();
  if (!raised) element.attributes.set('hidden', '');
  const timers: { fn: () => void; ms: number }[] = [];
  const doc = { getElementById: (id: string) => (id === 'boot-splash' ? element : null) };
  return { element, timers, doc, schedule: (fn: () => void, ms: number) => timers.push({ fn, ms }) };
}

describe('lowerBootCurtain', () => {
  it('fades first, then hides after the fade, and keeps the element', () => {
    const { element, timers, doc, schedule } = setup(true);
    lowerBootCurtain(doc, schedule);
    expect(element.log).toEqual(['data-leaving=true']);
    expect(timers.map((t) => t.ms)).toEqual([160]);
    timers[0].fn();
    expect(element.log).toEqual(['data-leaving=true', 'hidden=']);
  });

  it('leaves a curtain that is already down alone', () => {
    const { element, timers, doc, schedule } = setup(false);
    lowerBootCurtain(doc, schedule);
    expect(element.log).toEqual([]);
    expect(timers).toEqual([]);
  });

  it('does nothing without the element', () => {
    const timers: unknown[] = [];
    lowerBootCurtain({ getElementById: () => null }, () => timers.push(1));
    expect(timers).toEqual([]);
  });
});

describe('showBootSplash', () => {
  it('writes "1" under the key, then reloads', () => {
    const steps: string[] = [];
    showBootSplash({ setItem: (k: string, v: string) => steps.push(`${k}=${v}`) }, () => steps.push('reload'));
    expect(steps).toEqual([`${BOOT_CURTAIN_KEY}=1`, 'reload']);
  });

  it('still reloads when session storage refuses', () => {
    const steps: string[] = [];
    showBootSplash(
      {
        setItem: () => {
          throw new Error('SecurityError');
        },
      },
      () => steps.push('reload'),
    );
    expect(steps).toEqual(['reload']);
  });
});
