import { readFileSync } from 'node:fs';
import { afterEach, describe, expect, it, vi } from 'vitest';
import { fetchLogFolder, fetchSystemInfo, formatBytes, readSystemInfo, reportText, summarySections, type SystemInfo } from './systemSummary';

const packageVersion = (JSON.parse(readFileSync(new URL('../../package.json', import.meta.url), 'utf8')) as { version: string }).version;

// What the native side answered on a Linux machine without firmware files or adapters.
const LINUX: SystemInfo = {
  cpuBrand: 'Intel(R) Xeon(R) Processor',
  cpuPhysicalCores: 8,
  cpuLogicalCores: 8,
  totalMemoryBytes: 25274490880,
  osName: 'Debian GNU/Linux',
  osLongVersion: 'Debian GNU/Linux 12.11 (bookworm)',
  osCaption: 'Debian GNU/Linux (12)',
  osBuild: '12.11',
  kernelVersion: '6.18.44',
  gpus: [],
  systemManufacturer: '',
  systemModel: '',
  biosVendor: '',
  biosVersion: '',
};

const rows = (info: SystemInfo) =>
  Object.fromEntries(summarySections(info).flatMap((s) => s.rows.map((r) => [`${s.title}/${r.label}`, r.value])));

afterEach(() => vi.unstubAllGlobals());

describe('reading the answer', () => {
  it('keeps a full record as it is', () => {
    expect(readSystemInfo(structuredClone(LINUX))).toEqual(LINUX);
  });

  it('turns fields of the wrong kind into empty values instead of failing', () => {
    const info = readSystemInfo({
      cpuBrand: 7,
      cpuLogicalCores: -3,
      totalMemoryBytes: 'lots',
      cpuPhysicalCores: 2.9,
      gpus: [null, 'x', { name: 'Card', manufacturer: 5 }],
    });
    expect(info.cpuBrand).toBe('');
    expect(info.cpuLogicalCores).toBe(0);
    expect(info.totalMemoryBytes).toBe(0);
    expect(info.cpuPhysicalCores).toBe(2);
    expect(info.gpus).toEqual([{ name: 'Card', manufacturer: '', driverVersion: '' }]);
    expect(info.biosVersion).toBe('');
  });

  it('refuses an answer that is no record', () => {
    for (const answer of [null, 'text', 3, [LINUX]]) {
      expect(() => readSystemInfo(answer), JSON.stringify(answer)).toThrow(
        'The system summary could not be read: the answer is not a record.',
      );
    }
  });

  it('asks the native side afresh on every call', async () => {
    const bridge = { invoke: vi.fn(async () => ({ ...LINUX })), Channel: class {} };
    vi.stubGlobal('window', { __PLOVENCADE__: bridge });
    await fetchSystemInfo();
    expect(await fetchSystemInfo()).toEqual(LINUX);
    expect(bridge.invoke.mock.calls).toEqual([['get_system_info', undefined], ['get_system_info', undefined]]);
  });

  it('passes a refused call on with its text', async () => {
    vi.stubGlobal('window', {
      __PLOVENCADE__: { invoke: async () => Promise.reject('Command get_system_info not found'), Channel: class {} },
    });
    await expect(fetchSystemInfo()).rejects.toThrow('Command get_system_info not found');
  });
});

