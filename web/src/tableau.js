// The --table CSV as a table sortable by any column: a button in each heading, aria-sort telling
// the order to screen readers. Names are set as text.
const Colonnes = [
  ['population_name', 'Population', false], ['sample_size', 'Sample size', true], ['n', 'n', true],
  ['pb', 'Pb', true], ['pb_sd', 'Pb SD', true], ['pb_se', 'Pb SE', true], ['pb_low', 'Pb 95 % low', true],
  ['pb_high', 'Pb 95 % high', true], ['plp5', 'PLP5', true], ['plp1', 'PLP1', true], ['private', 'Private', true],
];

export function remplirTableau(table, lignes) {
  let tri = { colonne: null, montant: true };
  const dessiner = () => {
    table.replaceChildren();
    const entete = table.createTHead().insertRow();
    for (const [cle, titre] of Colonnes) {
      const th = document.createElement('th');
      th.scope = 'col';
      if (tri.colonne === cle) th.setAttribute('aria-sort', tri.montant ? 'ascending' : 'descending');
      const bouton = document.createElement('button');
      bouton.type = 'button';
      bouton.className = 'tri';
      bouton.textContent = titre + (tri.colonne === cle ? (tri.montant ? ' ▲' : ' ▼') : '');
      bouton.addEventListener('click', () => {
        tri = { colonne: cle, montant: tri.colonne === cle ? !tri.montant : true };
        dessiner();
        table.querySelector(`th:nth-child(${Colonnes.findIndex((c) => c[0] === cle) + 1}) button`).focus();
      });
      th.appendChild(bouton);
      entete.appendChild(th);
    }
    const corps = table.createTBody();
    const triees = [...lignes];
    if (tri.colonne) {
      const numerique = Colonnes.find((c) => c[0] === tri.colonne)[2];
      const v = (l) => (numerique ? (l[tri.colonne] === '' ? -Infinity : Number(l[tri.colonne])) : l[tri.colonne]);
      triees.sort((a, b) => {
        const x = v(a), y = v(b);
        const c = numerique ? x - y : String(x).localeCompare(String(y));
        return tri.montant ? c : -c;
      });
    }
    for (const l of triees) {
      const tr = corps.insertRow();
      for (const [cle, , numerique] of Colonnes) {
        const td = tr.insertCell();
        // Figures to four decimals, as the report shows three; the CSV file holds every digit.
        const decimales = ['pb', 'pb_sd', 'pb_se', 'pb_low', 'pb_high', 'plp5', 'plp1', 'private'].includes(cle) && l[cle] !== '';
        td.textContent = decimales ? Number(l[cle]).toFixed(4) : l[cle];
        if (decimales) td.title = l[cle];
        if (numerique) td.className = 'nombre';
      }
    }
  };
  dessiner();
}
