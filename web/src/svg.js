// SVG elements built through the DOM: every text a data file gave (population names) is set as
// text, never parsed as markup.
export const NS = 'http://www.w3.org/2000/svg';

export function el(nom, attributs = {}, parent = null) {
  const e = document.createElementNS(NS, nom);
  for (const [a, v] of Object.entries(attributs)) e.setAttribute(a, String(v));
  if (parent) parent.appendChild(e);
  return e;
}

export function texte(contenu, attributs, parent) {
  const e = el('text', attributs, parent);
  e.textContent = contenu;
  return e;
}

// About n round steps covering [bas, haut].
export function graduations(bas, haut, n = 5) {
  if (!(haut > bas)) return [bas];
  const brut = (haut - bas) / n;
  const p = 10 ** Math.floor(Math.log10(brut));
  const pas = [1, 2, 2.5, 5, 10].map((m) => m * p).find((s) => s >= brut) || brut;
  const r = [];
  for (let v = Math.ceil(bas / pas - 1e-9) * pas; v <= haut + pas * 1e-9; v += pas) r.push(Number(v.toPrecision(12)));
  return r;
}

export const enMilliers = (n) => Number(n).toLocaleString('en-GB');