describe('the report', () => {
  it('formats memory sizes', () => {
    const cases: [number, string][] = [
      [0, 'Not reported'],
      [512, '512 bytes'],
      [1024, '1.0 KiB'],
      [25274490880, '23.5 GiB'],
      [17179869184, '16.0 GiB'],
      [3 * 1024 ** 4, '3.0 TiB'],
      [5 * 1024 ** 5, '5120.0 TiB'],
    ];
    for (const [bytes, text] of cases) expect(formatBytes(bytes), String(bytes)).toBe(text);
  });

  it('lays out every field, with empty ones marked as not reported', () => {
    expect(rows(LINUX)).toEqual({
      'Processor and memory/Processor': 'Intel(R) Xeon(R) Processor',
      'Processor and memory/Cores': '8 physical, 8 logical',
      'Processor and memory/Memory': '23.5 GiB',
      'Operating system/System': 'Debian GNU/Linux 12.11 (bookworm)',
      'Operating system/Kernel': '6.18.44',
      'Display adapters/Adapters': 'None reported',
      'Firmware/Manufacturer': 'Not reported',
      'Firmware/Model': 'Not reported',
      'Firmware/BIOS': 'Not reported',
      'Program/Version': `Plovencade ${packageVersion}`,
    });
  });

  it('covers the cases a machine can leave out', () => {
    const cases: { name: string; info: Partial<SystemInfo>; expected: Record<string, string> }[] = [
      {
        name: 'no physical core count',
        info: { cpuPhysicalCores: 0, cpuLogicalCores: 4 },
        expected: { 'Processor and memory/Cores': '4 logical' },
      },
      {
        name: 'no long version falls back to the caption',
        info: { osLongVersion: '' },
        expected: { 'Operating system/System': 'Debian GNU/Linux (12), build 12.11' },
      },
      {
        name: 'only the name',
        info: { osLongVersion: '', osCaption: ' ', osBuild: '' },
        expected: { 'Operating system/System': 'Debian GNU/Linux' },
      },
      {
        name: 'a build the name does not carry',
        info: { osLongVersion: 'Windows 11 Pro', osCaption: 'Windows 11 Pro (23H2)', osBuild: '22631.3155' },
        expected: { 'Operating system/System': 'Windows 11 Pro, build 22631.3155' },
      },
      {
        name: 'a build alone',
        info: { osLongVersion: '', osCaption: '', osName: '', osBuild: 'rolling' },
        expected: { 'Operating system/System': 'Build rolling' },
      },
      {
        name: 'nothing',
        info: { osLongVersion: '', osCaption: '', osName: '', osBuild: '' },
        expected: { 'Operating system/System': 'Not reported' },
      },
      {
        name: 'blank brand',
        info: { cpuBrand: '   ' },
        expected: { 'Processor and memory/Processor': 'Not reported' },
      },
      {
        name: 'two adapters, one without details and one without a name',
        info: {
          gpus: [
            { name: 'Virtio GPU', manufacturer: '', driverVersion: '' },
            { name: '', manufacturer: 'Intel Corporation', driverVersion: '1.2\n1.3' },
          ],
        },
        expected: {
          'Display adapters/Adapter 1': 'Virtio GPU',
          'Display adapters/Adapter 2': 'Unnamed adapter (Intel Corporation, driver 1.2\n1.3)',
        },
      },
      {
        name: 'firmware vendor only',
        info: { biosVendor: 'SeaBIOS', systemManufacturer: 'QEMU', systemModel: 'Standard PC' },
        expected: { 'Firmware/BIOS': 'SeaBIOS', 'Firmware/Manufacturer': 'QEMU', 'Firmware/Model': 'Standard PC' },
      },
    ];
    for (const c of cases) {
      const got = rows({ ...LINUX, ...c.info });
      for (const [key, value] of Object.entries(c.expected)) expect(got[key], `${c.name}: ${key}`).toBe(value);
      if (c.info.gpus) expect(got['Display adapters/Adapters'], c.name).toBeUndefined();
    }
  });

  it('ends with the program: its version, and the log folder when one is given', () => {
    const version = { label: 'Version', value: `Plovencade ${packageVersion}` };
    const cases: [string | undefined, string | undefined][] = [
      ['/home/u/.local/share/com.plovencade.desktop/logs', '/home/u/.local/share/com.plovencade.desktop/logs'],
      ['', 'Not reported'],
      [undefined, undefined],
    ];
    for (const [folder, shown] of cases) {
      const sections = summarySections(LINUX, folder);
      expect(sections.at(-1)?.title, String(folder)).toBe('Program');
      expect(sections.at(-1)?.rows, String(folder)).toEqual(
        shown === undefined ? [version] : [version, { label: 'Log folder', value: shown }],
      );
    }
    expect(reportText(summarySections(LINUX))).toContain(`Program\n  Version: Plovencade ${packageVersion}\n`);
  });

  it('carries the version the native program is built with', () => {
    // The native configuration's identity and the package must name one version.
    const config = readFileSync(new URL('../../bundle/config/src/config.cpp', import.meta.url), 'utf8');
    expect(config).toContain(`{"Plovencade", "${packageVersion}", "com.plovencade.desktop"}`);
  });

  it('asks the shell for the log folder, and shows none when it cannot say', async () => {
    const invoke = vi.fn(async () => '/logs');
    vi.stubGlobal('window', { __PLOVENCADE__: { invoke, Channel: class {} } });
    expect(await fetchLogFolder()).toBe('/logs');
    expect(invoke).toHaveBeenCalledWith('plugin:path|resolve_directory', { directory: 17 });
    vi.stubGlobal('window', { __PLOVENCADE__: { invoke: async () => Promise.reject('not allowed'), Channel: class {} } });
    expect(await fetchLogFolder()).toBe('');
  });

  it('reads as plain text, one section after another', () => {
    const text = reportText(summarySections(LINUX));
    expect(text.startsWith('Processor and memory\n  Processor: Intel(R) Xeon(R) Processor\n')).toBe(true);
    expect(text).toContain('\n\nOperating system\n  System: Debian GNU/Linux 12.11 (bookworm)\n  Kernel: 6.18.44\n\n');
    expect(text).toContain('  BIOS: Not reported\n\nProgram\n');
    expect(text.endsWith(`  Version: Plovencade ${packageVersion}\n`)).toBe(true);
  });
});
