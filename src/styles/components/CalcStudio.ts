// The CalcStudio sheet, loaded with its component.
import './CalcStudio.css';
