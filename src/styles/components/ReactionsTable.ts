// The ReactionsTable sheet, loaded with its component.
import './ReactionsTable.css';
