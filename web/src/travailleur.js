// The page's worker: the engine (CreerMoteur, emscripten's factory, put before this text by
// scripts/build-web.sh with the .wasm's bytes in BINAIRE_MOTEUR) run on files written into its
// in-memory file system, so that every output is raremark-cli's bytes. A classic script made into
// a Blob by the page: a worker script file is refused to a page opened from disk.
/* global CreerMoteur, BINAIRE_MOTEUR */
'use strict';

let moteur = null;

async function chargerMoteur() {
  if (moteur) return moteur;
  const texte = atob(BINAIRE_MOTEUR);
  const octets = new Uint8Array(texte.length);
  for (let k = 0; k < texte.length; ++k) octets[k] = texte.charCodeAt(k);
  moteur = await CreerMoteur({ wasmBinary: octets, print: () => {}, printErr: () => {} });
  moteur.FS.mkdir('/entrees');
  moteur.FS.mkdir('/sorties');
  moteur.FS.mkdir('/rapport');
  return moteur;
}

// The user's files under their own names, as raremark-cli is given them: the engine's messages
// name them so. The page sends the File objects; they are read here, off the page's thread.
// The same files as the last request's (by name, size and date) are not read again.
let entreesEcrites = '';

function vider(m, dossier) {
  for (const nom of m.FS.readdir(dossier))
    if (nom !== '.' && nom !== '..') m.FS.unlink(dossier + '/' + nom);
}

async function ecrireEntrees(m, { donnees, table, groupes }) {
  vider(m, '/sorties');
  const signature = JSON.stringify([donnees, table, groupes].map((f) => f && [f.name, f.size, f.lastModified]));
  if (signature === entreesEcrites) return;
  entreesEcrites = '';
  vider(m, '/entrees');
  m.FS.chdir('/entrees');
  // The file system keeps the bytes read rather than a copy of them (canOwn).
  m.FS.writeFile(donnees.name, new Uint8Array(await donnees.arrayBuffer()), { canOwn: true });
  for (const f of [table, groupes])
    if (f) m.FS.writeFile(f.name, new Uint8Array(await f.arrayBuffer()), { canOwn: true });
  entreesEcrites = signature;
}

// A file's bytes as the in-memory file system holds them, not copied: they are handed to the page
// (transferred by self.onmessage) and the file is deleted before the next run. A copy of a 36 MB report
// into new memory, then another by postMessage, cost hundreds of milliseconds (bench/RESULTS.md).
function lire(m, chemin) {
  let noeud;
  try {
    noeud = m.FS.lookupPath(chemin).node;
  } catch (e) {
    return null;
  }
  return noeud.contents ? noeud.contents.subarray(0, noeud.usedBytes) : new Uint8Array(0);
}

// The outputs of rm_analyser, in the order of its arguments after the report.
const Sorties = ['table', 'courbe', 'loci', 'conserves', 'resume', 'paires', 'testGroupes', 'courbeGroupes'];

// One run of the engine: the report at rapport ('' for none) and the CSV files of sorties (an
// output's name in Sorties: its path under /sorties, whose ending tells the summary's format).
// Each file written is returned under its output's name.
function analyser(m, demande, rapport, sorties) {
  const chemins = Sorties.map((nom) => (sorties[nom] ? '/sorties/' + sorties[nom] : ''));
  const r = JSON.parse(m.ccall('rm_analyser', 'string', ['string', 'string', 'string', 'number', 'string',
    ...Sorties.map(() => 'string')],
  [demande.donnees.name, demande.table ? demande.table.name : '', demande.groupes ? demande.groupes.name : '',
    demande.taille, rapport, ...chemins]));
  if (r.ok) Sorties.forEach((nom, k) => { if (chemins[k]) r[nom] = lire(m, chemins[k]); });
  return r;
}

// The last run's report stays here until the page asks for it (Download report): the page shows
// the run's results without waiting for 36 MB to be copied to it (bench/RESULTS.md).
const Rapport = '/rapport/report.txt';
let runDuRapport = null;

function run(m, demande, sorties) {
  runDuRapport = null;
  try { m.FS.unlink(Rapport); } catch (e) { /* none yet */ }
  if (demande.rapportExistant) m.FS.writeFile(Rapport, demande.rapportExistant);
  const r = analyser(m, demande, Rapport, sorties);
  if (r.ok) runDuRapport = demande.run;
  return r;
}

async function traiter(demande) {
  const m = await chargerMoteur();
  await ecrireEntrees(m, demande);
  if (demande.type === 'examiner') {
    const table = demande.table ? demande.table.name : '';
    return JSON.parse(m.ccall('rm_examiner', 'string', ['string', 'string'], [demande.donnees.name, table]));
  }
  // A file asked for when the user downloads it (the per-locus values: at 10^5 loci x 50
  // populations 60 MB, more than the report; the pairwise comparisons: seconds per population
  // pair at that size; the summary in another format; the groups' test and curve).
  if (demande.type === 'fichier') return analyser(m, demande, '', { [demande.sortie]: demande.nom });
  const avant = demande.rapportExistant ? demande.rapportExistant.length : 0;
  if (demande.type === 'rapport') {
    // The run's report; computed again if it is no longer here (the engine was stopped since).
    if (runDuRapport !== demande.run) {
      const r = run(m, demande, {});
      if (!r.ok) return r;
    }
    const rapport = m.FS.readFile(Rapport);
    return { ok: true, rapport, nouveau: rapport.subarray(avant) };
  }
  const r = run(m, demande, { table: 'table.csv', courbe: 'curve.csv', resume: 'summary.csv',
    conserves: demande.matrice ? 'kept.csv' : '' });
  // The part this run appended, for a file the page appends each run's report to.
  if (r.ok && demande.avecNouveau) r.nouveau = m.FS.readFile(Rapport).subarray(avant);
  return r;
}

self.onmessage = async (e) => {
  const demande = e.data;
  try {
    const r = await traiter(demande);
    r.id = demande.id;
    // The files' memory moves to the page instead of being copied.
    const memoires = new Set(Object.values(r).filter((v) => v instanceof Uint8Array).map((v) => v.buffer));
    self.postMessage(r, [...memoires]);
  } catch (err) {
    // An abort of the module (its memory exhausted where no exception could be raised) or an
    // allocation the browser refused.
    const memoire = err instanceof RangeError || /memory|alloc|OOM/i.test(String(err && err.message || err));
    moteur = null;
    entreesEcrites = '';
    runDuRapport = null;
    self.postMessage({ id: demande.id, ok: false, memoire, message: String(err && err.message || err) });
  }
};
