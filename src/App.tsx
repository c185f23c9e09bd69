import { useEffect } from 'react';
// Import order sets the order of the page's preload links: canvas library, then native client.
import { Workspace } from './components/Workspace';
import { TitleBar } from './components/TitleBar';
import { lowerBootCurtain } from './lib/curtain';

export function App() {
  // The first committed frame is on screen underneath: the curtain can go.
  useEffect(() => {
    lowerBootCurtain();
  }, []);

  return (
    <div className="pv-app">
      <TitleBar />
      <Workspace />
    </div>
  );
}
