// Raremark's page: the data file chosen (button or drop), its summary and the loci each
// rarefaction size keeps, the run in a worker (the engine compiled to WebAssembly, the same
// command as raremark-cli), then the report, the curves, the table and their files.
import { lireCsv, objetsCsv } from './csv.js';
import { graphiqueCourbes, courbesDeCsv, couleur, tirets } from './courbes.js';
import { graphiqueConservation } from './conservation.js';
import { remplirTableau } from './tableau.js';
import { remplirResume } from './resume.js';
import { enMilliers } from './svg.js';

// A file above this size is refused before it is read: the engine holds the file and its
// tallies in the tab's memory (2 GB at most for WebAssembly), and the browser may end the tab
// rather than refuse an allocation.
const TailleMaxFichier = 256 * 1024 * 1024;

const $ = (id) => document.getElementById(id);
const etat = { donnees: null, table: null, groupes: null, examen: null, resultat: null, poignee: null, debut: 0, occupe: false };

// ---- the worker ----
let travailleur = null, urlTravailleur = null, prochain = 0;
const attentes = new Map();

function obtenirTravailleur() {
  if (travailleur) return travailleur;
  urlTravailleur ??= URL.createObjectURL(new Blob([globalThis.RAREMARK_TRAVAILLEUR], { type: 'text/javascript' }));
  travailleur = new Worker(urlTravailleur);
  travailleur.onmessage = (e) => {
    const attente = attentes.get(e.data.id);
    attentes.delete(e.data.id);
    if (attente) attente(e.data);
  };
  travailleur.onerror = (e) => {
    e.preventDefault();
    finirTravailleur({ ok: false, memoire: /memory/i.test(e.message || ''), message: e.message || 'The engine stopped.' });
  };
  return travailleur;
}

function finirTravailleur(reponse) {
  if (travailleur) travailleur.terminate();
  travailleur = null;
  for (const attente of attentes.values()) attente(reponse);
  attentes.clear();
}

function demander(demande) {
  return new Promise((resolve) => {
    const id = ++prochain;
    attentes.set(id, resolve);
    obtenirTravailleur().postMessage({ ...demande, id });
  });
}

// ---- messages ----
function montrerErreur(message) {
  $('erreur').textContent = message;
}
function effacerErreur() {
  $('erreur').textContent = '';
}
function messageMemoire(fichier) {
  return `${fichier.name} (${enMo(fichier.size)}) does not fit in the memory this browser gives a page. ` +
    'Use raremark-cli, which reads files of any size.';
}
const enMo = (octets) => `${(octets / 1048576).toFixed(octets < 10485760 ? 1 : 0)} MB`;

function remplirListe(liste, lignes) {
  liste.replaceChildren();
  for (const l of lignes) {
    const li = document.createElement('li');
    li.textContent = l;
    liste.appendChild(li);
  }
}

// ---- the data file ----
function trop(fichier) {
  if (fichier && fichier.size > TailleMaxFichier) {
    montrerErreur(`${fichier.name} is ${enMo(fichier.size)}: too large for the memory a browser page can use ` +
      `(at most ${enMo(TailleMaxFichier)} here). Use raremark-cli, which reads files of any size.`);
    return true;
  }
  return false;
}

async function examiner() {
  effacerErreur();
  etat.examen = null;
  etat.resultat = null;
  $('section-taille').hidden = true;
  $('section-run').hidden = true;
  $('section-resultats').hidden = true;
  $('resume').textContent = '';
  remplirListe($('notices-lecture'), []);
  if (!etat.donnees || trop(etat.donnees) || trop(etat.table)) return;
  $('resume').textContent = `Reading ${etat.donnees.name}…`;
  const r = await demander({ type: 'examiner', donnees: etat.donnees, table: etat.table });
  if (!r.ok) {
    $('resume').textContent = '';
    montrerErreur(r.memoire ? messageMemoire(etat.donnees) : r.message);
    return;
  }
  etat.examen = r;
  remplirListe($('notices-lecture'), r.notices);
  const champ = $('taille');
  if (r.matrice) {
    const max = r.conservation.length;
    champ.disabled = false;
    champ.max = String(max);
    champ.value = String(r.propose || max);
  } else {
    champ.disabled = true;
    champ.value = String(r.taille);
  }
  $('section-taille').hidden = false;
  $('section-run').hidden = false;
  tailleModifiee();
}

