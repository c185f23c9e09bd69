import { describe, expect, it } from 'vitest';
import { afterPageLoad, type LoadSignals } from './afterPageLoad';

function fakePage(state: DocumentReadyState) {
  const listeners: (() => void)[] = [];
  const tasks: (() => void)[] = [];
  const signals: LoadSignals = {
    readyState: () => state,
    onLoad: (listener) => listeners.push(listener),
    schedule: (task) => tasks.push(task),
  };
  return {
    signals,
    listeners,
    tasks,
    load() {
      state = 'complete';
      for (const listener of listeners.splice(0)) listener();
    },
    runTasks() {
      for (const task of tasks.splice(0)) task();
    },
  };
}

// Lets the promise callbacks of resolved promises run.
const settle = () => new Promise<void>((resolve) => setImmediate(resolve));

describe('afterPageLoad', () => {
  it.each([
    ['loading', true],
    ['interactive', true],
    ['complete', false],
  ] as const)('with the document %s it waits for the load event: %s', async (state, waitsForLoad) => {
    const page = fakePage(state);
    let done = false;
    void afterPageLoad(page.signals).then(() => (done = true));
    expect(page.listeners.length).toBe(waitsForLoad ? 1 : 0);
    // Nothing runs inside the load event's own task.
    if (waitsForLoad) {
      page.runTasks();
      await settle();
      expect(done).toBe(false);
      page.load();
    }
    await settle();
    expect(done).toBe(false);
    expect(page.tasks.length).toBe(1);
    page.runTasks();
    await settle();
    expect(done).toBe(true);
  });

  it('answers every caller once the page has loaded', async () => {
    const page = fakePage('loading');
    const order: number[] = [];
    const waits = [1, 2, 3].map((n) => afterPageLoad(page.signals).then(() => order.push(n)));
    page.load();
    page.runTasks();
    await Promise.all(waits);
    expect(order).toEqual([1, 2, 3]);
  });
});
