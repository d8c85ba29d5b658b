// The page in headless Chromium, served from a static server on 127.0.0.1 and opened from disk:
// a data file uploaded, n chosen, the run's downloaded report and CSV files against raremark-cli's
// bytes; a refused file's message word for word; Cancel stopping a long run; a hostile population
// name shown as text; no request outside the page's own files; screenshots at 1,280 and 390 px.
// usage: node page.mjs SITE CLI WORK   (WORK: a folder the script writes into, holding beforehand
// matrice.csv, hostile.csv, refuse.txt and long.txt written by scripts/test-web.sh)
import puppeteer from 'puppeteer-core';
import { execFileSync } from 'node:child_process';
import fs from 'node:fs';
import http from 'node:http';
import path from 'node:path';

const [site, cli, travail] = process.argv.slice(2).map((p) => path.resolve(p));
const racine = path.resolve(path.dirname(new URL(import.meta.url).pathname), '../..');
let echecs = 0;
const verifier = (vrai, quoi) => {
  if (!vrai) { ++echecs; console.log('FAILED: ' + quoi); }
};

const Types = { '.html': 'text/html', '.js': 'text/javascript', '.css': 'text/css' };
const serveur = http.createServer((req, res) => {
  const chemin = path.join(site, decodeURIComponent(new URL(req.url, 'http://x').pathname).replace(/^\/$/, '/index.html'));
  if (!chemin.startsWith(site) || !fs.existsSync(chemin)) { res.writeHead(404); res.end(); return; }
  res.writeHead(200, { 'Content-Type': Types[path.extname(chemin)] || 'application/octet-stream' });
  res.end(fs.readFileSync(chemin));
});
await new Promise((r) => serveur.listen(0, '127.0.0.1', r));
const origine = `http://127.0.0.1:${serveur.address().port}`;

const navigateur = await puppeteer.launch({ executablePath: '/usr/bin/chromium', headless: true,
  args: ['--no-sandbox', '--allow-file-access-from-files=false'] });

// The outputs raremark-cli writes for one run, by name.
function sortiesCli(donnees, n) {
  const d = fs.mkdtempSync(path.join(travail, 'cli-'));
  fs.copyFileSync(donnees, path.join(d, path.basename(donnees)));
  const args = [path.basename(donnees), 'report.txt', '--table', 'table.csv', '--curve', 'curve.csv', '--loci', 'loci.csv'];
  if (n) args.push('--size', String(n), '--kept', 'kept.csv');
  execFileSync(cli, args, { cwd: d, stdio: 'ignore' });
  return d;
}
function messageCli(donnees) {
  try {
    execFileSync(cli, [path.basename(donnees), 'report.txt'], { cwd: path.dirname(donnees), stdio: ['ignore', 'ignore', 'pipe'] });
  } catch (e) {
    return e.stderr.toString().replace(/\n$/, '');
  }
  return null;
}

async function ouvrir(adresse, largeur, dossierTelechargements) {
  const page = await navigateur.newPage();
  await page.setViewport({ width: largeur, height: 900 });
  const requetes = [];
  page.on('request', (r) => requetes.push(r.url()));
  page.on('dialog', async (d) => { verifier(false, 'a dialog opened: ' + d.message()); await d.dismiss(); });
  page.on('pageerror', (e) => verifier(false, 'page error: ' + e.message));
  page.on('console', (m) => { if (m.type() === 'error') console.log('console: ' + m.text()); });
  const cdp = await page.target().createCDPSession();
  await cdp.send('Browser.setDownloadBehavior', { behavior: 'allow', downloadPath: dossierTelechargements });
  await page.goto(adresse, { waitUntil: 'load' });
  return { page, requetes };
}

// The element whose accessible name, as Chromium computes it for assistive technologies, is nom
// (and role, when given); null when there is none, or it is hidden. (Chromium's own query by name
// finds a file field's label, not the field.)
async function parNom(page, nom, role = '') {
  const cdp = await page.createCDPSession();
  const { nodes } = await cdp.send('Accessibility.getFullAXTree');
  const n = nodes.find((x) => !x.ignored && x.name?.value === nom && x.backendDOMNodeId &&
    (role ? x.role?.value === role : !['StaticText', 'InlineTextBox', 'LabelText'].includes(x.role?.value)));
  if (!n) { await cdp.detach(); return null; }
  const { object } = await cdp.send('DOM.resolveNode', { backendNodeId: n.backendDOMNodeId });
  await cdp.send('Runtime.callFunctionOn', { objectId: object.objectId, arguments: [{ value: nom }],
    functionDeclaration: 'function (m) { let e = this; while (e.getRootNode() instanceof ShadowRoot) e = e.getRootNode().host; e.setAttribute("data-nom-accessible", m); }' });
  await cdp.detach();
  return page.$(`[data-nom-accessible=${JSON.stringify(nom)}]`);
}

