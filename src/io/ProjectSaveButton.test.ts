import { describe, expect, it } from 'vitest';
import { sentence, splitForEllipsis } from './ProjectSaveButton';

describe('the status line', () => {
  it('begins every sentence with a capital, but never changes a name', () => {
    const cases: [string, string][] = [
      ['save path is outside the allowed file-system scope: /x/a.pvd', 'Save path is outside the allowed file-system scope: /x/a.pvd'],
      ['the backup copy could not be written', 'The backup copy could not be written'],
      ['ünterschrift fehlt', 'Ünterschrift fehlt'],
      ['The project file name is too long.', 'The project file name is too long.'],
      ['house.pvd is read-only. Save it under another name.', 'house.pvd is read-only. Save it under another name.'],
      ['/home/u/plans could not be read', '/home/u/plans could not be read'],
      ['my_plan could not be read', 'my_plan could not be read'],
      ['Input/output error', 'Input/output error'],
      ['', ''],
    ];
    for (const [text, shown] of cases) expect(sentence(text), text).toBe(shown);
  });

  it('lets the middle of a path give way, keeping its last folder and file name', () => {
    const cases: [string, [string, string]][] = [
      ['Saved to /home/u/deep/projects/house.pvd.', ['Saved to /home/u/deep', '/projects/house.pvd.']],
      ['Saved to /house.pvd.', ['Saved to ', '/house.pvd.']],
      ['Saved to /h/a.pvd, but no backup copy was kept.', ['Saved to ', '/h/a.pvd, but no backup copy was kept.']],
      ['plans is a folder, not a Plovencade project.', ['plans is a folder, not a Plovencade project.', '']],
    ];
    for (const [text, parts] of cases) {
      expect(splitForEllipsis(text), text).toEqual(parts);
      expect(parts.join(''), text).toBe(text);
    }
  });
});