// The size typed, when it is one the matrix can be rarefied to.
function tailleChoisie() {
  const r = etat.examen;
  if (!r) return null;
  if (!r.matrice) return r.taille;
  const texte = $('taille').value.trim();
  if (!/^[0-9]{1,9}$/.test(texte)) return null;
  const n = Number(texte);
  if (n < 1 || n > r.conservation.length || r.conservation[n - 1][1] === 0) return null;
  return n;
}

function resume(r, n) {
  const pops = r.populations.slice(0, 8).map((p) => `${p.nom} ${enMilliers(p.taille)}`);
  if (r.populations.length > 8) pops.push('…');
  const cellules = r.populations.reduce((s, p) => s + p.taille * r.loci, 0);
  const manquants = cellules > 0 ? (100 * r.manquants) / cellules : 0;
  let t = `${etat.donnees.name}: ${r.format}, ${enMilliers(r.loci)} loci, ${enMilliers(r.populations.length)} populations ` +
    `(${pops.join(', ')}), ${manquants.toFixed(1)}\u00a0% scores missing`;
  if (!r.matrice) return `${t}; n = ${enMilliers(r.taille)}, the file's own`;
  const gardes = n ? r.conservation[n - 1][1] : 0;
  return n ? `${t}; n = ${enMilliers(n)} keeps ${enMilliers(gardes)} of ${enMilliers(r.loci)} loci` : t;
}

function tailleModifiee() {
  const r = etat.examen;
  if (!r) return;
  const n = tailleChoisie();
  $('resume').textContent = resume(r, n);
  $('lancer').disabled = n === null || etat.occupe;
  const cout = $('cout-taille');
  const zone = $('graphique-conservation');
  zone.replaceChildren();
  if (!r.matrice) {
    cout.textContent = `A counts file gives its own rarefaction size: n = ${enMilliers(r.taille)}.`;
    return;
  }
  const max = r.conservation.length;
  zone.appendChild(graphiqueConservation(r.conservation, r.loci, n));
  const texte = $('taille').value.trim();
  const tape = Number(texte);
  if (n === null && /^[0-9]+$/.test(texte) && tape >= 1 && tape <= max) {
    cout.textContent = `At n = ${enMilliers(tape)} no locus is kept: at each one some population has fewer individuals scored. Type a smaller size.`;
  } else if (n === null) {
    cout.textContent = texte === '' ? `Type a size from 1 to ${enMilliers(max)}.`
      : `${texte} is not a size this matrix can be rarefied to: type a size from 1 to ${enMilliers(max)}.`;
  } else {
    const [, gardes, limitante] = r.conservation[n - 1];
    if (gardes === r.loci) cout.textContent = `At n = ${enMilliers(n)} every locus is kept (${enMilliers(r.loci)}).`;
    else {
      let t = `At n = ${enMilliers(n)}, ${enMilliers(gardes)} of ${enMilliers(r.loci)} loci are kept; ${enMilliers(r.loci - gardes)} are left out`;
      if (limitante !== null) t += `, most of them by population "${r.populations[limitante].nom}"`;
      cout.textContent = t + '.';
    }
  }
  if (r.propose) cout.textContent += ` Proposed: n = ${enMilliers(r.propose)}, the largest that keeps 95 % of the loci.`;
}

// ---- the run ----
let runs = 0;

