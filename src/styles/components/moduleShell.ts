// The moduleShell sheet, loaded with its component.
import './moduleShell.css';