// Replaces the text of a field, as a user selecting all of it and typing.
async function remplir(page, champ, texte) {
  await champ.focus();
  await page.keyboard.down('Control');
  await page.keyboard.press('a');
  await page.keyboard.up('Control');
  await page.keyboard.type(texte);
}

async function choisirDonnees(page, fichier) {
  const champ = await parNom(page, 'Data file');
  await champ.uploadFile(fichier);
  // Done when the summary or a message names this file.
  await page.waitForFunction((nom) => {
    const resume = document.getElementById('resume').textContent;
    return (resume.startsWith(nom + ':') && resume.includes('loci')) || document.getElementById('erreur').textContent.includes(nom);
  }, { timeout: 60000 }, path.basename(fichier));
}

async function attendreFichier(dossier, nom) {
  for (let k = 0; k < 200; ++k) {
    const f = path.join(dossier, nom);
    if (fs.existsSync(f) && !fs.existsSync(f + '.crdownload')) return fs.readFileSync(f);
    await new Promise((r) => setTimeout(r, 50));
  }
  return null;
}

// One run through the page, its files against the CLI's.
async function runCompare(page, telechargements, donnees, n, etiquette) {
  await choisirDonnees(page, donnees);
  if (n) {
    const champ = await parNom(page, 'Rarefaction size', 'spinbutton');
    await remplir(page, champ, String(n));
  }
  await (await parNom(page, 'Run', 'button')).click();
  await page.waitForFunction(() => !document.getElementById('section-resultats').hidden ||
    document.getElementById('erreur').textContent !== '', { timeout: 120000 });
  verifier(await page.$eval('#erreur', (e) => e.textContent) === '', `${etiquette}: the run failed`);
  const attendu = sortiesCli(donnees, n);
  const base = path.basename(donnees).replace(/\.[^.]*$/, '');
  const fichiers = [['Download report', `${base}-report.txt`, 'report.txt'], ['Download table (CSV)', `${base}-table.csv`, 'table.csv'],
    ['Download curves (CSV)', `${base}-curve.csv`, 'curve.csv'], ['Download per-locus values (CSV)', `${base}-loci.csv`, 'loci.csv']];
  if (n) fichiers.push(['Download loci kept (CSV)', `${base}-kept.csv`, 'kept.csv']);
  for (const [bouton, nom, natif] of fichiers) {
    await (await parNom(page, bouton, 'button')).click();
    const recu = await attendreFichier(telechargements, nom);
    verifier(recu && recu.equals(fs.readFileSync(path.join(attendu, natif))), `${etiquette}: ${nom} is not the CLI's ${natif}`);
  }
}

// The summary, the pairs and, once a groups table is chosen, the groups' test and curve of the
// example, downloaded, against raremark-cli's; the summary shown as a table.
async function comparaisons(page, telechargements) {
  const exemple = path.join(racine, 'examples/aflp60.txt');
  const groupes = path.join(racine, 'web/tests/groupes-aflp60.csv');
  for (const nom of ['Download group test (CSV)', 'Download group curve (CSV)']) {
    const bouton = await parNom(page, nom, 'button');
    verifier(bouton && await bouton.evaluate((b) => b.disabled && /need a groups table/.test(
      document.getElementById(b.getAttribute('aria-describedby')).textContent)),
    `"${nom}" is not disabled, with why, before a groups table is chosen`);
  }
  await (await parNom(page, 'Groups table', 'button')).uploadFile(groupes);
  const d = fs.mkdtempSync(path.join(travail, 'cli-comparaisons-'));
  fs.copyFileSync(exemple, path.join(d, 'aflp60.txt'));
  fs.copyFileSync(groupes, path.join(d, 'groupes.csv'));
  execFileSync(cli, ['aflp60.txt', '--summary', 'summary.csv', '--pairs', 'pairs.csv', '--groups', 'groupes.csv',
    '--group-test', 'group-test.csv', '--group-curve', 'group-curve.csv'], { cwd: d, stdio: 'ignore' });
  for (const fin of ['md', 'tex']) execFileSync(cli, ['aflp60.txt', '--summary', `summary.${fin}`], { cwd: d, stdio: 'ignore' });
  for (const [bouton, natif] of [['Download summary (CSV)', 'summary.csv'], ['Download summary (Markdown)', 'summary.md'],
    ['Download summary (LaTeX)', 'summary.tex'], ['Download pairs (CSV)', 'pairs.csv'],
    ['Download group test (CSV)', 'group-test.csv'], ['Download group curve (CSV)', 'group-curve.csv']]) {
    const element = await parNom(page, bouton, 'button');
    verifier(element, `no control named "${bouton}"`);
    if (!element) continue;
    await page.waitForFunction((e) => !e.disabled, { timeout: 60000 }, element);
    await element.click();
    const recu = await attendreFichier(telechargements, `aflp60-${natif}`);
    verifier(recu && recu.equals(fs.readFileSync(path.join(d, natif))), `aflp60-${natif} is not the CLI's ${natif}`);
  }
  verifier(await page.$eval('#calcul-fichier', (e) => getComputedStyle(e).display === 'none'),
    'the computing line and its Cancel stay shown once the files are downloaded');
  const lignes = fs.readFileSync(path.join(d, 'summary.csv'), 'utf8').trim().split('\n').length - 1;
  verifier(await page.$$eval('#table-resume tbody tr', (t) => t.length) === lignes, `the summary table has not ${lignes} rows`);
}

