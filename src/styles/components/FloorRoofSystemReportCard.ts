// The FloorRoofSystemReportCard sheet, loaded with its component.
import './FloorRoofSystemReportCard.css';
