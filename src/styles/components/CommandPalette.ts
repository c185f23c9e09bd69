// The CommandPalette sheet, loaded with its component.
import './CommandPalette.css';
