// Serves a built site on this machine as a web host would: FILE.gz beside FILE
// goes out with Content-Encoding: gzip to browsers that take it, .wasm as
// application/wasm (so it compiles while it downloads).
//   node tools/web/serve.mjs [SITE_DIR] [PORT]     defaults: build-web/site 8080
// Also a module: serve(dir, port, { extra }) returns the listening server;
// `extra` maps URL prefixes to folders served beside the site (tests use it).
import http from 'node:http';
import fs from 'node:fs';
import path from 'node:path';
import { fileURLToPath } from 'node:url';

const types = { '.html': 'text/html; charset=utf-8', '.js': 'text/javascript', '.wasm': 'application/wasm',
  '.json': 'application/json', '.data': 'application/octet-stream', '.txt': 'text/plain; charset=utf-8', '.png': 'image/png' };

export function serve(dir, port, { extra = {}, host = '127.0.0.1' } = {}) {
  const roots = { '/': path.resolve(dir), ...Object.fromEntries(Object.entries(extra).map(([p, d]) => [p, path.resolve(d)])) };
  const server = http.createServer((request, response) => {
    const url = new URL(request.url, 'http://localhost');
    let name = decodeURIComponent(url.pathname);
    if (name.endsWith('/')) name += 'index.html';
    const prefix = Object.keys(roots).filter((p) => name.startsWith(p)).sort((a, b) => b.length - a.length)[0];
    const root = roots[prefix];
    const file = path.join(root, name.slice(prefix.length));
    // Only files inside the served folders: no way out through "..".
    if (file !== root && !file.startsWith(root + path.sep)) return send(response, 403);
    const gzip = /\bgzip\b/.test(request.headers['accept-encoding'] || '') && isFile(file + '.gz');
    if (!isFile(file) && !gzip) return send(response, 404);
    const headers = { 'Content-Type': types[path.extname(file)] || 'application/octet-stream', 'Cache-Control': 'no-cache' };
    if (gzip) headers['Content-Encoding'] = 'gzip';
    const body = gzip ? file + '.gz' : file;
    headers['Content-Length'] = fs.statSync(body).size;
    response.writeHead(200, headers);
    if (request.method === 'HEAD') return response.end();
    fs.createReadStream(body).pipe(response);
  });
  return new Promise((resolve) => server.listen(port, host, () => resolve(server)));
}

function isFile(file) {
  try { return fs.statSync(file).isFile(); } catch { return false; }
}
function send(response, status) {
  response.writeHead(status, { 'Content-Type': 'text/plain' });
  response.end(http.STATUS_CODES[status] + '\n');
}

if (process.argv[1] === fileURLToPath(import.meta.url)) {
  const here = path.dirname(fileURLToPath(import.meta.url));
  const dir = process.argv[2] || path.join(here, '../../build-web/site');
  const port = Number(process.argv[3] || 8080);
  const server = await serve(dir, port);
  console.log(`serving ${path.resolve(dir)} at http://127.0.0.1:${server.address().port}/`);
}