async function lancer() {
  const n = tailleChoisie();
  if (n === null || !etat.examen || etat.occupe) return;
  effacerErreur();
  $('section-resultats').hidden = true;
  $('lancer').disabled = true;
  $('annuler').hidden = false;
  $('progression').hidden = false;
  etat.debut = performance.now();
  const minuterie = setInterval(() => {
    $('etat').textContent = `Running… ${Math.round((performance.now() - etat.debut) / 1000)} s`;
  }, 500);
  $('etat').textContent = 'Running…';
  const existant = $('rapport-existant').files[0] || null;
  const demande = {
    type: 'analyser', donnees: etat.donnees, table: etat.table, taille: etat.examen.matrice ? n : 0,
    matrice: etat.examen.matrice, rapportExistant: existant ? new Uint8Array(await existant.arrayBuffer()) : null,
    run: ++runs, avecNouveau: !!etat.poignee,
  };
  const r = await demander(demande);
  clearInterval(minuterie);
  $('annuler').hidden = true;
  $('progression').hidden = true;
  $('lancer').disabled = false;
  if (r.annule) {
    $('etat').textContent = '';
    montrerErreur('The run was cancelled: nothing was written.');
    return;
  }
  if (!r.ok) {
    montrerErreur(r.memoire ? messageMemoire(etat.donnees) : r.message);
    return;
  }
  const secondes = ((performance.now() - etat.debut) / 1000).toFixed(1);
  etat.resultat = { ...r, n, demande, nomRapport: existant ? existant.name : `${base(etat.donnees.name)}-report.txt` };
  const notices = [...r.notices, `Computed in ${secondes} s.`];
  if (etat.poignee) {
    try {
      await ajouterAuFichier(etat.poignee, r.nouveau);
      notices.push(`Report appended to ${etat.poignee.name}.`);
    } catch (e) {
      montrerErreur(`The report could not be appended to ${etat.poignee.name} (${e.message}): download it instead.`);
    }
  }
  remplirListe($('notices-run'), notices);
  montrerResultats();
}

async function ajouterAuFichier(poignee, octets) {
  const fichier = await poignee.getFile();
  const flux = await poignee.createWritable({ keepExistingData: true });
  await flux.seek(fichier.size);
  await flux.write(octets);
  await flux.close();
}

function annuler() {
  finirTravailleur({ ok: false, annule: true });
}

const base = (nom) => nom.replace(/\.[^.]*$/, '') || nom;

function telecharger(contenu, nom, type) {
  const url = URL.createObjectURL(new Blob([contenu], { type }));
  const a = document.createElement('a');
  a.href = url;
  a.download = nom;
  document.body.appendChild(a);
  a.click();
  a.remove();
  setTimeout(() => URL.revokeObjectURL(url), 60000);
}

// ---- results ----
const visibles = new Set();
let courbes = [];

function montrerResultats() {
  const r = etat.resultat;
  const decodeur = new TextDecoder();
  courbes = courbesDeCsv(objetsCsv(decodeur.decode(r.courbe)));
  visibles.clear();
  for (const p of courbes) visibles.add(p.numero);
  const legende = $('legende');
  legende.querySelectorAll('div').forEach((d) => d.remove());
  courbes.forEach((p, k) => {
    const div = document.createElement('div');
    div.className = 'case';
    const id = `pop-${k}`;
    const c = document.createElement('input');
    c.type = 'checkbox';
    c.id = id;
    c.checked = true;
    c.addEventListener('change', () => {
      if (c.checked) visibles.add(p.numero); else visibles.delete(p.numero);
      dessinerCourbes();
    });
    const l = document.createElement('label');
    l.htmlFor = id;
    const trait = document.createElementNS('http://www.w3.org/2000/svg', 'svg');
    trait.setAttribute('width', '28');
    trait.setAttribute('height', '10');
    trait.setAttribute('aria-hidden', 'true');
    const ligne = document.createElementNS('http://www.w3.org/2000/svg', 'line');
    for (const [a, v] of Object.entries({ x1: 2, y1: 5, x2: 26, y2: 5, stroke: couleur(k), 'stroke-width': 3, 'stroke-dasharray': tirets(k) }))
      ligne.setAttribute(a, String(v));
    trait.appendChild(ligne);
    const nom = document.createElement('span');
    nom.textContent = p.nom;
    l.append(trait, nom);
    div.append(c, l);
    legende.appendChild(div);
  });
  remplirTableau($('table-resultats'), objetsCsv(decodeur.decode(r.table)));
  const [entete, ...lignes] = lireCsv(decodeur.decode(r.resume));
  remplirResume($('table-resume'), entete, lignes);
  etatGroupes();
  $('telecharger-conserves').hidden = !r.conserves;
  $('section-resultats').hidden = false;
  dessinerCourbes();
}

