// The page's run against raremark-cli's on one data file: the page in headless Chromium (the run
// timed from the Run button to the results shown, the file already read for its summary), the CLI
// with the same outputs (report, --table, --curve, --summary as CSV; the page computes --loci, the
// pairs and the summary's other formats only when they are downloaded) with its threads and with
// one (the page runs on one), each the best of three.
// usage: node bench/web.mjs SITE CLI DATA
import { createRequire } from 'node:module';
import { execFileSync } from 'node:child_process';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { fileURLToPath } from 'node:url';

const ici = path.dirname(fileURLToPath(import.meta.url));
const require = createRequire(path.join(ici, '../web/package.json'));
const puppeteer = (await import(require.resolve('puppeteer-core'))).default;
const [site, cli, donnees] = process.argv.slice(2).map((p) => path.resolve(p));

const travail = fs.mkdtempSync(path.join(os.tmpdir(), 'raremark-bench-web-'));
function tempsCli(...options) {
  let meilleur = Infinity;
  for (let k = 0; k < 3; ++k) {
    fs.rmSync(path.join(travail, 'report.txt'), { force: true });
    const debut = process.hrtime.bigint();
    execFileSync(cli, [donnees, path.join(travail, 'report.txt'), '--table', path.join(travail, 't.csv'), '--curve',
      path.join(travail, 'c.csv'), '--summary', path.join(travail, 's.csv'), ...options], { stdio: 'ignore' });
    meilleur = Math.min(meilleur, Number(process.hrtime.bigint() - debut) / 1e9);
  }
  return meilleur;
}
const cliMeilleur = tempsCli();
const cliUnFil = tempsCli('--threads', '1');

const navigateur = await puppeteer.launch({ executablePath: '/usr/bin/chromium', headless: true, args: ['--no-sandbox'] });
const page = await navigateur.newPage();
await page.goto('file://' + path.join(site, 'index.html'));
await (await page.$('#donnees')).uploadFile(donnees);
await page.waitForFunction(() => document.getElementById('resume').textContent.includes('loci'), { timeout: 300000 });
let pageMeilleur = Infinity;
for (let k = 0; k < 3; ++k) {
  const debut = Date.now();
  await page.click('#lancer');
  await page.waitForFunction(() => !document.getElementById('section-resultats').hidden && document.getElementById('progression').hidden,
    { timeout: 600000, polling: 50 });
  pageMeilleur = Math.min(pageMeilleur, (Date.now() - debut) / 1000);
  await page.evaluate(() => { document.getElementById('section-resultats').hidden = true; });
}
await navigateur.close();
fs.rmSync(travail, { recursive: true });
const taille = fs.readdirSync(site).reduce((s, f) => s + fs.statSync(path.join(site, f)).size, 0);
console.log(`${path.basename(donnees)}: raremark-cli ${cliMeilleur.toFixed(2)} s (one thread ${cliUnFil.toFixed(2)} s), ` +
  `the page in Chromium ${pageMeilleur.toFixed(2)} s (${(pageMeilleur / cliMeilleur).toFixed(1)} x, ` +
  `${(pageMeilleur / cliUnFil).toFixed(1)} x one thread); the page's files ${(taille / 1024).toFixed(0)} KB`);
