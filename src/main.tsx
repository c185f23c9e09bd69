import { StrictMode } from 'react';
import { createRoot } from 'react-dom/client';
import { App } from './App';
import { startAutomationHost } from './automation/host';
import { installHelpKey } from './help/helpWindow';
import './styles/index.css';

installHelpKey();
// In the automation launch mode the main window's page serves the driver's requests.
void startAutomationHost();

const root = document.getElementById('root');
if (root === null) throw new Error('The page has no #root element.');
createRoot(root).render(
  <StrictMode>
    <App />
  </StrictMode>,
);
