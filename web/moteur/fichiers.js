// Appended to the engine's module (--post-js): a file of the in-memory file system grows by
// doubling. Emscripten's own growth above 1 MB is by an eighth, each time allocating and copying
// the whole file: at 10^5 loci x 50 populations (a 36 MB report and a 60 MB --loci file) the run
// took 4.2 s of processor time with it against 2.85 s with doubling (bench/RESULTS.md, "The web page").
MEMFS.expandFileStorage = function (node, capacite) {
  var avant = node.contents ? node.contents.length : 0;
  if (avant >= capacite) return;
  capacite = Math.max(capacite, avant * 2, 256);
  var ancien = node.contents;
  node.contents = new Uint8Array(capacite);
  if (node.usedBytes > 0) node.contents.set(ancien.subarray(0, node.usedBytes), 0);
};
