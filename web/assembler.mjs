// Puts the page together in SITE from the engine built in CMAKE-DIR: index.html (its security
// policy filled in), style.css, raremark.js (the page's modules bundled into one classic script:
// a page opened from disk cannot load modules) and moteur.js (the worker's whole text, the
// engine's .wasm embedded, as a string the page makes into a Blob worker: a page opened from disk
// cannot start a worker from a file). Nothing in the page refers to another host.
// usage: node assembler.mjs CMAKE-DIR SITE
import { build } from 'esbuild';
import fs from 'node:fs';
import path from 'node:path';
import { fileURLToPath } from 'node:url';

const ici = path.dirname(fileURLToPath(import.meta.url));
const [cmake, site] = process.argv.slice(2);
fs.mkdirSync(site, { recursive: true });

// Only the page's own files; the worker is a blob: URL, the plot's PNG is drawn from a blob: image;
// WebAssembly needs 'wasm-unsafe-eval' (no other eval); no request may go anywhere (connect-src
// falls back to 'none'). Opened from disk, the page's origin is opaque and Chromium matches 'self'
// with file: URLs, so the same policy holds there (web/tests/page.mjs runs the page both ways).
const Politique = "default-src 'none'; script-src 'self' 'wasm-unsafe-eval'; style-src 'self'; " +
  "img-src 'self' blob:; worker-src blob:; base-uri 'none'; form-action 'none'";

const page = fs.readFileSync(path.join(ici, 'index.html'), 'utf8').replace('CSP_PAGE', Politique);
fs.writeFileSync(path.join(site, 'index.html'), page);
fs.copyFileSync(path.join(ici, 'style.css'), path.join(site, 'style.css'));
fs.copyFileSync(path.join(ici, '../ui/raremark.svg'), path.join(site, 'raremark.svg'));

const travailleur = fs.readFileSync(path.join(cmake, 'moteur.js'), 'utf8') + '\n' +
  `const BINAIRE_MOTEUR = "${fs.readFileSync(path.join(cmake, 'moteur.wasm')).toString('base64')}";\n` +
  fs.readFileSync(path.join(ici, 'src/travailleur.js'), 'utf8');
fs.writeFileSync(path.join(site, 'moteur.js'),
  '// The engine and its worker, made into a Blob worker by raremark.js.\n' +
  `globalThis.RAREMARK_TRAVAILLEUR = ${JSON.stringify(travailleur)};\n`);

await build({
  entryPoints: [path.join(ici, 'src/main.js')], bundle: true, format: 'iife', target: 'es2020', minify: false,
  outfile: path.join(site, 'raremark.js'), logLevel: 'warning', legalComments: 'none',
});
