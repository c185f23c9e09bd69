// Opens the diagnostic report; the report and what it loads arrive on first use.
import { lazy, Suspense, useState } from 'react';
import './diagnostics.css';

const DiagnosticReport = lazy(() => import('./DiagnosticReport'));

export function DiagnosticsButton() {
  const [open, setOpen] = useState(false);
  return (
    <>
      <button type="button" className="pv-statusbar__button" onClick={() => setOpen(true)}>
        Diagnostics
      </button>
      {open && (
        <Suspense fallback={null}>
          <DiagnosticReport onClose={() => setOpen(false)} />
        </Suspense>
      )}
    </>
  );
}
