// The ModuleLauncherDialog sheet, loaded with its component.
import './ModuleLauncherDialog.css';
