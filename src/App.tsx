import { useEffect } from 'react';
// Import order sets the order of the page's preload links: canvas library, then native client.
import { Workspace } from './components/Workspace';
import { TitleBar } from './components/TitleBar';
import { lowerBootCurtain } from './lib/curtain';
// Small buttons only; what they open is loaded on first use.
import { DiagnosticsButton } from './diagnostics/DiagnosticsButton';
import { ProjectSaveButton } from './io/ProjectSaveButton';

export function App() {
  // The first committed frame is on screen underneath: the curtain can go.
  useEffect(() => {
    lowerBootCurtain();
  }, []);

  return (
    <div className="pv-app">
      <TitleBar />
      <Workspace />
      <footer className="pv-statusbar">
        <ProjectSaveButton />
        <span className="pv-statusbar__spacer" />
        <DiagnosticsButton />
      </footer>
    </div>
  );
}
