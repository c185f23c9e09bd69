// The CalcReport sheet, loaded with its component.
import './CalcReport.css';
