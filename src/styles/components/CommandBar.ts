// The CommandBar sheet, loaded with its component.
import './CommandBar.css';
