// The engine's CSV text (RFC 4180: quoted fields, doubled quotes, LF line ends) as rows of cells.
export function lireCsv(texte) {
  const lignes = [];
  let ligne = [], cellule = '', entreGuillemets = false;
  for (let k = 0; k < texte.length; ++k) {
    const c = texte[k];
    if (entreGuillemets) {
      if (c === '"' && texte[k + 1] === '"') { cellule += '"'; ++k; }
      else if (c === '"') entreGuillemets = false;
      else cellule += c;
    } else if (c === '"') entreGuillemets = true;
    else if (c === ',') { ligne.push(cellule); cellule = ''; }
    else if (c === '\n') { ligne.push(cellule); lignes.push(ligne); ligne = []; cellule = ''; }
    else if (c !== '\r') cellule += c;
  }
  if (cellule !== '' || ligne.length) { ligne.push(cellule); lignes.push(ligne); }
  return lignes;
}

// Rows as objects keyed by the header's names.
export function objetsCsv(texte) {
  const [entete, ...lignes] = lireCsv(texte);
  return lignes.map((l) => Object.fromEntries(entete.map((nom, k) => [nom, l[k] ?? ''])));
}
