#!/usr/bin/env node
// Builds the static help site from the sources beside this file. Node.js only:
// no packages, no network. Usage: node build.mjs --out <folder> [--src <folder>]
import { copyFileSync, existsSync, mkdirSync, readFileSync, readdirSync, writeFileSync } from 'node:fs';
import { dirname, join, resolve } from 'node:path';
import { fileURLToPath } from 'node:url';

const HERE = dirname(fileURLToPath(import.meta.url));
const SITE_NAME = 'Plovencade Help';
const STATUSES = new Set(['published', 'draft', 'stub']);
const NOTE_SECTIONS = ['When to Use It', 'Typical Pitfalls', 'See Also'];
const LETTERS = 'ABCDEFGHIJKLMNOPQRSTUVWXYZ'.split('');
const SOURCE_FILES = ['manifest.json', 'index.md', 'glossary.md', 'README.md', 'template.html', 'build.mjs'];

export class HelpBuildError extends Error {}

function fail(message) {
  throw new HelpBuildError(message);
}

// ---------------------------------------------------------------- helpers

export function escapeHtml(text) {
  return String(text)
    .replaceAll('&', '&amp;')
    .replaceAll('<', '&lt;')
    .replaceAll('>', '&gt;')
    .replaceAll('"', '&quot;');
}

// A glossary anchor: the term in lower case, every run of characters other than
// ASCII letters and digits turned into one "-", none at either end.
export function anchorFor(term) {
  return term
    .toLowerCase()
    .replace(/[^a-z0-9]+/g, '-')
    .replace(/^-+|-+$/g, '');
}

const byTextNoCase = (a, b) => {
  const x = a.toLowerCase();
  const y = b.toLowerCase();
  return x < y ? -1 : x > y ? 1 : a < b ? -1 : a > b ? 1 : 0;
};

function letterOf(text) {
  const first = text.trim().charAt(0).toUpperCase();
  return LETTERS.includes(first) ? first : '#';
}

// ---------------------------------------------------------------- markdown

