// Work the first view does not need waits for the page's load event, and then for a
// task of its own, so that the load itself (and its report to the native side) is not
// held up by it.

export interface LoadSignals {
  readyState: () => DocumentReadyState;
  onLoad: (listener: () => void) => void;
  schedule: (task: () => void) => void;
}

const pageSignals = (): LoadSignals => ({
  readyState: () => document.readyState,
  onLoad: (listener) => window.addEventListener('load', listener, { once: true }),
  schedule: (task) => void window.setTimeout(task, 0),
});

export function afterPageLoad(signals: LoadSignals = pageSignals()): Promise<void> {
  return new Promise((resolve) => {
    const later = () => signals.schedule(resolve);
    if (signals.readyState() === 'complete') later();
    else signals.onLoad(later);
  });
}
