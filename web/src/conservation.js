// Loci kept against the rarefaction size n of a matrix, the size chosen marked: the window's size
// dialog's plot.
import { el, texte, enMilliers } from './svg.js';

export function graphiqueConservation(table, loci, marque) {
  const largeur = 480, hauteur = 150, police = 12;
  const svg = el('svg', { viewBox: `0 0 ${largeur} ${hauteur}`, role: 'img', 'font-size': police,
    'aria-label': 'Loci kept at each rarefaction size' });
  let bas = Math.min(...table.map((l) => l[1]).filter((v) => v > 0), loci);
  if (bas === loci) bas = 0;
  if (bas <= (loci - bas) / 2) bas = 0;
  const gauche = 70, droite = 10, dessus = 8, dessous = 36;
  const zl = largeur - gauche - droite, zh = hauteur - dessus - dessous;
  const nMax = table.length ? table[table.length - 1][0] : 1;
  const x = (n) => gauche + (nMax > 1 ? (n - 1) / (nMax - 1) : 0.5) * zl;
  const y = (l) => dessus + zh - Math.max(l - bas, 0) / Math.max(loci - bas, 1) * zh;
  el('line', { x1: gauche, y1: dessus + zh, x2: gauche + zl, y2: dessus + zh, stroke: '#555' }, svg);
  el('line', { x1: gauche, y1: dessus, x2: gauche, y2: dessus + zh, stroke: '#555' }, svg);
  texte(enMilliers(loci), { x: gauche - 4, y: dessus + police, 'text-anchor': 'end', fill: '#222' }, svg);
  texte(enMilliers(bas), { x: gauche - 4, y: dessus + zh, 'text-anchor': 'end', fill: '#222' }, svg);
  texte('1', { x: gauche, y: dessus + zh + police + 2, 'text-anchor': 'middle', fill: '#222' }, svg);
  texte(enMilliers(nMax), { x: gauche + zl, y: dessus + zh + police + 2, 'text-anchor': 'end', fill: '#222' }, svg);
  texte('Rarefaction size n', { x: gauche + zl / 2, y: hauteur - 4, 'text-anchor': 'middle', fill: '#222' }, svg);
  texte('Loci kept', { x: 14, y: dessus + zh / 2, 'text-anchor': 'middle', fill: '#222',
    transform: `rotate(-90 14 ${dessus + zh / 2})` }, svg);
  if (table.length)
    el('polyline', { points: table.map(([n, l]) => `${x(n)},${y(l)}`).join(' '), fill: 'none', stroke: '#0072B2',
      'stroke-width': 2 }, svg);
  if (marque && marque >= 1 && marque <= table.length) {
    const [n, l] = table[marque - 1];
    el('line', { x1: x(n), y1: dessus, x2: x(n), y2: dessus + zh, stroke: '#707070', 'stroke-dasharray': '4 3' }, svg);
    el('circle', { cx: x(n), cy: y(l), r: 4, fill: '#D55E00' }, svg);
  }
  return svg;
}