// Resolves a link target written in a source. `linkCheck` sees every relative
// .html target so the build can refuse unknown topics and links to unlisted ones.
function renderInline(text, ctx) {
  const codes = [];
  let s = text.replace(/`([^`]+)`/g, (_, code) => {
    codes.push(`<code>${escapeHtml(code)}</code>`);
    return `\u0000${codes.length - 1}\u0000`;
  });
  s = escapeHtml(s);
  s = s.replace(/!\[([^\]]*)\]\(([^)\s]+)\)/g, (_, alt, src) => `<img src="${src}" alt="${alt}" />`);
  s = s.replace(/\[([^\]]+)\]\(([^)\s]+)\)/g, (_, label, href) => {
    ctx.linkCheck?.(href.replaceAll('&amp;', '&'));
    return `<a href="${href}">${label}</a>`;
  });
  s = s.replace(/\*\*([^*]+)\*\*/g, '<strong>$1</strong>');
  s = s.replace(/(^|[^*\w])\*([^*\s][^*]*)\*(?!\w)/g, '$1<em>$2</em>');
  return s.replace(/\u0000(\d+)\u0000/g, (_, i) => codes[Number(i)]);
}

export function markdownToHtml(markdown, ctx = {}) {
  const lines = markdown.replace(/\r\n?/g, '\n').split('\n');
  const out = [];
  let i = 0;
  const isBlank = (l) => l.trim() === '';
  const startsBlock = (l) => /^(#{1,4} |[-*] |\d+\. |> |\|)/.test(l);
  while (i < lines.length) {
    const line = lines[i];
    if (isBlank(line)) {
      i++;
      continue;
    }
    let m;
    if ((m = /^(#{1,4}) (.*)$/.exec(line))) {
      const level = m[1].length;
      const text = m[2].trim();
      const id = anchorFor(text);
      out.push(`<h${level}${id ? ` id="${id}"` : ''}>${renderInline(text, ctx)}</h${level}>`);
      i++;
    } else if (/^[-*] /.test(line) || /^\d+\. /.test(line)) {
      const ordered = /^\d+\. /.test(line);
      const marker = ordered ? /^\d+\. / : /^[-*] /;
      const items = [];
      while (i < lines.length && marker.test(lines[i])) {
        let item = lines[i].replace(marker, '');
        i++;
        while (i < lines.length && /^\s{2,}\S/.test(lines[i])) item += ' ' + lines[i++].trim();
        items.push(`<li>${renderInline(item, ctx)}</li>`);
      }
      const tag = ordered ? 'ol' : 'ul';
      out.push(`<${tag}>\n${items.join('\n')}\n</${tag}>`);
    } else if (/^> /.test(line)) {
      const quoted = [];
      while (i < lines.length && /^> ?/.test(lines[i])) quoted.push(lines[i++].replace(/^> ?/, ''));
      out.push(`<blockquote>${markdownToHtml(quoted.join('\n'), ctx)}</blockquote>`);
    } else if (/^\|/.test(line)) {
      const rows = [];
      while (i < lines.length && /^\|/.test(lines[i])) rows.push(lines[i++]);
      const cells = (row) => row.trim().replace(/^\||\|$/g, '').split('|').map((c) => c.trim());
      const body = rows.filter((r, k) => !(k === 1 && /^\|[\s:|-]+\|?$/.test(r.trim())));
      const [head, ...rest] = body;
      const th = cells(head).map((c) => `<th>${renderInline(c, ctx)}</th>`).join('');
      const trs = rest.map((r) => `<tr>${cells(r).map((c) => `<td>${renderInline(c, ctx)}</td>`).join('')}</tr>`);
      out.push(`<table>\n<thead><tr>${th}</tr></thead>\n<tbody>\n${trs.join('\n')}\n</tbody>\n</table>`);
    } else {
      const para = [];
      while (i < lines.length && !isBlank(lines[i]) && !(para.length && startsBlock(lines[i]))) para.push(lines[i++]);
      out.push(`<p>${renderInline(para.join(' '), ctx)}</p>`);
    }
  }
  return out.join('\n');
}

// "### Term" headings, each followed by its definition text.
export function parseGlossaryMarkdown(markdown) {
  const terms = [];
  let current = null;
  for (const line of markdown.replace(/\r\n?/g, '\n').split('\n')) {
    const m = /^### (.+)$/.exec(line);
    if (m) {
      current = { term: m[1].trim(), definition: '' };
      terms.push(current);
    } else if (current && line.trim() !== '') {
      current.definition += (current.definition ? ' ' : '') + line.trim();
    }
  }
  for (const t of terms) if (!t.definition) fail(`glossary.md: the term "${t.term}" has no definition`);
  return terms;
}

// ---------------------------------------------------------------- sources

export function loadSources(sourceDir) {
  const read = (name) => {
    const path = join(sourceDir, name);
    if (!existsSync(path)) fail(`missing help source ${name}`);
    return readFileSync(path, 'utf8');
  };
  let manifest;
  try {
    manifest = JSON.parse(read('manifest.json'));
  } catch (error) {
    if (error instanceof HelpBuildError) throw error;
    fail(`manifest.json is not valid JSON: ${error.message}`);
  }
  const topicSources = new Map();
  for (const topic of manifest.topics ?? []) {
    if (typeof topic.source === 'string' && existsSync(join(sourceDir, 'topics', topic.source))) {
      topicSources.set(topic.slug, read(join('topics', topic.source)));
    }
  }
  const notes = new Map();
  const notesDir = join(sourceDir, 'module_notes');
  if (existsSync(notesDir)) {
    for (const name of readdirSync(notesDir).sort()) {
      if (name.endsWith('.md') && name !== 'README.md') notes.set(name.slice(0, -3), read(join('module_notes', name)));
    }
  }
  return {
    manifest,
    template: read('template.html'),
    indexMarkdown: read('index.md'),
    glossaryMarkdown: read('glossary.md'),
    topicSources,
    notes,
  };
}

function validateManifest(manifest, topicSources, notes) {
  for (const key of ['helpVersion', 'appName']) {
    if (typeof manifest[key] !== 'string' || !manifest[key]) fail(`manifest.json: ${key} must be a text`);
  }
  for (const key of ['categories', 'topics', 'glossary']) {
    if (!Array.isArray(manifest[key])) fail(`manifest.json: ${key} must be a list`);
  }
  const categoryIds = new Set();
  for (const c of manifest.categories) {
    if (typeof c.id !== 'string' || typeof c.label !== 'string' || !Number.isFinite(c.order)) {
      fail(`manifest.json: category ${JSON.stringify(c)} needs id, label and order`);
    }
    if (categoryIds.has(c.id)) fail(`manifest.json: category ${c.id} stands twice`);
    categoryIds.add(c.id);
  }
  const slugs = new Set();
  for (const t of manifest.topics) {
    if (typeof t.slug !== 'string' || !/^[a-z0-9]+(-[a-z0-9]+)*$/.test(t.slug)) {
      fail(`manifest.json: topic slug ${JSON.stringify(t.slug)} is not lower case words joined by "-"`);
    }
    if (slugs.has(t.slug)) fail(`manifest.json: topic ${t.slug} stands twice`);
    slugs.add(t.slug);
    if (typeof t.title !== 'string' || !t.title) fail(`manifest.json: topic ${t.slug} has no title`);
    if (!categoryIds.has(t.category)) fail(`manifest.json: topic ${t.slug} names unknown category ${t.category}`);
    if (t.source !== `${t.slug}.md`) fail(`manifest.json: topic ${t.slug} must have the source ${t.slug}.md`);
    if (!topicSources.has(t.slug)) fail(`missing help source topics/${t.source}`);
    if (!STATUSES.has(t.status)) fail(`manifest.json: topic ${t.slug} has unknown status ${t.status}`);
    if (!Number.isFinite(t.order)) fail(`manifest.json: topic ${t.slug} has no order`);
    if (t.unlisted !== undefined && typeof t.unlisted !== 'boolean') fail(`manifest.json: topic ${t.slug}: unlisted must be true or false`);
  }
  for (const g of manifest.glossary) {
    if (typeof g.term !== 'string' || !g.term || typeof g.definition !== 'string' || !g.definition) {
      fail(`manifest.json: glossary entry ${JSON.stringify(g)} needs term and definition`);
    }
  }
  for (const [slug, note] of notes) {
    if (!slugs.has(slug)) fail(`module_notes/${slug}.md belongs to no topic`);
    let last = -1;
    for (const m of note.matchAll(/^(#{1,6}) (.+)$/gm)) {
      const at = NOTE_SECTIONS.indexOf(m[2].trim());
      if (m[1] !== '##' || at < 0) fail(`module_notes/${slug}.md: unknown section "${m[2].trim()}"`);
      if (at <= last) fail(`module_notes/${slug}.md: sections out of order at "${m[2].trim()}"`);
      last = at;
    }
  }
}

// ---------------------------------------------------------------- the model

export function planSite(sources) {
  const { manifest, topicSources, notes } = sources;
  validateManifest(manifest, topicSources, notes);
  const categories = [...manifest.categories].sort((a, b) => a.order - b.order);
  const catIndex = new Map(categories.map((c, i) => [c.id, i]));
  const topics = [...manifest.topics].sort(
    (a, b) => catIndex.get(a.category) - catIndex.get(b.category) || a.order - b.order || byTextNoCase(a.title, b.title),
  );
  const listed = topics.filter((t) => !t.unlisted);
  const bySlug = new Map(topics.map((t) => [t.slug, t]));

  // The manifest's definition wins over the supplement's for the same term.
  const glossary = [];
  const anchors = new Map();
  const add = (entry, origin) => {
    const anchor = anchorFor(entry.term);
    if (!anchor) fail(`${origin}: the term "${entry.term}" gives an empty anchor`);
    const seen = anchors.get(anchor);
    if (seen) {
      if (seen.origin === origin) fail(`${origin}: the terms "${seen.term}" and "${entry.term}" share the anchor ${anchor}`);
      return;
    }
    anchors.set(anchor, { term: entry.term, origin });
    glossary.push({ term: entry.term, definition: entry.definition, anchor, origin });
  };
  for (const g of manifest.glossary) add(g, 'manifest.json');
  for (const g of parseGlossaryMarkdown(sources.glossaryMarkdown)) add(g, 'glossary.md');
  glossary.sort((a, b) => byTextNoCase(a.term, b.term));

  return { manifest, categories, topics, listed, bySlug, glossary };
}

// ---------------------------------------------------------------- pages

function fill(template, values) {
  let html = template;
  for (const [key, value] of Object.entries(values)) html = html.replaceAll(`<!--${key}-->`, value);
  const left = /<!--([A-Z]+)-->/.exec(html);
  if (left) fail(`template.html: placeholder ${left[0]} was not filled`);
  return html;
}

function sidebar(plan, prefix, currentSlug) {
  const parts = [];
  for (const c of plan.categories) {
    const items = plan.listed.filter((t) => t.category === c.id);
    if (items.length === 0) continue;
    parts.push(`        <div class="cat-label">${escapeHtml(c.label)}</div>`);
    parts.push('        <ul>');
    for (const t of items) {
      const current = t.slug === currentSlug ? ' aria-current="page"' : '';
      parts.push(`          <li><a href="${prefix}${t.slug}.html"${current}>${escapeHtml(t.title)}</a></li>`);
    }
    parts.push('        </ul>');
  }
  return parts.join('\n');
}

function banner(status) {
  if (status === 'draft') {
    return (
      '        <div class="draft-banner"><strong>Working draft.</strong> ' +
      'Content is in active editing — verify against the current app build before relying on it.</div>'
    );
  }
  if (status === 'stub') {
    return '        <div class="stub-banner"><strong>Placeholder.</strong> This topic has not been written yet.</div>';
  }
  return '';
}

const SEP = '<span class="sep">›</span>';

function jumpBar(present) {
  const cells = LETTERS.map((l) =>
    present.has(l)
      ? `<a href="#letter-${l.toLowerCase()}">${l}</a>`
      : `<span class="disabled" aria-disabled="true">${l}</span>`,
  );
  if (present.has('#')) cells.push('<a href="#letter-other">#</a>');
  return `<nav class="jump-bar" aria-label="Letters">${cells.join('')}</nav>`;
}

function letterSections(entries, render, outer) {
  const groups = new Map();
  for (const e of entries) {
    const l = letterOf(e.key);
    if (!groups.has(l)) groups.set(l, []);
    groups.get(l).push(e);
  }
  const order = [...LETTERS, '#'].filter((l) => groups.has(l));
  const sections = order.map((l) => {
    const id = l === '#' ? 'letter-other' : `letter-${l.toLowerCase()}`;
    return `<section class="letter" id="${id}">\n<h2>${l}</h2>\n${outer[0]}\n${groups.get(l).map(render).join('\n')}\n${outer[1]}\n</section>`;
  });
  return `${jumpBar(new Set(order))}\n${sections.join('\n')}`;
}

// Checks every relative page link of a source against the topics.
function linkChecker(plan, where, fromTopicsFolder, pageIsListed) {
  return (href) => {
    if (/^[a-z]+:/i.test(href) || href.startsWith('#') || href.startsWith('/')) return;
    const path = href.split('#')[0];
    if (!path.endsWith('.html')) return;
    let slug = null;
    if (fromTopicsFolder && /^[a-z0-9-]+\.html$/.test(path)) slug = path.slice(0, -5);
    else if (!fromTopicsFolder && /^topics\/[a-z0-9-]+\.html$/.test(path)) slug = path.slice(7, -5);
    else if (['index.html', 'topic_index.html', 'glossary.html'].includes(path.replace(/^\.\.\//, ''))) return;
    if (slug === null) fail(`${where}: link ${href} leads to no page of the site`);
    const target = plan.bySlug.get(slug);
    if (!target) fail(`${where}: link ${href} names no topic`);
    if (target.unlisted && pageIsListed) fail(`${where}: link ${href} names the unlisted topic ${slug}`);
  };
}

export function renderSite(sources, plan = planSite(sources)) {
  const { manifest, categories, listed } = plan;
  const version = escapeHtml(manifest.helpVersion);
  const pages = new Map();
  const catLabel = new Map(categories.map((c) => [c.id, c.label]));

  const rootPage = ({ title, breadcrumb, content }) =>
    fill(sources.template, {
      TITLE: escapeHtml(title),
      STYLESHEET: 'styles.css',
      HOME: 'index.html',
      INDEX: 'topic_index.html',
      GLOSSARY: 'glossary.html',
      VERSION: version,
      NAV: sidebar(plan, 'topics/', null),
      BREADCRUMB: breadcrumb,
      BANNER: '',
      CONTENT: content,
      PAGENAV: '',
    });

  // Landing page: the text of index.md, then one card per category.
  const cards = categories
    .map((c) => {
      const items = listed.filter((t) => t.category === c.id);
      const lis = items.map((t) => `<li><a href="topics/${t.slug}.html">${escapeHtml(t.title)}</a></li>`).join('\n');
      return `<div class="card" id="cat-${c.id}">\n<h3>${escapeHtml(c.label)}</h3>\n<ul>\n${lis}\n</ul>\n</div>`;
    })
    .join('\n');
  const landing = markdownToHtml(sources.indexMarkdown, { linkCheck: linkChecker(plan, 'index.md', false, true) });
  pages.set(
    'index.html',
    rootPage({
      title: SITE_NAME,
      breadcrumb: '<span>Home</span>',
      content: `${landing}\n<h2 id="browse-by-category">Browse by category</h2>\n<div class="cards">\n${cards}\n</div>`,
    }),
  );

  const topicEntries = listed.map((t) => ({ key: t.title, topic: t })).sort((a, b) => byTextNoCase(a.key, b.key));
  pages.set(
    'topic_index.html',
    rootPage({
      title: `A–Z Index — ${SITE_NAME}`,
      breadcrumb: `<a href="index.html">Home</a>${SEP}<span>A–Z Index</span>`,
      content:
        '<h1>A–Z Index</h1>\n' +
        letterSections(
          topicEntries,
          (e) => `<li><a href="topics/${e.topic.slug}.html">${escapeHtml(e.topic.title)}</a></li>`,
          ['<ul>', '</ul>'],
        ),
    }),
  );

  const glossaryCheck = linkChecker(plan, 'glossary', false, true);
  pages.set(
    'glossary.html',
    rootPage({
      title: `Glossary — ${SITE_NAME}`,
      breadcrumb: `<a href="index.html">Home</a>${SEP}<span>Glossary</span>`,
      content:
        '<h1>Glossary</h1>\n' +
        letterSections(
          plan.glossary.map((g) => ({ key: g.term, g })),
          (e) =>
            `<dt id="${e.g.anchor}">${escapeHtml(e.g.term)}</dt>\n<dd>${renderInline(e.g.definition, { linkCheck: glossaryCheck })}</dd>`,
          ['<dl>', '</dl>'],
        ),
    }),
  );

  // Topic pages; previous/next runs through the listed topics across categories.
  for (const t of plan.topics) {
    const where = `topics/${t.source}`;
    const check = linkChecker(plan, where, true, !t.unlisted);
    let body = markdownToHtml(sources.topicSources.get(t.slug), { linkCheck: check });
    const note = sources.notes.get(t.slug);
    if (note) body += `\n<section class="module-notes">\n${markdownToHtml(note, { linkCheck: linkChecker(plan, `module_notes/${t.slug}.md`, true, !t.unlisted) })}\n</section>`;
    let pageNav = '';
    const at = listed.indexOf(t);
    if (at >= 0) {
      const prev = listed[at - 1];
      const next = listed[at + 1];
      const links = [];
      if (prev) links.push(`<a class="prev" rel="prev" href="${prev.slug}.html">← ${escapeHtml(prev.title)}</a>`);
      if (next) links.push(`<a class="next" rel="next" href="${next.slug}.html">${escapeHtml(next.title)} →</a>`);
      pageNav = `        <nav class="page-nav" aria-label="Previous and next">${links.join('')}</nav>`;
    }
    pages.set(
      `topics/${t.slug}.html`,
      fill(sources.template, {
        TITLE: escapeHtml(`${t.title} — ${SITE_NAME}`),
        STYLESHEET: '../styles.css',
        HOME: '../index.html',
        INDEX: '../topic_index.html',
        GLOSSARY: '../glossary.html',
        VERSION: version,
        NAV: sidebar(plan, '', t.slug),
        BREADCRUMB:
          `<a href="../index.html">Home</a>${SEP}` +
          `<a href="../index.html#cat-${t.category}">${escapeHtml(catLabel.get(t.category))}</a>${SEP}` +
          `<span>${escapeHtml(t.title)}</span>`,
        BANNER: banner(t.status),
        CONTENT: body,
        PAGENAV: pageNav,
      }),
    );
  }
  return { pages, plan };
}

// ---------------------------------------------------------------- writing

function copyTree(from, to) {
  mkdirSync(to, { recursive: true });
  for (const entry of readdirSync(from, { withFileTypes: true })) {
    const a = join(from, entry.name);
    const b = join(to, entry.name);
    if (entry.isDirectory()) copyTree(a, b);
    else if (entry.name.endsWith('.md')) copyFileSync(a, b);
  }
}

export function buildHelpSite({ sourceDir = HERE, outDir }) {
  if (!outDir) fail('no output folder given');
  const sources = loadSources(sourceDir);
  const { pages, plan } = renderSite(sources);
  for (const [name, html] of pages) {
    const path = join(outDir, name);
    mkdirSync(dirname(path), { recursive: true });
    writeFileSync(path, html);
  }
  // The shipped copy of the sources sits in the site's sources/ folder, beside
  // which the site's own sheet stands.
  const sheet = [join(sourceDir, 'styles.css'), join(sourceDir, '..', 'styles.css')].find((p) => existsSync(p));
  if (!sheet) fail('missing help source styles.css');
  if (resolve(sheet) !== resolve(join(outDir, 'styles.css'))) copyFileSync(sheet, join(outDir, 'styles.css'));
  // The sources ship with the site so it can be rebuilt from the installed copy.
  const shipped = join(outDir, 'sources');
  if (resolve(shipped) === resolve(sourceDir)) return summaryOf(pages, plan);
  mkdirSync(shipped, { recursive: true });
  for (const name of SOURCE_FILES) copyFileSync(join(sourceDir, name), join(shipped, name));
  copyTree(join(sourceDir, 'topics'), join(shipped, 'topics'));
  copyTree(join(sourceDir, 'module_notes'), join(shipped, 'module_notes'));
  return summaryOf(pages, plan);
}

function summaryOf(pages, plan) {
  return {
    pages: [...pages.keys()],
    categories: plan.categories.length,
    topics: plan.topics.length,
    listed: plan.listed.length,
    glossary: plan.glossary.length,
  };
}

function main(argv) {
  const arg = (name) => {
    const at = argv.indexOf(name);
    return at >= 0 ? argv[at + 1] : undefined;
  };
  const outDir = arg('--out');
  if (!outDir) {
    process.stderr.write('usage: node build.mjs --out <folder> [--src <folder>]\n');
    return 2;
  }
  try {
    const summary = buildHelpSite({ sourceDir: resolve(arg('--src') ?? HERE), outDir: resolve(outDir) });
    process.stdout.write(
      `help: ${summary.pages.length} pages, ${summary.categories} categories, ` +
        `${summary.topics} topics (${summary.listed} listed), ${summary.glossary} glossary terms\n`,
    );
    return 0;
  } catch (error) {
    if (!(error instanceof HelpBuildError)) throw error;
    process.stderr.write(`help: ${error.message}\n`);
    return 1;
  }
}

if (process.argv[1] && resolve(process.argv[1]) === fileURLToPath(import.meta.url)) {
  process.exitCode = main(process.argv.slice(2));
}
