// The ModuleCard sheet, loaded with its component.
import './ModuleCard.css';