function dessinerCourbes() {
  const zone = $('graphique');
  const largeur = Math.max(300, Math.round(zone.clientWidth || 800));
  const hauteur = Math.round(Math.min(Math.max(largeur * 0.6, 260), 560));
  const svg = graphiqueCourbes(courbes, $('statistique').value, visibles, largeur, hauteur);
  svg.setAttribute('aria-label', `Rarefaction curves of ${courbes.length} populations`);
  zone.replaceChildren(svg);
}

function svgExporte() {
  const largeur = Math.min(Math.max(Number($('largeur').value) || 1200, 200), 8000);
  const hauteur = Math.min(Math.max(Number($('hauteur').value) || 800, 150), 8000);
  const svg = graphiqueCourbes(courbes, $('statistique').value, visibles, largeur, hauteur, true);
  return { texte: '<?xml version="1.0" encoding="UTF-8"?>\n' + new XMLSerializer().serializeToString(svg), largeur, hauteur };
}

function exporterPng() {
  const { texte, largeur, hauteur } = svgExporte();
  const image = new Image();
  const url = URL.createObjectURL(new Blob([texte], { type: 'image/svg+xml' }));
  image.onload = () => {
    const toile = document.createElement('canvas');
    toile.width = largeur;
    toile.height = hauteur;
    toile.getContext('2d').drawImage(image, 0, 0);
    URL.revokeObjectURL(url);
    toile.toBlob((b) => telecharger(b, `${base(etat.donnees.name)}-curves.png`, 'image/png'), 'image/png');
  };
  image.onerror = () => montrerErreur('The plot could not be drawn as PNG in this browser: download it as SVG.');
  image.src = url;
}

// ---- wiring ----
function choisirDonnees(fichier) {
  etat.donnees = fichier || null;
  examiner();
}

$('donnees').addEventListener('change', () => choisirDonnees($('donnees').files[0]));
$('populations').addEventListener('change', () => {
  etat.table = $('populations').files[0] || null;
  if (etat.donnees) examiner();
});
const depot = $('depot');
depot.addEventListener('dragover', (e) => { e.preventDefault(); depot.classList.add('survol'); });
depot.addEventListener('dragleave', () => depot.classList.remove('survol'));
depot.addEventListener('drop', (e) => {
  e.preventDefault();
  depot.classList.remove('survol');
  if (e.dataTransfer.files.length === 1) choisirDonnees(e.dataTransfer.files[0]);
});
$('taille').addEventListener('input', tailleModifiee);
$('taille').addEventListener('keydown', (e) => { if (e.key === 'Enter') lancer(); });
$('lancer').addEventListener('click', lancer);
$('annuler').addEventListener('click', annuler);
$('statistique').addEventListener('change', dessinerCourbes);
window.addEventListener('resize', () => { if (!$('section-resultats').hidden) dessinerCourbes(); });

const Telechargements = {
  'telecharger-table': () => [etat.resultat.table, `${base(etat.donnees.name)}-table.csv`, 'text/csv'],
  'telecharger-courbe': () => [etat.resultat.courbe, `${base(etat.donnees.name)}-curve.csv`, 'text/csv'],
  'telecharger-conserves': () => [etat.resultat.conserves, `${base(etat.donnees.name)}-kept.csv`, 'text/csv'],
  'telecharger-resume-csv': () => [etat.resultat.resume, `${base(etat.donnees.name)}-summary.csv`, 'text/csv'],
};
for (const [id, quoi] of Object.entries(Telechargements)) $(id).addEventListener('click', () => telecharger(...quoi()));
// Files computed when they are downloaded, each by the same command with that output alone: the
// per-locus values (60 MB at 10^5 loci x 50 populations, more than the report), the summary in
// Markdown or LaTeX (its format from the file's ending, as raremark-cli takes it), the pairwise
// comparisons (seconds per pair of populations at that size) and the groups' test and curve.
// [button]: [the engine's output, the file's ending, what the status line calls it, needs groups]
const SurDemande = {
  'telecharger-loci': ['loci', 'loci.csv', 'the per-locus values', false],
  'telecharger-resume-md': ['resume', 'summary.md', 'the summary', false],
  'telecharger-resume-tex': ['resume', 'summary.tex', 'the summary', false],
  'telecharger-paires': ['paires', 'pairs.csv', 'the pairwise comparisons', false],
  'telecharger-test-groupes': ['testGroupes', 'group-test.csv', 'the group test', true],
  'telecharger-courbe-groupes': ['courbeGroupes', 'group-curve.csv', 'the group curve', true],
};
const Types = { csv: 'text/csv', md: 'text/markdown', tex: 'application/x-tex' };

