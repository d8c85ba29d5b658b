// The WebAssembly engine against the native raremark-cli: for each data set, the same run (report,
// --table, --curve, --loci, --kept for a matrix, --summary, --pairs) through both, every output
// compared byte for byte, and a refused file's message word for word.
// usage: node moteur.mjs BUILD-WEB CLI SERIES-DIR   (SERIES-DIR: one folder per case, written by
// scripts/test-web.sh: the data file, optionally populations.* and a file "size" holding n)
import { createRequire } from 'node:module';
import { execFileSync } from 'node:child_process';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';

const [construction, cli, series] = process.argv.slice(2);
const require = createRequire(import.meta.url);
const CreerMoteur = require(path.resolve(construction, 'cmake/moteur.js'));
const moteur = await CreerMoteur({
  wasmBinary: fs.readFileSync(path.resolve(construction, 'cmake/moteur.wasm')), print: () => {}, printErr: () => {},
});
moteur.FS.mkdir('/entrees');
moteur.FS.mkdir('/sorties');

const Sorties = ['report.txt', 'table.csv', 'curve.csv', 'loci.csv', 'kept.csv', 'summary.csv', 'pairs.csv'];
// rm_analyser's arguments: the data file, the population and groups tables, n, the report, then the
// outputs table, curve, loci, kept, summary, pairs, group test and group curve ('' for none).
const analyser = (...args) => JSON.parse(moteur.ccall('rm_analyser', 'string',
  ['string', 'string', 'string', 'number', ...Array(9).fill('string')], args));
let echecs = 0, cas = 0;

for (const nomCas of fs.readdirSync(series).sort()) {
  const dossier = path.join(series, nomCas);
  const fichiers = fs.readdirSync(dossier);
  const table = fichiers.find((f) => f.startsWith('populations.')) || '';
  const entree = fichiers.find((f) => f !== table && f !== 'size');
  const taille = fichiers.includes('size') ? Number(fs.readFileSync(path.join(dossier, 'size'), 'utf8')) : 0;
  ++cas;

  // The page's examination first: a matrix asks for --kept as well.
  for (const nom of moteur.FS.readdir('/entrees')) if (nom[0] !== '.') moteur.FS.unlink('/entrees/' + nom);
  for (const nom of moteur.FS.readdir('/sorties')) if (nom[0] !== '.') moteur.FS.unlink('/sorties/' + nom);
  moteur.FS.chdir('/entrees');
  moteur.FS.writeFile(entree, fs.readFileSync(path.join(dossier, entree)));
  if (table) moteur.FS.writeFile(table, fs.readFileSync(path.join(dossier, table)));
  const examen = JSON.parse(moteur.ccall('rm_examiner', 'string', ['string', 'string'], [entree, table]));
  const matrice = examen.ok ? examen.matrice : false;

  const w = analyser(entree, table, '', taille, '/sorties/report.txt', '/sorties/table.csv', '/sorties/curve.csv',
    '/sorties/loci.csv', matrice ? '/sorties/kept.csv' : '', '/sorties/summary.csv', '/sorties/pairs.csv', '', '');

  const travail = fs.mkdtempSync(path.join(os.tmpdir(), 'raremark-web-'));
  fs.copyFileSync(path.join(dossier, entree), path.join(travail, entree));
  if (table) fs.copyFileSync(path.join(dossier, table), path.join(travail, table));
  fs.mkdirSync(path.join(travail, 'sorties'));
  const args = [entree, 'sorties/report.txt', '--table', 'sorties/table.csv', '--curve', 'sorties/curve.csv',
    '--loci', 'sorties/loci.csv', '--summary', 'sorties/summary.csv', '--pairs', 'sorties/pairs.csv'];
  if (matrice) args.push('--kept', 'sorties/kept.csv');
  if (taille) args.push('--size', String(taille));
  if (table) args.push('--populations', table);
  let erreurCli = null;
  try {
    execFileSync(cli, args, { cwd: travail, stdio: ['ignore', 'ignore', 'pipe'] });
  } catch (e) {
    erreurCli = e.stderr.toString();
  }

  const defauts = [];
  if (erreurCli !== null || !w.ok) {
    if (w.ok) defauts.push('the CLI refused it, the page did not: ' + erreurCli);
    else if (erreurCli === null) defauts.push('the page refused it, the CLI did not: ' + w.message);
    else if (erreurCli !== w.message + '\n') defauts.push(`messages differ:\n  cli:  ${erreurCli}  page: ${w.message}`);
  } else {
    for (const s of Sorties) {
      const natif = path.join(travail, 'sorties', s);
      const a = fs.existsSync(natif) ? fs.readFileSync(natif) : null;
      let b = null;
      try { b = Buffer.from(moteur.FS.readFile('/sorties/' + s)); } catch (e) { b = null; }
      if ((a === null) !== (b === null) || (a && !a.equals(b))) defauts.push(s + ' differs');
    }
    // The per-locus values alone, as the page computes them when they are downloaded.
    moteur.FS.unlink('/sorties/loci.csv');
    const seul = analyser(entree, table, '', taille, '', '', '', '/sorties/loci.csv', '', '', '', '', '');
    if (!seul.ok || !Buffer.from(moteur.FS.readFile('/sorties/loci.csv')).equals(fs.readFileSync(path.join(travail, 'sorties/loci.csv'))))
      defauts.push('loci.csv alone differs');
  }
  if (defauts.length) {
    ++echecs;
    console.log(`DIFFERENT: ${nomCas} (${entree}${table ? ' + ' + table : ''}${taille ? ', n = ' + taille : ''}): ${defauts.join('; ')}`);
  }
  fs.rmSync(travail, { recursive: true });
}
console.log(`${cas - echecs} of ${cas} data sets give the CLI's bytes`);
process.exit(echecs ? 1 : 0);
