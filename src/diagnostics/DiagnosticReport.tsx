// The diagnostic report: the computer's summary from the native side, fetched afresh each
// time the panel opens, and on request two sample checks through the calculation engine.
import { useCallback, useEffect, useRef, useState } from 'react';
import type { ReferenceCheck } from '../calc/referenceChecks';
import { fetchLogFolder, fetchSystemInfo, reportText, summarySections, type SummarySection } from './systemSummary';

type Summary = { state: 'loading' } | { state: 'ready'; sections: SummarySection[] } | { state: 'failed'; message: string };
type Engine = { state: 'idle' } | { state: 'running' } | { state: 'done'; checks: ReferenceCheck[] };

const message = (e: unknown) => (e instanceof Error ? e.message : String(e));

function unityText(unity: number): string {
  return Number.isFinite(unity) ? unity.toFixed(2) : unity > 0 ? '∞' : '—';
}

function checkValue(check: ReferenceCheck): string {
  if (check.error !== null) return check.error;
  if (check.result === null) return 'No result';
  return `${check.result.status}, unity ${unityText(check.result.unity)} (${check.result.codeRef})`;
}

export default function DiagnosticReport({ onClose }: { onClose: () => void }) {
  const [summary, setSummary] = useState<Summary>({ state: 'loading' });
  const [engine, setEngine] = useState<Engine>({ state: 'idle' });
  const [copied, setCopied] = useState<string>('');
  const closeButton = useRef<HTMLButtonElement>(null);

  const load = useCallback(() => {
    let current = true;
    setSummary({ state: 'loading' });
    Promise.all([fetchSystemInfo(), fetchLogFolder()]).then(
      ([info, logFolder]) => current && setSummary({ state: 'ready', sections: summarySections(info, logFolder) }),
      (e: unknown) => current && setSummary({ state: 'failed', message: message(e) }),
    );
    return () => {
      current = false;
    };
  }, []);

  useEffect(load, [load]);
  useEffect(() => closeButton.current?.focus(), []);
  useEffect(() => {
    const onKey = (event: KeyboardEvent) => event.key === 'Escape' && onClose();
    window.addEventListener('keydown', onKey);
    return () => window.removeEventListener('keydown', onKey);
  }, [onClose]);

  const runEngine = () => {
    setEngine({ state: 'running' });
    import('../calc/referenceChecks')
      .then((m) => m.runReferenceChecks())
      .then(
        (checks) => setEngine({ state: 'done', checks }),
        (e: unknown) => setEngine({ state: 'done', checks: [{ title: 'Calculation engine', result: null, error: message(e) }] }),
      );
  };

  const copy = () => {
    if (summary.state !== 'ready') return;
    const clipboard = typeof navigator === 'undefined' ? undefined : navigator.clipboard;
    if (clipboard === undefined) return setCopied('Copying is not available here.');
    clipboard.writeText(reportText(summary.sections)).then(
      () => setCopied('Copied.'),
      (e: unknown) => setCopied(`Not copied: ${message(e)}`),
    );
  };

  return (
    <div className="pv-diagnostics__backdrop" onMouseDown={(e) => e.target === e.currentTarget && onClose()}>
      <section className="pv-diagnostics" role="dialog" aria-modal="true" aria-labelledby="pv-diagnostics-title">
        <header className="pv-diagnostics__header">
          <h2 className="pv-diagnostics__title" id="pv-diagnostics-title">
            Diagnostic report
          </h2>
          <button type="button" className="pv-diagnostics__button" onClick={load} disabled={summary.state === 'loading'}>
            Refresh
          </button>
        </header>
        <div className="pv-diagnostics__body" data-testid="diagnostic-report">
          {summary.state === 'loading' && <p className="pv-diagnostics__status">Reading the system summary…</p>}
          {summary.state === 'failed' && (
            <p className="pv-diagnostics__status" data-tone="danger" role="alert">
              {summary.message}
            </p>
          )}
          {summary.state === 'ready' &&
            summary.sections.map((section) => (
              <div className="pv-diagnostics__section" key={section.title}>
                <h3>{section.title}</h3>
                <dl className="pv-diagnostics__rows">
                  {section.rows.map((row) => (
                    <div key={row.label} data-row={row.label}>
                      <dt>{row.label}</dt>
                      <dd>{row.value}</dd>
                    </div>
                  ))}
                </dl>
              </div>
            ))}
          <div className="pv-diagnostics__section" data-testid="engine-checks">
            <h3>Calculation engine</h3>
            {engine.state === 'done' ? (
              <dl className="pv-diagnostics__rows">
                {engine.checks.map((check) => (
                  <div
                    key={check.title}
                    className="pv-diagnostics__check"
                    data-row={check.title}
                    data-status={check.error !== null ? 'error' : (check.result?.status ?? 'none')}
                  >
                    <dt>{check.title}</dt>
                    <dd>{checkValue(check)}</dd>
                  </div>
                ))}
              </dl>
            ) : (
              <button
                type="button"
                className="pv-diagnostics__button"
                onClick={runEngine}
                disabled={engine.state === 'running'}
              >
                {engine.state === 'running' ? 'Checking…' : 'Run sample checks'}
              </button>
            )}
          </div>
        </div>
        <footer className="pv-diagnostics__footer">
          {copied !== '' && <span className="pv-diagnostics__status">{copied}</span>}
          <button type="button" className="pv-diagnostics__button" onClick={copy} disabled={summary.state !== 'ready'}>
            Copy report
          </button>
          <button type="button" className="pv-diagnostics__button" onClick={onClose} ref={closeButton}>
            Close
          </button>
        </footer>
      </section>
    </div>
  );
}
