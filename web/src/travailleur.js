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
  return moteur;
}

// The user's files under their own names, as raremark-cli is given them: the engine's messages
// name them so. The page sends the File objects; they are read here, off the page's thread.
async function ecrireEntrees(m, donnees, table) {
  for (const dossier of ['/entrees', '/sorties'])
    for (const nom of m.FS.readdir(dossier))
      if (nom !== '.' && nom !== '..') m.FS.unlink(dossier + '/' + nom);
  m.FS.chdir('/entrees');
  m.FS.writeFile(donnees.name, new Uint8Array(await donnees.arrayBuffer()));
  if (table) m.FS.writeFile(table.name, new Uint8Array(await table.arrayBuffer()));
}

function lire(m, chemin) {
  try {
    return m.FS.readFile(chemin);
  } catch (e) {
    return null;
  }
}

async function traiter(demande) {
  const m = await chargerMoteur();
  await ecrireEntrees(m, demande.donnees, demande.table);
  const table = demande.table ? demande.table.name : '';
  if (demande.type === 'examiner') {
    const r = JSON.parse(m.ccall('rm_examiner', 'string', ['string', 'string'], [demande.donnees.name, table]));
    return r;
  }
  if (demande.type === 'loci') {
    // The per-locus values alone, asked for when the user downloads them: at 10^5 loci x 50
    // populations they are 60 MB, more than the report, which every run need not write.
    const r = JSON.parse(m.ccall('rm_analyser', 'string',
      ['string', 'string', 'number', 'string', 'string', 'string', 'string', 'string'],
      [demande.donnees.name, table, demande.taille, '', '', '', '/sorties/loci.csv', '']));
    if (r.ok) r.loci = lire(m, '/sorties/loci.csv');
    return r;
  }
  const rapport = '/sorties/report.txt';
  const avant = demande.rapportExistant ? demande.rapportExistant.length : 0;
  if (demande.rapportExistant) m.FS.writeFile(rapport, demande.rapportExistant);
  const r = JSON.parse(m.ccall('rm_analyser', 'string',
    ['string', 'string', 'number', 'string', 'string', 'string', 'string', 'string'],
    [demande.donnees.name, table, demande.taille, rapport, '/sorties/table.csv', '/sorties/curve.csv',
     '', demande.matrice ? '/sorties/kept.csv' : '']));
  if (!r.ok) return r;
  const entier = lire(m, rapport);
  r.rapport = entier;
  r.nouveau = entier.slice(avant);
  r.table = lire(m, '/sorties/table.csv');
  r.courbe = lire(m, '/sorties/curve.csv');
  r.conserves = demande.matrice ? lire(m, '/sorties/kept.csv') : null;
  return r;
}

self.onmessage = async (e) => {
  const demande = e.data;
  try {
    const r = await traiter(demande);
    r.id = demande.id;
    self.postMessage(r);
  } catch (err) {
    // An abort of the module (its memory exhausted where no exception could be raised) or an
    // allocation the browser refused.
    const memoire = err instanceof RangeError || /memory|alloc|OOM/i.test(String(err && err.message || err));
    moteur = null;
    self.postMessage({ id: demande.id, ok: false, memoire, message: String(err && err.message || err) });
  }
};
