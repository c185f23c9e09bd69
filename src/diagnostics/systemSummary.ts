// The computer's summary for a diagnostic report: fetched fresh from the native side
// each time the report is opened, then laid out as labelled rows and as plain text.
import { invoke } from '../lib/native';
import { appLogDir } from '../lib/plugins';
import { programVersion } from '../lib/version';

export interface GpuInfo {
  name: string;
  manufacturer: string;
  driverVersion: string;
}

export interface SystemInfo {
  cpuBrand: string;
  cpuPhysicalCores: number;
  cpuLogicalCores: number;
  totalMemoryBytes: number;
  osName: string;
  osLongVersion: string;
  osCaption: string;
  osBuild: string;
  kernelVersion: string;
  gpus: GpuInfo[];
  systemManufacturer: string;
  systemModel: string;
  biosVendor: string;
  biosVersion: string;
}

export interface SummaryRow {
  label: string;
  value: string;
}

export interface SummarySection {
  title: string;
  rows: SummaryRow[];
}

const UNKNOWN = 'Not reported';

const text = (value: unknown): string => (typeof value === 'string' ? value : '');
const count = (value: unknown): number =>
  typeof value === 'number' && Number.isFinite(value) && value >= 0 ? Math.floor(value) : 0;

// Reads the command's answer; a field of the wrong kind counts as not reported rather
// than breaking the whole report.
export function readSystemInfo(answer: unknown): SystemInfo {
  if (answer === null || typeof answer !== 'object' || Array.isArray(answer)) {
    throw new Error('The system summary could not be read: the answer is not a record.');
  }
  const a = answer as Record<string, unknown>;
  const gpus = Array.isArray(a.gpus) ? a.gpus : [];
  return {
    cpuBrand: text(a.cpuBrand),
    cpuPhysicalCores: count(a.cpuPhysicalCores),
    cpuLogicalCores: count(a.cpuLogicalCores),
    totalMemoryBytes: count(a.totalMemoryBytes),
    osName: text(a.osName),
    osLongVersion: text(a.osLongVersion),
    osCaption: text(a.osCaption),
    osBuild: text(a.osBuild),
    kernelVersion: text(a.kernelVersion),
    gpus: gpus
      .filter((g): g is Record<string, unknown> => g !== null && typeof g === 'object')
      .map((g) => ({ name: text(g.name), manufacturer: text(g.manufacturer), driverVersion: text(g.driverVersion) })),
    systemManufacturer: text(a.systemManufacturer),
    systemModel: text(a.systemModel),
    biosVendor: text(a.biosVendor),
    biosVersion: text(a.biosVersion),
  };
}

export async function fetchSystemInfo(): Promise<SystemInfo> {
  return readSystemInfo(await invoke('get_system_info'));
}

// The folder that holds the program's log file; empty when the shell cannot say.
export async function fetchLogFolder(): Promise<string> {
  try {
    return await appLogDir();
  } catch {
    return '';
  }
}

// 25274490880 -> "23.5 GiB"; below 1 KiB in bytes.
export function formatBytes(bytes: number): string {
  if (bytes <= 0) return UNKNOWN;
  const units = ['bytes', 'KiB', 'MiB', 'GiB', 'TiB'];
  let value = bytes;
  let unit = 0;
  while (value >= 1024 && unit < units.length - 1) {
    value /= 1024;
    unit += 1;
  }
  return unit === 0 ? `${bytes} bytes` : `${value.toFixed(1)} ${units[unit]}`;
}

const orUnknown = (value: string) => (value.trim() === '' ? UNKNOWN : value);

function cores(info: SystemInfo): string {
  const logical = `${info.cpuLogicalCores} logical`;
  return info.cpuPhysicalCores > 0 ? `${info.cpuPhysicalCores} physical, ${logical}` : logical;
}

function gpuText(gpu: GpuInfo): string {
  const details = [gpu.manufacturer, gpu.driverVersion === '' ? '' : `driver ${gpu.driverVersion}`].filter((s) => s !== '');
  const name = gpu.name === '' ? 'Unnamed adapter' : gpu.name;
  return details.length === 0 ? name : `${name} (${details.join(', ')})`;
}

// The system once: the fullest of the three names (the long version carries the point
// release), with the build only when it says something the name does not.
export function systemText(info: SystemInfo): string {
  const name = [info.osLongVersion, info.osCaption, info.osName].find((s) => s.trim() !== '') ?? '';
  const build = info.osBuild.trim();
  if (build === '' || name.includes(build)) return name;
  return name === '' ? `Build ${build}` : `${name}, build ${build}`;
}

// The last section names the program's version and, with `logFolder` given, where the log file is.
export function summarySections(info: SystemInfo, logFolder?: string): SummarySection[] {
  const programRows: SummaryRow[] = [{ label: 'Version', value: `Plovencade ${programVersion}` }];
  if (logFolder !== undefined) programRows.push({ label: 'Log folder', value: orUnknown(logFolder) });
  const program: SummarySection[] = [{ title: 'Program', rows: programRows }];
  return [
    {
      title: 'Processor and memory',
      rows: [
        { label: 'Processor', value: orUnknown(info.cpuBrand) },
        { label: 'Cores', value: cores(info) },
        { label: 'Memory', value: formatBytes(info.totalMemoryBytes) },
      ],
    },
    {
      title: 'Operating system',
      rows: [
        { label: 'System', value: orUnknown(systemText(info)) },
        { label: 'Kernel', value: orUnknown(info.kernelVersion) },
      ],
    },
    {
      title: 'Display adapters',
      rows:
        info.gpus.length === 0
          ? [{ label: 'Adapters', value: 'None reported' }]
          : info.gpus.map((gpu, i) => ({ label: `Adapter ${i + 1}`, value: gpuText(gpu) })),
    },
    {
      title: 'Firmware',
      rows: [
        { label: 'Manufacturer', value: orUnknown(info.systemManufacturer) },
        { label: 'Model', value: orUnknown(info.systemModel) },
        { label: 'BIOS', value: orUnknown([info.biosVendor, info.biosVersion].filter((s) => s !== '').join(' ')) },
      ],
    },
    ...program,
  ];
}

// The report as plain text, for pasting into a support message.
export function reportText(sections: SummarySection[]): string {
  return sections
    .map((s) => [s.title, ...s.rows.map((r) => `  ${r.label}: ${r.value}`)].join('\n'))
    .join('\n\n')
    .concat('\n');
}
