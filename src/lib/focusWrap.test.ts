import { describe, expect, it } from 'vitest';
import { wrapTarget } from './focusWrap';

describe('Tab round the page', () => {
  it('goes from the last control to the first and back, and leaves the rest to the page', () => {
    const [a, b, c] = ['a', 'b', 'c'].map((name) => ({ name }) as unknown as HTMLElement);
    const stops = [a, b, c];
    const cases: [string, Element | null, boolean, HTMLElement | null][] = [
      ['Tab on the last', c, false, a],
      ['Shift+Tab on the first', a, true, c],
      ['Tab in the middle', a, false, null],
      ['Shift+Tab in the middle', c, true, null],
      ['Tab with nothing focused', null, false, a],
      ['Shift+Tab with nothing focused', null, true, c],
      ['Tab from outside the dialog', { name: 'behind' } as unknown as Element, false, a],
    ];
    for (const [name, focused, back, expected] of cases) expect(wrapTarget(stops, focused, back), name).toBe(expected);
    expect(wrapTarget([], a, false)).toBeNull();
    expect(wrapTarget([a], a, false)).toBe(a);
  });
});
