// Browser mode admits only the page that traded the start token for the cookie.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { spawnSync } from 'node:child_process';
import { readFileSync } from 'node:fs';
import { newDataFolder, rawRequest, removeDataFolder, startServer, tradeToken } from './harness.mjs';

// A start on a port that is taken; resolves with its exit code and error output.
function startServerOnPort(folder, port) {
    const run = spawnSync(process.env.TAKTWERK_BINARY, ['--serve', '--port', port], {
        env: { ...process.env, XDG_DATA_HOME: folder }, encoding: 'utf8', timeout: 15000,
    });
    return { code: run.status, stderr: run.stderr };
}

test('requests without the session cookie, with a foreign Host or Origin are refused', async () => {
    const folder = newDataFolder();
    const server = await startServer(folder);
    try {
        const host = new URL(server.origin).host;
        const start = new URL(server.url);
        const traded = await rawRequest(server.origin, { path: start.pathname + start.search, headers: { Host: host } });
        assert.equal(traded.status, 303);
        assert.equal(traded.headers.location, '/');
        const setCookie = traded.headers['set-cookie'][0];
        assert.match(setCookie, /HttpOnly/);
        assert.match(setCookie, /SameSite=Strict/);
        const cookie = setCookie.split(';')[0];

        const action = JSON.stringify({ action: 'init' });
        const goodApi = { Host: host, Origin: server.origin, Cookie: cookie, 'Content-Type': 'application/json' };
        const allowed = await rawRequest(server.origin, { method: 'POST', path: '/api/action', headers: goodApi, body: action });
        assert.equal(allowed.status, 200);
        assert.equal(JSON.parse(allowed.body).ok, true);

        const refused = [
            ['no cookie', { method: 'POST', path: '/api/action', headers: { ...goodApi, Cookie: '' }, body: action }],
            ['wrong cookie', { method: 'POST', path: '/api/action', headers: { ...goodApi, Cookie: 'taktwerk_session=00' }, body: action }],
            ['foreign origin', { method: 'POST', path: '/api/action', headers: { ...goodApi, Origin: 'http://evil.example' }, body: action }],
            ['no origin', { method: 'POST', path: '/api/action', headers: { Host: host, Cookie: cookie }, body: action }],
            ['rebound host', { method: 'POST', path: '/api/action', headers: { ...goodApi, Host: `evil.example:${start.port}` }, body: action }],
            ['cross-site fetch', { method: 'POST', path: '/api/action', headers: { ...goodApi, 'Sec-Fetch-Site': 'cross-site' }, body: action }],
            ['cross-site fetch, other case', { method: 'POST', path: '/api/action', headers: { ...goodApi, 'Sec-Fetch-Site': 'Cross-Site' }, body: action }],
            ['page without cookie', { path: '/', headers: { Host: host } }],
            ['asset without cookie', { path: '/app.js', headers: { Host: host } }],
            ['wrong token', { path: '/?token=' + '0'.repeat(64), headers: { Host: host } }],
            ['poll without cookie', { method: 'POST', path: '/api/poll', headers: { Host: host, Origin: server.origin }, body: '{}' }],
        ];
        for (const [name, options] of refused) {
            const response = await rawRequest(server.origin, options);
            assert.equal(response.status, 403, name);
            assert.equal(response.body, '', `${name}: a refusal reveals nothing`);
        }

        const page = await rawRequest(server.origin, { path: '/', headers: { Host: host, Cookie: cookie } });
        assert.equal(page.status, 200);
        assert.match(page.body, /<title>Taktwerk<\/title>/);
        assert.equal(page.headers['x-frame-options'], 'DENY');
        const again = await rawRequest(server.origin, { path: start.pathname + start.search, headers: { Host: host } });
        assert.equal(again.status, 303, 'the start address stays valid for the whole run');

        for (const [name, body] of [['byte order mark', '\uFEFF' + action],
            ['repeated member', '{"action":"init","action":"init"}']]) {
            const response = await rawRequest(server.origin, { method: 'POST', path: '/api/action', headers: goodApi, body });
            assert.equal(response.status, 400, name);
            assert.equal(JSON.parse(response.body).error, 'Die Anfrage konnte nicht gelesen werden.', name);
        }
        const missing = await rawRequest(server.origin, { path: '/no-such-file.txt', headers: { Host: host, Cookie: cookie } });
        assert.equal(missing.status, 404);

        const exit = await server.stop();
        assert.equal(exit.code, 0, 'SIGTERM ends the server cleanly');
    } finally {
        await server.stop();
        removeDataFolder(folder);
    }
});

test('a second instance on the same data folder runs beside the first, never on its port', async () => {
    const folder = newDataFolder();
    const first = await startServer(folder);
    const second = await startServer(folder);
    try {
        assert.notEqual(first.origin, second.origin);
        const port = new URL(first.origin).port;
        const clash = await startServerOnPort(folder, port);
        assert.notEqual(clash.code, 0);
        assert.match(clash.stderr, /^error while running taktwerk: Port \d+ auf 127\.0\.0\.1 ist nicht verfügbar/);
        assert.equal((await first.stop()).code, 0);
        assert.equal((await second.stop()).code, 0);
        assert.equal(second.stderr(), '');
    } finally {
        await first.stop();
        await second.stop();
        removeDataFolder(folder);
    }
});

test('a stop right after the start line ends the program', async () => {
    // The signal may arrive before the server's loop runs; it must not be lost.
    const folder = newDataFolder();
    try {
        for (let round = 0; round < 20; round += 1) {
            const server = await startServer(folder);
            let timer;
            const ended = await Promise.race([
                server.stop(),
                new Promise((resolve) => { timer = setTimeout(() => resolve('still running'), 10000); }),
            ]);
            clearTimeout(timer);
            if (ended === 'still running') process.kill(server.pid, 'SIGKILL');
            assert.deepEqual(ended, { code: 0, signal: null }, `round ${round + 1}`);
        }
    } finally {
        removeDataFolder(folder);
    }
});

test('answers leave uncompressed and whole, whatever encodings the browser accepts', async () => {
    const folder = newDataFolder();
    const server = await startServer(folder);
    try {
        const host = new URL(server.origin).host;
        const cookie = await tradeToken(server);
        const page = { Host: host, Cookie: cookie, 'Accept-Encoding': 'gzip, deflate, br' };
        const api = { ...page, Origin: server.origin, 'Content-Type': 'application/json' };
        const requests = [
            ['style sheet', { path: '/styles.css', headers: page }],
            ['script', { path: '/app.js', headers: page }],
            ['page', { path: '/', headers: page }],
            ['action', { method: 'POST', path: '/api/action', headers: api, body: JSON.stringify({ action: 'init' }) }],
        ];
        for (const [name, options] of requests) {
            const response = await rawRequest(server.origin, options);
            assert.equal(response.status, 200, name);
            assert.equal(response.headers['content-encoding'], undefined, name);
            assert.equal(Number(response.headers['content-length']), Buffer.byteLength(response.body), name);
        }
        const sheet = await rawRequest(server.origin, requests[0][1]);
        assert.equal(sheet.body, readFileSync(new URL('../../src/web/styles.css', import.meta.url), 'utf8'));
        const action = await rawRequest(server.origin, requests[3][1]);
        assert.equal(JSON.parse(action.body).ok, true);
    } finally {
        await server.stop();
        removeDataFolder(folder);
    }
});
