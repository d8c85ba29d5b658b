// The rarefaction curves of the engine's --curve CSV as an SVG plot: one statistic against the
// size g, a line per population (Pb with a band of ± one standard error), the populations hidden
// by the user left out.
import { el, texte, graduations, enMilliers } from './svg.js';

// Colours told apart by most colour-blind readers (Okabe & Ito), then their lighter and darker forms
// with dashes, so that many populations stay distinct.
const Couleurs = ['#0072B2', '#D55E00', '#009E73', '#CC79A7', '#B07A00', '#4D8FC7', '#000000', '#8C564B'];
const Tirets = ['', '6 3', '2 3', '8 3 2 3'];
export const couleur = (k) => Couleurs[k % Couleurs.length];
export const tirets = (k) => Tirets[Math.floor(k / Couleurs.length) % Tirets.length];

export const Statistiques = {
  pb: { titre: 'Pb: expected number of band classes', bande: 'pb_se' },
  plp5: { titre: 'PLP5: fraction of loci above 1.05' },
  plp1: { titre: 'PLP1: fraction of loci above 1.01' },
  private: { titre: 'Private bands (expected number)' },
};

// populations: [{numero, nom, points: [{g, pb, pb_se, plp5, plp1, private}]}]
// legende: the names drawn right of the plot (an exported image carries them; the page has its own).
export function graphiqueCourbes(populations, statistique, visibles, largeur, hauteur, legende = false) {
  const police = Math.max(11, Math.round(Math.min(largeur, hauteur) / 45));
  const svg = el('svg', { xmlns: 'http://www.w3.org/2000/svg', width: largeur, height: hauteur,
    viewBox: `0 0 ${largeur} ${hauteur}`, 'font-family': 'DejaVu Sans, Arial, sans-serif', 'font-size': police,
    role: 'img' });
  el('rect', { x: 0, y: 0, width: largeur, height: hauteur, fill: '#ffffff' }, svg);
  const def = Statistiques[statistique];
  texte(largeur < police * 40 ? def.titre : `Rarefaction curves: ${def.titre}`, { x: largeur / 2, y: police * 1.5, 'text-anchor': 'middle', 'font-weight': 'bold' }, svg);

  const montrees = populations.filter((p) => visibles.has(p.numero));
  const valeurs = [];
  let gMax = 1;
  for (const p of montrees)
    for (const pt of p.points) {
      const v = pt[statistique];
      if (!Number.isFinite(v)) continue;
      gMax = Math.max(gMax, pt.g);
      const se = def.bande && Number.isFinite(pt[def.bande]) ? pt[def.bande] : 0;
      valeurs.push(v - se, v + se);
    }
  let bas = valeurs.length ? Math.min(...valeurs) : 0, haut = valeurs.length ? Math.max(...valeurs) : 1;
  if (statistique === 'plp5' || statistique === 'plp1') { bas = Math.min(bas, 0); haut = Math.max(haut, 1); }
  if (statistique === 'pb') { bas = Math.min(bas, 1); }
  if (statistique === 'private') bas = Math.min(bas, 0);
  if (haut - bas < 1e-9) haut = bas + 1;

  // Room for the longest name shown, at most a third of the width (longer names are cut there).
  const nomsMontres = montrees.map((p) => p.nom);
  const largeurLegende = legende && nomsMontres.length
    ? Math.min(largeur / 3, police * (3.2 + 0.62 * Math.max(...nomsMontres.map((n) => n.length)))) : 0;
  const gauche = police * 5, droite = police * 1.5 + largeurLegende, dessus = police * 3, dessous = police * 4;
  const zl = largeur - gauche - droite, zh = hauteur - dessus - dessous;
  const x = (g) => gauche + (gMax > 1 ? (g - 1) / (gMax - 1) : 0.5) * zl;
  const y = (v) => dessus + (1 - (v - bas) / (haut - bas)) * zh;

  const axes = el('g', { stroke: '#555555', 'stroke-width': 1 }, svg);
  el('line', { x1: gauche, y1: dessus + zh, x2: gauche + zl, y2: dessus + zh }, axes);
  el('line', { x1: gauche, y1: dessus, x2: gauche, y2: dessus + zh }, axes);
  for (const v of graduations(bas, haut, 6)) {
    el('line', { x1: gauche, y1: y(v), x2: gauche + zl, y2: y(v), stroke: '#e4e4e4' }, svg);
    texte(String(v), { x: gauche - police * 0.4, y: y(v) + police * 0.35, 'text-anchor': 'end', fill: '#222222' }, svg);
  }
  for (const g of graduations(1, gMax, 8).filter((g) => Number.isInteger(g) && g >= 1)) {
    el('line', { x1: x(g), y1: dessus + zh, x2: x(g), y2: dessus + zh + police * 0.3, stroke: '#555555' }, svg);
    texte(enMilliers(g), { x: x(g), y: dessus + zh + police * 1.3, 'text-anchor': 'middle', fill: '#222222' }, svg);
  }
  texte('Sample size g', { x: gauche + zl / 2, y: hauteur - police * 1.2, 'text-anchor': 'middle', fill: '#222222' }, svg);
  texte(def.titre.split(':')[0], { x: police * 1.2, y: dessus + zh / 2, 'text-anchor': 'middle', fill: '#222222',
    transform: `rotate(-90 ${police * 1.2} ${dessus + zh / 2})` }, svg);

  populations.forEach((p, k) => {
    if (!visibles.has(p.numero)) return;
    const pts = p.points.filter((pt) => Number.isFinite(pt[statistique]));
    if (!pts.length) return;
    const groupe = el('g', {}, svg);
    el('title', {}, groupe).textContent = p.nom;
    if (def.bande) {
      const haute = pts.map((pt) => `${x(pt.g)},${y(pt[statistique] + (pt[def.bande] || 0))}`);
      const basse = pts.map((pt) => `${x(pt.g)},${y(pt[statistique] - (pt[def.bande] || 0))}`).reverse();
      el('polygon', { points: haute.concat(basse).join(' '), fill: couleur(k), 'fill-opacity': 0.15, stroke: 'none' }, groupe);
    }
    el('polyline', { points: pts.map((pt) => `${x(pt.g)},${y(pt[statistique])}`).join(' '), fill: 'none',
      stroke: couleur(k), 'stroke-width': Math.max(1.5, police / 7), 'stroke-dasharray': tirets(k) }, groupe);
    // Each curve named at its end, as the legend can be left out of an export.
    const fin = pts[pts.length - 1];
    el('circle', { cx: x(fin.g), cy: y(fin[statistique]), r: police / 4, fill: couleur(k) }, groupe);
  });
  if (!legende) return svg;
  // The legend right of the plot, one line per population shown, as many as the height holds.
  let ly = dessus + police * 0.5;
  const lx = gauche + zl + police * 1.5;
  const groupe = el('g', {}, svg);
  const place = Math.floor((largeurLegende - police * 3.2) / (police * 0.62));
  populations.forEach((p, k) => {
    if (!visibles.has(p.numero) || ly > dessus + zh) return;
    el('line', { x1: lx, y1: ly, x2: lx + police * 2, y2: ly, stroke: couleur(k), 'stroke-width': 2,
      'stroke-dasharray': tirets(k) }, groupe);
    const nom = p.nom.length > place ? p.nom.slice(0, Math.max(place - 1, 1)) + '…' : p.nom;
    texte(nom, { x: lx + police * 2.6, y: ly + police * 0.35, fill: '#222222' }, groupe);
    ly += police * 1.3;
  });
  return svg;
}

// The curves CSV's rows grouped by population, numbers read (an empty cell: NaN).
export function courbesDeCsv(lignes) {
  const parPop = new Map();
  for (const l of lignes) {
    if (!parPop.has(l.population)) parPop.set(l.population, { numero: l.population, nom: l.population_name, points: [] });
    const n = (s) => (s === '' ? NaN : Number(s));
    parPop.get(l.population).points.push({ g: n(l.g), pb: n(l.pb), pb_se: n(l.pb_se), plp5: n(l.plp5), plp1: n(l.plp1), private: n(l.private) });
  }
  return [...parPop.values()];
}
