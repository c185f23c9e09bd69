// The Canvas sheet, loaded with its component.
import './Canvas.css';
