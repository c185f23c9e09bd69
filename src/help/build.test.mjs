// Tests of the help site generator: the real sources end to end, and small
// fixtures for the rules it enforces. Run: node --test src/help/
import assert from 'node:assert/strict';
import { cpSync, mkdtempSync, readFileSync, readdirSync, rmSync, writeFileSync, existsSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { dirname, join } from 'node:path';
import { after, before, describe, test } from 'node:test';
import { fileURLToPath } from 'node:url';
import { anchorFor, buildHelpSite, HelpBuildError, loadSources, markdownToHtml, planSite, renderSite } from './build.mjs';

const SRC = dirname(fileURLToPath(import.meta.url));
const manifest = JSON.parse(readFileSync(join(SRC, 'manifest.json'), 'utf8'));

const hrefsOf = (html) => [...html.matchAll(/href="([^"]+)"/g)].map((m) => m[1]);
const between = (html, start, end) => {
  const a = html.indexOf(start);
  if (a < 0) return '';
  const b = html.indexOf(end, a);
  return html.slice(a, b < 0 ? undefined : b);
};
const pageNavOf = (html) => {
  const nav = between(html, '<nav class="page-nav"', '</nav>');
  return {
    prev: /class="prev" rel="prev" href="([^"]+)\.html"/.exec(nav)?.[1] ?? null,
    next: /class="next" rel="next" href="([^"]+)\.html"/.exec(nav)?.[1] ?? null,
    present: nav !== '',
  };
};