async function telechargerSurDemande(id) {
  const [sortie, fin, quoi, avecGroupes] = SurDemande[id];
  const r = etat.resultat;
  r.fichiers ??= {};
  if (!r.fichiers[id]) {
    effacerErreur();
    occupe(true);
    $('etat-fichier').textContent = `Computing ${quoi}…`;
    const reponse = await demander({ type: 'fichier', donnees: etat.donnees, table: etat.table,
      groupes: avecGroupes ? etat.groupes : null, taille: etat.examen.matrice ? r.n : 0, sortie, nom: fin });
    occupe(false);
    if (!reponse.ok) {
      if (reponse.annule) montrerErreur(`The computation of ${quoi} was cancelled.`);
      else montrerErreur(reponse.memoire ? messageMemoire(etat.donnees) : reponse.message);
      return;
    }
    // The run's results may have been replaced meanwhile.
    if (etat.resultat !== r) return;
    r.fichiers[id] = reponse[sortie];
  }
  telecharger(r.fichiers[id], `${base(etat.donnees.name)}-${fin}`, Types[fin.split('.').pop()]);
}

// While a file is computed, the other computations wait: the engine runs one at a time.
function occupe(oui) {
  etat.occupe = oui;
  $('calcul-fichier').hidden = !oui;
  if (!oui) $('etat-fichier').textContent = '';
  $('lancer').disabled = oui || tailleChoisie() === null;
  for (const id of [...Object.keys(SurDemande), 'telecharger-rapport']) $(id).disabled = oui;
  if (!oui) etatGroupes();
}

// The group outputs need a groups table.
function etatGroupes() {
  const sans = !etat.groupes;
  $('telecharger-test-groupes').disabled = sans;
  $('telecharger-courbe-groupes').disabled = sans;
  $('aide-boutons-groupes').textContent = sans
    ? 'The group test and the group curve need a groups table: choose one under Data.'
    : `Groups from ${etat.groupes.name}.`;
}

for (const id of Object.keys(SurDemande)) $(id).addEventListener('click', () => telechargerSurDemande(id));
// The report stays in the worker until it is downloaded.
$('telecharger-rapport').addEventListener('click', async () => {
  const r = etat.resultat;
  if (!r.rapport) {
    effacerErreur();
    occupe(true);
    $('etat-fichier').textContent = 'Preparing the report…';
    const reponse = await demander({ ...r.demande, type: 'rapport' });
    occupe(false);
    if (!reponse.ok) {
      montrerErreur(reponse.annule ? 'The report was not prepared: cancelled.' : reponse.memoire ? messageMemoire(etat.donnees) : reponse.message);
      return;
    }
    if (etat.resultat !== r) return;
    r.rapport = reponse.rapport;
  }
  telecharger(r.rapport, r.nomRapport, 'text/plain');
});
$('annuler-fichier').addEventListener('click', () => finirTravailleur({ ok: false, annule: true }));
$('groupes').addEventListener('change', () => {
  etat.groupes = $('groupes').files[0] || null;
  if (etat.resultat?.fichiers) {
    delete etat.resultat.fichiers['telecharger-test-groupes'];
    delete etat.resultat.fichiers['telecharger-courbe-groupes'];
  }
  etatGroupes();
});
etatGroupes();
$('telecharger-svg').addEventListener('click', () => telecharger(svgExporte().texte, `${base(etat.donnees.name)}-curves.svg`, 'image/svg+xml'));
$('telecharger-png').addEventListener('click', exporterPng);

// Where the browser can write to a file the user picks, the report is appended to it directly.
if (typeof window.showSaveFilePicker === 'function') {
  $('champ-rapport-disque').hidden = false;
  $('choisir-rapport').addEventListener('click', async () => {
    try {
      etat.poignee = await window.showSaveFilePicker({ suggestedName: 'report.txt' });
      $('rapport-disque').textContent = `Each run's report is appended to ${etat.poignee.name}.`;
    } catch (e) {
      // the user closed the picker
    }
  });
}
