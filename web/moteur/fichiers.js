// Appended to the engine's module (--post-js): the memory of the in-memory file system's files.
//
// A file grows by doubling. Emscripten's own growth above 1 MB is by an eighth, each time allocating
// and copying the whole file: at 10^5 loci x 50 populations (a 36 MB report and a 60 MB --loci file)
// the run took 4.2 s of processor time with it against 2.85 s with doubling.
//
// The memory of a deleted file, or of a file's storage outgrown, is kept and given again to the
// next file that grows: new memory costs the system's first touch of each of its pages, which a
// run writing a 36 MB report paid again every run (bench/RESULTS.md, "The web page"). At most
// ReserveMax bytes are kept.
var ReserveMax = 512 * 1024 * 1024;
var reserve = [];
var octetsEnReserve = 0;

function rendreMemoire(contenu) {
  if (!contenu || !contenu.buffer || contenu.byteLength < 65536 || contenu.byteLength !== contenu.buffer.byteLength) return;
  if (octetsEnReserve + contenu.byteLength > ReserveMax) return;
  reserve.push(contenu);
  octetsEnReserve += contenu.byteLength;
}

// The smallest buffer kept that holds n bytes, else new memory.
function prendreMemoire(n) {
  var k = -1;
  for (var i = 0; i < reserve.length; ++i)
    if (reserve[i].byteLength >= n && (k < 0 || reserve[i].byteLength < reserve[k].byteLength)) k = i;
  if (k < 0) return new Uint8Array(n);
  var contenu = reserve[k];
  reserve.splice(k, 1);
  octetsEnReserve -= contenu.byteLength;
  // Zeros, as new memory holds: a write past a file's end leaves zeros before it.
  return contenu.fill(0);
}

MEMFS.expandFileStorage = function (node, capacite) {
  var avant = node.contents ? node.contents.length : 0;
  if (avant >= capacite) return;
  capacite = Math.max(capacite, avant * 2, 256);
  var ancien = node.contents;
  node.contents = prendreMemoire(capacite);
  if (node.usedBytes > 0) node.contents.set(ancien.subarray(0, node.usedBytes), 0);
  rendreMemoire(ancien);
};

(function () {
  var unlink = MEMFS.node_ops.unlink;
  MEMFS.node_ops.unlink = function (parent, name) {
    var node = parent.contents[name];
    var contenu = node && node.contents;
    unlink(parent, name);
    if (ArrayBuffer.isView(contenu)) rendreMemoire(contenu);
  };
  // The root folder's operations were taken when the file system started.
  if (MEMFS.ops_table) MEMFS.ops_table.dir.node.unlink = MEMFS.node_ops.unlink;
})();
