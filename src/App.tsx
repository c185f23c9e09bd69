import { useEffect } from 'react';
import { Workspace } from './components/Workspace';
import { TitleBar } from './components/TitleBar';
import { lowerBootCurtain } from './lib/curtain';
import { installFocusWrap } from './lib/focusWrap';
// Small buttons only; what they open is loaded on first use.
import { DiagnosticsButton } from './diagnostics/DiagnosticsButton';
import { DropFeedback } from './io/DropFeedback';
import { ProjectMessage, ProjectOpenButton, ProjectSaveButton } from './io/ProjectSaveButton';
import { useOpenProject } from './io/useOpenProject';
import { fileName } from './io/openProject';
import { installProjectKeys } from './io/projectKeys';

export function App() {
  const open = useOpenProject();
  const { openThroughDialog, save } = open;

  useEffect(() => installProjectKeys({ open: () => void openThroughDialog(), save: () => void save() }), [openThroughDialog, save]);

  // The first committed frame is on screen underneath: the curtain can go.
  useEffect(() => {
    lowerBootCurtain();
  }, []);
  useEffect(() => installFocusWrap(), []);

  return (
    <div className="pv-app">
      <TitleBar projectName={open.project === null ? null : fileName(open.project.path)} />
      <Workspace projectOpen={open.project !== null} />
      <footer className="pv-statusbar">
        <ProjectOpenButton enabled={open.openEnabled} onOpen={() => void open.openThroughDialog()} />
        <ProjectSaveButton enabled={open.saveEnabled} onSave={() => void open.save()} />
        <ProjectMessage shown={open.message} />
        <span className="pv-statusbar__spacer" />
        <DiagnosticsButton />
      </footer>
      <DropFeedback drag={open.drag} />
    </div>
  );
}
