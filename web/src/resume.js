// The summary table (the engine's --summary CSV) shown as an HTML table: one row per population,
// then the row All. Every cell is set as text: a population's name from the data is never markup.
// Figures with more than three decimals are shown to three, as the Markdown summary writes them
// by default; the cell's title and the CSV file hold every digit.
const Titres = {
  population_name: 'Population', individuals: 'Individuals', loci: 'Loci', bands: 'Bands',
  private_bands: 'Private bands', plp: 'PLP', shannon: 'Shannon', shannon_se: 'Shannon SE',
  hj_bayes: 'Hj (Bayes)', hj_bayes_se: 'Hj (Bayes) SE', hj_lm: 'Hj (L&M)', hj_lm_se: 'Hj (L&M) SE',
  hj_lm_loci: 'Hj (L&M) loci', n: 'n', loci_n: 'Loci at n', bands_n: 'Bands at n', pb: 'Pb', pb_se: 'Pb SE',
  plp5: 'PLP5', plp1: 'PLP1', private: 'Private at n',
};

export function remplirResume(table, entete, lignes) {
  table.replaceChildren();
  const colonnes = entete.map((cle, k) => [cle, k]).filter(([cle]) => cle !== 'population');
  const tr = table.createTHead().insertRow();
  for (const [cle] of colonnes) {
    const th = document.createElement('th');
    th.scope = 'col';
    th.textContent = Titres[cle] ?? cle;
    tr.appendChild(th);
  }
  const corps = table.createTBody();
  for (const l of lignes) {
    const ligne = corps.insertRow();
    for (const [cle, k] of colonnes) {
      const texte = l[k] ?? '';
      const td = document.createElement(cle === 'population_name' ? 'th' : 'td');
      if (cle === 'population_name') td.scope = 'row';
      const nombre = cle !== 'population_name' && texte !== '' && Number.isFinite(Number(texte));
      // Whole numbers (counts) as written; every real to three decimals, so that a column lines
      // up (0.650 beside 0.608), its full value on hover.
      const reel = nombre && /[.eE]/.test(texte);
      td.textContent = reel ? Number(texte).toFixed(3) : texte;
      if (reel) td.title = texte;
      if (cle !== 'population_name') td.className = 'nombre';
      ligne.appendChild(td);
    }
  }
}