describe('the shipped help site', () => {
  let out;
  let summary;
  const page = (name) => readFileSync(join(out, name), 'utf8');
  before(() => {
    out = mkdtempSync(join(tmpdir(), 'pv-help-'));
    summary = buildHelpSite({ sourceDir: SRC, outDir: out });
  });
  after(() => rmSync(out, { recursive: true, force: true }));

  test('counts of categories, topics and glossary terms', () => {
    assert.equal(manifest.categories.length, 15);
    assert.equal(manifest.topics.length, 176);
    assert.equal(manifest.glossary.length, 53);
    assert.equal(manifest.topics.filter((t) => t.status === 'draft').length, 6);
    assert.equal(manifest.topics.filter((t) => t.status === 'published').length, 170);
    assert.deepEqual(
      manifest.topics.filter((t) => t.unlisted).map((t) => t.slug).sort(),
      ['floor-roof-system-dialog', 'lateral-loads-dialog', 'methodology-frs'],
    );
    assert.deepEqual(
      manifest.topics.filter((t) => t.module === 'dunvelo').map((t) => t.slug).sort(),
      ['auto-pier-dialog', 'auto-pier-settings-dialog', 'grade-beam-dialog', 'helical-pile-dialog'],
    );
    assert.equal(summary.categories, 15);
    assert.equal(summary.topics, 176);
    assert.equal(summary.glossary, 63);
    assert.equal(readdirSync(join(out, 'topics')).filter((n) => n.endsWith('.html')).length, 176);
    assert.equal([...page('glossary.html').matchAll(/<dt id=/g)].length, 63);
    for (const name of ['index.html', 'topic_index.html', 'glossary.html', 'styles.css']) assert.ok(existsSync(join(out, name)), name);
    assert.equal(readdirSync(join(out, 'sources/topics')).length, 176);
    assert.equal(readdirSync(join(out, 'sources/module_notes')).filter((n) => n !== 'README.md').length, 36);
    for (const name of ['manifest.json', 'index.md', 'glossary.md', 'README.md', 'template.html', 'build.mjs']) {
      assert.ok(existsSync(join(out, 'sources', name)), `sources/${name}`);
    }
  });

  test('category 14 holds the module launcher and the 36 module topics, each with its notes', () => {
    const mods = manifest.topics.filter((t) => t.category === 'calc-load-modules').sort((a, b) => a.order - b.order);
    assert.equal(mods.length, 37);
    assert.equal(mods[0].slug, 'module-launcher');
    for (const t of mods.slice(1)) {
      const html = page(`topics/${t.slug}.html`);
      assert.match(html, /<section class="module-notes">[\s\S]*<h2 id="when-to-use-it">When to Use It<\/h2>/, t.slug);
      assert.match(html, /<h2 id="see-also">See Also<\/h2>/, t.slug);
    }
  });

  test('glossary anchors follow the rule, are unique, and the manifest definition wins', () => {
    const html = page('glossary.html');
    const entries = [...html.matchAll(/<dt id="([^"]*)">([^<]*)<\/dt>\n<dd>([^<]*)<\/dd>/g)].map((m) => ({
      id: m[1],
      term: m[2].replaceAll('&amp;', '&'),
      definition: m[3],
    }));
    assert.equal(entries.length, 63);
    assert.equal(new Set(entries.map((e) => e.id)).size, 63);
    for (const e of entries) assert.equal(e.id, anchorFor(e.term), e.term);
    const whitney = entries.filter((e) => e.term === 'Whitney Stress Block');
    assert.equal(whitney.length, 1);
    assert.equal(whitney[0].definition, manifest.glossary.find((g) => g.term === 'Whitney Stress Block').definition);
    const sorted = [...entries].sort((a, b) => (a.term.toLowerCase() < b.term.toLowerCase() ? -1 : 1));
    assert.deepEqual(entries.map((e) => e.term), sorted.map((e) => e.term));
    for (const id of ['load-duration-factor-cd', 'resistance-factor', 'safety-factor', 'asce-7', 'p-delta']) {
      assert.ok(entries.some((e) => e.id === id), id);
    }
  });

  test('the jump bar disables letters without entries', () => {
    const html = page('topic_index.html');
    const bar = between(html, '<nav class="jump-bar"', '</nav>');
    const titles = manifest.topics.filter((t) => !t.unlisted).map((t) => t.title.charAt(0).toUpperCase());
    for (const letter of 'ABCDEFGHIJKLMNOPQRSTUVWXYZ') {
      if (titles.includes(letter)) {
        assert.ok(bar.includes(`<a href="#letter-${letter.toLowerCase()}">${letter}</a>`), letter);
        assert.ok(html.includes(`id="letter-${letter.toLowerCase()}"`), letter);
      } else {
        assert.ok(bar.includes(`<span class="disabled" aria-disabled="true">${letter}</span>`), letter);
      }
    }
    const listed = [...between(html, '<article>', '</article>').matchAll(/<li><a href="topics\/([^"]+)\.html">([^<]*)<\/a><\/li>/g)].map((m) => m[2]);
    assert.equal(listed.length, 173);
    assert.deepEqual(listed, [...listed].sort((a, b) => (a.toLowerCase() < b.toLowerCase() ? -1 : 1)));
  });

  test('unlisted pages are built but reachable only by their own address', () => {
    const unlisted = manifest.topics.filter((t) => t.unlisted).map((t) => t.slug);
    const pages = ['index.html', 'topic_index.html', 'glossary.html', ...readdirSync(join(out, 'topics')).map((n) => `topics/${n}`)];
    for (const slug of unlisted) {
      assert.ok(existsSync(join(out, 'topics', `${slug}.html`)), slug);
      for (const name of pages) {
        const links = hrefsOf(page(name)).filter((h) => h === `${slug}.html` || h === `topics/${slug}.html`);
        assert.deepEqual(links, [], `${name} links the unlisted ${slug}`);
      }
      assert.equal(pageNavOf(page(`topics/${slug}.html`)).present, false, slug);
    }
  });

  test('previous and next run through listed topics in category then topic order', () => {
    const catOrder = new Map(manifest.categories.map((c) => [c.id, c.order]));
    const listed = manifest.topics
      .filter((t) => !t.unlisted)
      .sort((a, b) => catOrder.get(a.category) - catOrder.get(b.category) || a.order - b.order)
      .map((t) => t.slug);
    listed.forEach((slug, i) => {
      const nav = pageNavOf(page(`topics/${slug}.html`));
      assert.equal(nav.prev, listed[i - 1] ?? null, `${slug} previous`);
      assert.equal(nav.next, listed[i + 1] ?? null, `${slug} next`);
    });
    // Across a category boundary.
    assert.equal(pageNavOf(page('topics/recovery-dialog.html')).next, 'project-settings-dialog');
    assert.equal(pageNavOf(page('topics/project-settings-dialog.html')).prev, 'recovery-dialog');
    // Past an unlisted topic inside a category.
    assert.equal(pageNavOf(page('topics/wind-loads-dialog.html')).next, 'diaphragm-dialog');
    assert.equal(pageNavOf(page('topics/lateral-element-dialog.html')).next, 'run-lateral-and-outputs');
  });

  test('draft pages show the banner on screen and print hides it', () => {
    const banner =
      '<div class="draft-banner"><strong>Working draft.</strong> Content is in active editing — verify against the current app build before relying on it.</div>';
    for (const t of manifest.topics) {
      const html = page(`topics/${t.slug}.html`);
      assert.equal(html.includes(banner), t.status === 'draft', t.slug);
      if (t.status !== 'draft') assert.ok(!html.includes('draft-banner'), t.slug);
    }
    const css = page('styles.css');
    const print = between(css, '@media print', '\n}\n');
    const hidden = /([^{}]+)\{\s*display:\s*none;?\s*\}/.exec(print);
    assert.ok(hidden, 'print rules hide something');
    const selectors = hidden[1].split(',').map((s) => s.trim());
    for (const s of ['.draft-banner', '.sidebar', '.page-nav']) assert.ok(selectors.includes(s), s);
    assert.match(print, /a,\s*a:visited\s*\{\s*color:\s*#000000;/);
    assert.match(between(css, '@media (max-width: 900px)', '@media print'), /grid-template-columns:\s*1fr;/);
  });

  test('every page shares the layout; topic pages point one folder up', () => {
    const cats = new Map(manifest.categories.map((c) => [c.id, c.label]));
    for (const t of manifest.topics) {
      const html = page(`topics/${t.slug}.html`);
      assert.ok(!/<!--[A-Z]+-->/.test(html), t.slug);
      assert.ok(html.includes(`<title>${t.title.replaceAll('&', '&amp;')} — Plovencade Help</title>`), t.slug);
      assert.ok(html.includes('<link rel="stylesheet" href="../styles.css" />'), t.slug);
      assert.ok(html.includes('<a class="site-title" href="../index.html">Plovencade Help</a>'), t.slug);
      assert.ok(html.includes('<div class="tagline">v0.3.21</div>'), t.slug);
      assert.ok(
        html.includes(`<a href="../index.html">Home</a><span class="sep">›</span><a href="../index.html#cat-${t.category}">`),
        t.slug,
      );
      assert.ok(html.includes(`>${cats.get(t.category).replaceAll('&', '&amp;')}</a>`), t.slug);
      assert.equal([...html.matchAll(/<div class="cat-label">/g)].length, 15, t.slug);
      // No inline scripts or styles: the pages are served under the content-security policy.
      assert.ok(!/<script|style="/.test(html), t.slug);
    }
  });

  test('the landing page has its sections, quick start and one card per category', () => {
    const html = page('index.html');
    for (const h of ['Plovencade Help', 'How to Use This Help', 'Conventions', 'Quick Start', 'Browse by category']) {
      assert.ok(html.includes(`>${h}</h`), h);
    }
    for (const slug of ['getting-started', 'interface-tour', 'project-settings-dialog', 'combined-beam-dialog', 't-connect-overview', 'calc-report']) {
      assert.ok(between(html, 'Quick Start', 'Browse by category').includes(`href="topics/${slug}.html"`), slug);
    }
    for (const c of manifest.categories) assert.ok(html.includes(`<div class="card" id="cat-${c.id}">`), c.id);
  });

  test('the shipped sources rebuild the same site', () => {
    const again = mkdtempSync(join(tmpdir(), 'pv-help-again-'));
    try {
      cpSync(out, again, { recursive: true });
      const shipped = join(again, 'sources');
      for (const name of ['index.html', 'topic_index.html', 'glossary.html', 'topics']) rmSync(join(again, name), { recursive: true });
      // Rebuild in place from the installed copy, as its README says.
      buildHelpSite({ sourceDir: shipped, outDir: again });
      for (const name of ['index.html', 'topic_index.html', 'glossary.html', 'styles.css', 'topics/calc-report.html']) {
        assert.equal(readFileSync(join(again, name), 'utf8'), page(name), name);
      }
    } finally {
      rmSync(again, { recursive: true, force: true });
    }
  });

  test('every relative link and image of the site resolves', () => {
    const publicImages = join(SRC, '..', 'public', 'help', 'program_help');
    const pages = ['index.html', 'topic_index.html', 'glossary.html', ...readdirSync(join(out, 'topics')).map((n) => `topics/${n}`)];
    for (const name of pages) {
      const html = page(name);
      const refs = [...hrefsOf(html), ...[...html.matchAll(/src="([^"]+)"/g)].map((m) => m[1])];
      for (const ref of refs) {
        if (/^[a-z]+:/.test(ref) || ref.startsWith('#')) continue;
        const target = join(dirname(join(out, name)), ref.split('#')[0]);
        const inPublic = join(publicImages, target.slice(out.length));
        assert.ok(existsSync(target) || existsSync(inPublic), `${name}: ${ref}`);
      }
    }
  });
});

describe('generator rules', () => {
  test('anchor rule', () => {
    const cases = [
      { term: 'ASD', anchor: 'asd' },
      { term: 'ASCE 7', anchor: 'asce-7' },
      { term: 'Load Duration Factor (CD)', anchor: 'load-duration-factor-cd' },
      { term: 'Resistance Factor (φ)', anchor: 'resistance-factor' },
      { term: 'Similar-As Group', anchor: 'similar-as-group' },
      { term: '  --Per-case   unfactored__reaction!!', anchor: 'per-case-unfactored-reaction' },
      { term: 'Ω', anchor: '' },
    ];
    for (const c of cases) assert.equal(anchorFor(c.term), c.anchor, c.term);
  });

  test('markdown subset', () => {
    const cases = [
      { name: 'heading with id', md: '## Typical Pitfalls', html: '<h2 id="typical-pitfalls">Typical Pitfalls</h2>' },
      { name: 'emphasis and code', md: '**Bold** and *it* with `a<b`', html: '<p><strong>Bold</strong> and <em>it</em> with <code>a&lt;b</code></p>' },
      { name: 'raw html is text', md: '<script>x</script>', html: '<p>&lt;script&gt;x&lt;/script&gt;</p>' },
      { name: 'ordered list', md: '1. one\n2. two', html: '<ol>\n<li>one</li>\n<li>two</li>\n</ol>' },
      { name: 'link', md: '[A](a.html)', html: '<p><a href="a.html">A</a></p>' },
      { name: 'table', md: '| a | b |\n|---|---|\n| 1 | 2 |', html: '<table>\n<thead><tr><th>a</th><th>b</th></tr></thead>\n<tbody>\n<tr><td>1</td><td>2</td></tr>\n</tbody>\n</table>' },
    ];
    for (const c of cases) assert.equal(markdownToHtml(c.md), c.html, c.name);
  });

  // Each case breaks a copy of the real sources and expects the build to refuse it.
  const breakers = [
    { name: 'unknown category', edit: (m) => { m.topics[0].category = 'nowhere'; }, error: /unknown category nowhere/ },
    { name: 'source not slug.md', edit: (m) => { m.topics[0].source = 'other.md'; }, error: /must have the source getting-started\.md/ },
    { name: 'duplicate slug', edit: (m) => { m.topics[1].slug = m.topics[0].slug; }, error: /stands twice/ },
    { name: 'unknown status', edit: (m) => { m.topics[0].status = 'final'; }, error: /unknown status final/ },
    { name: 'missing topic source', files: { 'topics/about.md': null }, error: /missing help source topics\/about\.md/ },
    { name: 'link to unknown topic', files: { 'topics/about.md': '# About\n\nSee [x](no-such-topic.html).\n' }, error: /names no topic/ },
    { name: 'listed page links unlisted', files: { 'topics/about.md': '# About\n\nSee [x](methodology-frs.html).\n' }, error: /unlisted topic methodology-frs/ },
    { name: 'note with unknown section', files: { 'module_notes/module-fencing.md': '## Background\n\ntext\n' }, error: /unknown section "Background"/ },
    { name: 'note sections out of order', files: { 'module_notes/module-fencing.md': '## See Also\n\nx\n\n## When to Use It\n\ny\n' }, error: /out of order/ },
    { name: 'two supplement terms, one anchor', files: { 'glossary.md': '### Foo Bar\n\na\n\n### foo-bar\n\nb\n' }, error: /share the anchor foo-bar/ },
    { name: 'unfilled placeholder', files: { 'template.html': '<html><!--TITLE--><!--EXTRA--></html>' }, error: /placeholder <!--EXTRA-->/ },
  ];
  for (const b of breakers) {
    test(`refuses: ${b.name}`, () => {
      const dir = mkdtempSync(join(tmpdir(), 'pv-help-src-'));
      try {
        cpSync(SRC, dir, { recursive: true });
        if (b.edit) {
          const m = JSON.parse(readFileSync(join(dir, 'manifest.json'), 'utf8'));
          b.edit(m);
          writeFileSync(join(dir, 'manifest.json'), JSON.stringify(m));
        }
        for (const [name, text] of Object.entries(b.files ?? {})) {
          if (text === null) rmSync(join(dir, name));
          else writeFileSync(join(dir, name), text);
        }
        assert.throws(() => renderSite(loadSources(dir)), (e) => e instanceof HelpBuildError && b.error.test(e.message));
      } finally {
        rmSync(dir, { recursive: true, force: true });
      }
    });
  }

  test('an unlisted page may link another unlisted page', () => {
    const sources = loadSources(SRC);
    sources.topicSources.set('methodology-frs', '# M\n\n[x](floor-roof-system-dialog.html)\n');
    assert.doesNotThrow(() => renderSite(sources, planSite(sources)));
  });
});
