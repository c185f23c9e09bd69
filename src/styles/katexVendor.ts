// The math typesetting library with its rules and font faces, as one chunk.
import 'katex/dist/katex.min.css';
export { default as katex } from 'katex';