for (const [mode, adresse] of [['http', origine + '/'], ['file', 'file://' + path.join(site, 'index.html')]]) {
  const telechargements = fs.mkdtempSync(path.join(travail, `telechargements-${mode}-`));
  const { page, requetes } = await ouvrir(adresse, 1280, telechargements);

  // Every control the user needs, by its accessible name.
  for (const nom of ['Data file', 'Population table'])
    verifier(await parNom(page, nom, 'button'), `${mode}: no control named "${nom}"`);

  await runCompare(page, telechargements, path.join(racine, 'examples/aflp60.txt'), 0, `${mode} aflp60`);
  if (mode === 'http') await comparaisons(page, telechargements);
  await runCompare(page, telechargements, path.join(travail, 'matrice.csv'), 7, `${mode} matrix at n = 7`);

  // An existing report chosen: the run's report appended to it, the whole file downloaded under its
  // name, as raremark-cli appends to it.
  const existant = path.join(travail, `existant-${mode}.txt`);
  fs.copyFileSync(path.join(racine, 'examples/aflp60-report.txt'), existant);
  await (await parNom(page, 'Existing report to append to', 'button')).uploadFile(existant);
  await (await parNom(page, 'Run', 'button')).click();
  await page.waitForFunction(() => document.getElementById('progression').hidden &&
    !document.getElementById('section-resultats').hidden, { timeout: 60000 });
  await (await parNom(page, 'Download report', 'button')).click();
  const entier = await attendreFichier(telechargements, path.basename(existant));
  const attenduEntier = path.join(travail, `cli-existant-${mode}`);
  fs.mkdirSync(attenduEntier);
  fs.copyFileSync(path.join(travail, 'matrice.csv'), path.join(attenduEntier, 'matrice.csv'));
  fs.copyFileSync(existant, path.join(attenduEntier, 'report.txt'));
  execFileSync(cli, ['matrice.csv', 'report.txt', '--size', '7'], { cwd: attenduEntier, stdio: 'ignore' });
  verifier(entier && entier.equals(fs.readFileSync(path.join(attenduEntier, 'report.txt'))),
    `${mode}: the report appended to an existing one is not the CLI's`);
  await page.$eval('#rapport-existant', (e) => { e.value = ''; });
  for (const [nom, role] of [['Rarefaction size', 'spinbutton'], ['Run', 'button'], ['Download report', 'button'],
    ['Download table (CSV)', 'button'], ['Download curves (CSV)', 'button']])
    verifier(await parNom(page, nom, role), `${mode}: no control named "${nom}"`);

  // The plot exported at a chosen size, as PNG (its header's size) and SVG (the names in it).
  await remplir(page, await parNom(page, 'Width (px)', 'spinbutton'), '900');
  await remplir(page, await parNom(page, 'Height (px)', 'spinbutton'), '500');
  await (await parNom(page, 'Download plot (PNG)', 'button')).click();
  const png = await attendreFichier(telechargements, 'matrice-curves.png');
  verifier(png && png.readUInt32BE(16) === 900 && png.readUInt32BE(20) === 500, `${mode}: the PNG is not 900 x 500`);
  if (png && mode === 'http') fs.writeFileSync(path.join(travail, 'export.png'), png);
  await (await parNom(page, 'Download plot (SVG)', 'button')).click();
  const svg = await attendreFichier(telechargements, 'matrice-curves.svg');
  verifier(svg && /width="900" height="500"/.test(svg.toString()) && svg.toString().includes('Aiguilles Rouges'),
    `${mode}: the SVG is not 900 x 500 with the names`);

  // Every control reached with the Tab key alone, each showing a focus ring.
  if (mode === 'http') {
    await page.evaluate(() => { document.activeElement?.blur(); window.scrollTo(0, 0); });
    const atteints = new Set();
    let sansAnneau = [];
    for (let k = 0; k < 90; ++k) {
      await page.keyboard.press('Tab');
      const [id, anneau] = await page.evaluate(() => {
        const e = document.activeElement;
        if (!e || e === document.body) return ['', true]; // past the last control
        const s = getComputedStyle(e);
        return [e.id || e.textContent.trim(), s.outlineStyle !== 'none' && parseFloat(s.outlineWidth) >= 2];
      });
      atteints.add(id);
      if (!anneau) sansAnneau.push(id);
    }
    for (const id of ['donnees', 'populations', 'groupes', 'taille', 'rapport-existant', 'lancer', 'telecharger-rapport',
      'telecharger-resume-csv', 'telecharger-resume-md', 'telecharger-resume-tex', 'telecharger-paires',
      'telecharger-test-groupes', 'telecharger-courbe-groupes',
      'telecharger-table', 'telecharger-courbe', 'statistique', 'pop-0', 'largeur', 'telecharger-png', 'Population'])
      verifier(atteints.has(id), `the Tab key does not reach ${id}`);
    sansAnneau = [...new Set(sansAnneau)].filter((id) => id !== '');
    verifier(sansAnneau.length === 0, `no focus ring on ${sansAnneau.join(', ')}`);
  }

  if (mode === 'http') {
    await page.screenshot({ path: path.join(travail, 'page-1280.png'), fullPage: true });
    await page.setViewport({ width: 390, height: 844 });
    await new Promise((r) => setTimeout(r, 300));
    await page.screenshot({ path: path.join(travail, 'page-390.png'), fullPage: true });
    const deborde = await page.evaluate(() => document.documentElement.scrollWidth > window.innerWidth + 1);
    verifier(!deborde, 'the page is wider than a 390 px screen');
    await page.setViewport({ width: 1280, height: 900 });
  }

  // A refused file: the engine's message, word for word, in the alert.
  await choisirDonnees(page, path.join(travail, 'refuse.txt'));
  const message = await page.$eval('[role="alert"]', (e) => e.textContent);
  verifier(message === messageCli(path.join(travail, 'refuse.txt')), `${mode}: the refusal reads "${message}"`);

  // A file of several hundred MB: refused at once, saying why, the page still answering.
  await choisirDonnees(page, path.join(travail, 'grand.txt'));
  const memoire = await page.$eval('[role="alert"]', (e) => e.textContent);
  verifier(/grand\.txt is 300 MB: too large for the memory a browser page can use/.test(memoire),
    `${mode}: the 300 MB file reads "${memoire}"`);

  // A population name that is markup is shown as its characters.
  await choisirDonnees(page, path.join(travail, 'hostile.csv'));
  await (await parNom(page, 'Run', 'button')).click();
  await page.waitForFunction(() => !document.getElementById('section-resultats').hidden ||
    document.getElementById('erreur').textContent !== '', { timeout: 60000 });
  const texte = await page.evaluate(() => document.body.innerText);
  verifier(texte.includes('<img src=x onerror=alert(1)>'), `${mode}: the hostile name is not shown as text`);
  verifier(await page.$eval('#table-resume', (t) => t.textContent.includes('<img src=x onerror=alert(1)>')),
    `${mode}: the hostile name is not in the summary table as text`);
  verifier(await page.$$eval('img', (i) => i.length) === 0, `${mode}: the hostile name made an element`);

  // Cancel stops a long run: the page answers at once and can run again.
  await choisirDonnees(page, path.join(travail, 'long.txt'));
  await (await parNom(page, 'Run', 'button')).click();
  await page.waitForFunction(() => !document.getElementById('annuler').hidden);
  await new Promise((r) => setTimeout(r, 500));
  const avant = Date.now();
  await (await parNom(page, 'Cancel', 'button')).click();
  await page.waitForFunction(() => document.getElementById('progression').hidden, { timeout: 5000 });
  verifier(Date.now() - avant < 2000, `${mode}: Cancel took ${Date.now() - avant} ms`);
  verifier(await page.$eval('#section-resultats', (e) => e.hidden), `${mode}: a cancelled run shows results`);
  verifier(!await page.$eval('#lancer', (e) => e.disabled), `${mode}: Run stays disabled after Cancel`);

  // No request beyond the page's own files (blob: the worker and images made by the page).
  const propres = mode === 'http' ? (u) => u.startsWith(origine + '/') : (u) => u.startsWith('file://' + site + '/');
  const etrangeres = requetes.filter((u) => !propres(u) && !u.startsWith('blob:'));
  verifier(etrangeres.length === 0, `${mode}: requests outside the page: ${etrangeres.join(' ')}`);
  console.log(`${mode}: ${requetes.length} requests, all the page's own`);
  await page.close();
}
await navigateur.close();
serveur.close();
console.log(echecs ? `${echecs} checks FAILED` : 'The page gives the CLI\'s bytes from http and file://; every check passed');
process.exit(echecs ? 1 : 0);
