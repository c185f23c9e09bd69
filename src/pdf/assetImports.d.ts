// Build-time asset imports: `?url` gives the served path of the emitted file,
// `?inline` its contents as a data URL.
declare module '*?url' {
  const url: string;
  export default url;
}
declare module '*?inline' {
  const dataUrl: string;
  export default dataUrl;
}
