// The program's version, as built into the page.
export const programVersion: string = __PV_VERSION__;
