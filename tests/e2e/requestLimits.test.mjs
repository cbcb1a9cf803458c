// Browser mode against a hostile local program: every request is bounded before it
// costs anything, waiting connections hold no worker, and locking leaves nothing of
// the unlocked session behind. One server for the whole file; the tests run in order.
import { after, before, test } from 'node:test';
import assert from 'node:assert/strict';
import { connect } from 'node:net';
import { readFileSync, truncateSync, writeFileSync } from 'node:fs';
import { join } from 'node:path';
import {
    PASSWORD, enterApp, launchBrowser, newDataFolder, openApp, rawRequest, removeDataFolder, startServer, tradeToken,
} from './harness.mjs';
import { readEntry } from './storeFixtures.mjs';

let folder;
let server;
let cookie;
let host;

before(async () => {
    folder = newDataFolder();
    server = await startServer(folder);
    host = new URL(server.origin).host;
    cookie = await tradeToken(server);
});

after(async () => {
    await server.stop();
    removeDataFolder(folder);
});

const apiHeaders = () => ({ Host: host, Origin: server.origin, Cookie: cookie, 'Content-Type': 'application/json' });

async function post(path, body, agent) {
    const response = await rawRequest(server.origin,
        { method: 'POST', path, headers: apiHeaders(), body: typeof body === 'string' ? body : JSON.stringify(body), agent });
    return { ...response, json: response.body ? JSON.parse(response.body) : null };
}
const action = (body, agent) => post('/api/action', body, agent);

// Polls until an answer satisfies `matches`; resolves with every answer seen.
async function pollUntil(since, matches) {
    const seen = [];
    for (let round = 0; round < 10; round += 1) {
        const reply = (await post('/api/poll', { since })).json;
        seen.push(...reply.answers);
        since = reply.sequence;
        if (reply.answers.some(matches)) return seen;
    }
    throw new Error('the awaited background answer did not come');
}
const entersApplication = (answer) => answer.attributes?.appFrame?.hidden === null;
const showsAuthMessage = (answer) => Boolean(answer.regions?.authStatus);

function peakMemoryMiB() {
    const status = readFileSync(`/proc/${server.pid}/status`, 'utf8');
    return Number(status.match(/VmHWM:\s+(\d+) kB/)[1]) / 1024;
}

function median(values) {
    const sorted = [...values].sort((a, b) => a - b);
    return sorted[Math.floor(sorted.length / 2)];
}

// Sends a request head and then `chunks` (strings or Buffers made on demand) as fast
// as the server takes them, until it answers or ends the connection. Resolves with
// the status it answered (null if none) and the bytes that went out.
function flood(head, nextChunk) {
    return new Promise((resolve) => {
        const socket = connect(new URL(server.origin).port, '127.0.0.1');
        let sent = 0;
        let answer = '';
        let done = false;
        const finish = () => {
            if (done) return;
            done = true;
            socket.destroy();
            const match = answer.match(/^HTTP\/1\.1 (\d{3})/);
            resolve({ status: match ? Number(match[1]) : null, sent });
        };
        const pump = () => {
            while (!done) {
                const chunk = nextChunk(sent);
                if (chunk === null) return;
                sent += chunk.length;
                if (!socket.write(chunk)) return;
            }
        };
        socket.on('connect', () => { socket.write(head); pump(); });
        socket.on('drain', pump);
        socket.on('data', (data) => { answer += data; if (answer.includes('\r\n\r\n')) finish(); });
        socket.on('error', finish);
        socket.on('close', finish);
    });
}

test('while locked only the overlay answers, and nothing is written', async () => {
    const refused = await action({ action: 'acknowledgeSystemNotice', args: { noticeId: 'private-app-v1' } });
    assert.equal(refused.status, 400);
    assert.equal(refused.json.error, 'Unbekannte Aktion: acknowledgeSystemNotice.');
    for (const name of ['switchView', 'selectMonth', 'monthCompactMode']) {
        assert.equal((await action({ action: name, args: { view: 'month' }, value: 'maerz', checked: true })).status, 400, name);
    }
    assert.equal(readEntry(folder, 'taktwerk-system-notices-v1'), null, 'no confirmation stored');
    assert.equal((await action({ action: 'init' })).status, 200);
});

test('after Sperren a poll returns nothing of the unlocked session, and a lock overrules a running unlock', async () => {
    const start = await action({ action: 'init' });
    await action({ action: 'authSubmit', fields: { password: PASSWORD, passwordConfirm: PASSWORD } });
    await pollUntil(start.json.sequence, entersApplication);
    const before = (await post('/api/poll', { since: 0 })).json;
    assert.ok(JSON.stringify(before.answers).includes('monthSelect'), 'the application was sent');

    const locked = await action({ action: 'lockApp' });
    assert.equal(locked.status, 200);
    // The right password, overruled at once by Sperren; then a wrong one, whose
    // message comes only after the first flow has ended.
    await action({ action: 'authSubmit', fields: { password: PASSWORD } });
    await action({ action: 'lockApp' });
    await action({ action: 'authSubmit', fields: { password: 'falsches-pferd' } });
    const after = await pollUntil(0, showsAuthMessage);
    assert.equal(after.find(showsAuthMessage).regions.authStatus, 'Passwort ist falsch');
    assert.ok(!after.some(entersApplication), 'the overruled unlock never entered');
    const text = JSON.stringify(after);
    for (const secret of ['Private Anwendung', 'warningsPage', 'monthSelect']) {
        assert.ok(!text.includes(secret), `nothing of the unlocked session: ${secret}`);
    }
    assert.ok(after.every((answer) => answer.sequence > locked.json.sequence));
});

test('deeply nested JSON is refused with 400 and the process keeps running', async () => {
    const deep = '['.repeat(48000) + ']'.repeat(48000);
    for (const member of ['value', 'args', 'fields', 'file']) {
        const refused = await action(`{"action":"backToPasswordAuth","${member}":${deep}}`);
        assert.equal(refused.status, 400, member);
        assert.equal(refused.json.error, 'Die Anfrage konnte nicht gelesen werden.', member);
    }
    const poll = await post('/api/poll', `{"since":${'['.repeat(2000)}${']'.repeat(2000)}}`);
    assert.equal(poll.status, 200, 'a poll reads a broken "since" as 0');
    assert.equal((await action({ action: 'backToPasswordAuth' })).status, 200, 'still running');
});

test('requests in a burst from the page wait no longer than on fresh connections', async () => {
    const fresh = [];
    for (let round = 0; round < 30; round += 1) {
        const begin = process.hrtime.bigint();
        assert.equal((await action({ action: 'backToPasswordAuth' }, false)).status, 200);
        fresh.push(Number(process.hrtime.bigint() - begin) / 1e6);
    }
    const browser = await launchBrowser();
    try {
        const { page } = await openApp(browser, server);
        // One after the other, as fast typing sends them: the browser keeps its connection.
        const burst = await page.evaluate(async () => {
            const times = [];
            for (let round = 0; round < 30; round += 1) {
                const begin = performance.now();
                const response = await fetch('api/action', {
                    method: 'POST',
                    headers: { 'Content-Type': 'application/json' },
                    body: JSON.stringify({ action: 'backToPasswordAuth' }),
                });
                await response.json();
                times.push(performance.now() - begin);
            }
            return times;
        });
        // Delayed acknowledgements used to hold most answers on a kept-alive connection
        // for 40 ms and more: some thirty times a fresh connection's whole round trip.
        // The browser's own share of a request is a few such round trips.
        assert.ok(median(burst) < median(fresh) * 15, `burst ${median(burst)} ms, fresh ${median(fresh)} ms`);
    } finally {
        await browser.close();
    }
});

test('a chosen file goes up as bytes, one beyond the limit only by its name and size', async () => {
    const browser = await launchBrowser();
    try {
        const { page } = await openApp(browser, server);
        await enterApp(page);
        const sent = [];
        page.on('request', (outgoing) => {
            if (outgoing.url().includes('/api/')) sent.push(outgoing);
        });
        const limit = Number(await page.$eval('#appFrame', (frame) => frame.dataset.maxFileBytes));
        assert.equal(limit, 50 * 1024 * 1024);

        const bytes = Buffer.from('{"schoolYearStart": 2026, "name": "März"}\n', 'utf8');
        await page.setInputFiles('#importJson', { name: 'sicherung ä.json', mimeType: 'application/json', buffer: bytes });
        // The core imports the plain record, which it does only when the body held exactly
        // the announced number of bytes.
        await page.waitForFunction(() => document.getElementById('saveState').textContent === 'Backup importiert');
        const upload = sent.find((outgoing) => outgoing.url().endsWith('/api/file'));
        assert.ok(upload, 'sent to api/file');
        assert.deepEqual(JSON.parse(decodeURIComponent(upload.headers()['x-taktwerk-request'])),
            { action: 'importJson', args: {}, file: { name: 'sicherung ä.json', size: bytes.length } });

        sent.length = 0;
        await page.$eval('#saveState', (status) => { status.textContent = ''; });
        const answered = page.waitForResponse((response) => response.url().endsWith('/api/action'));
        answered.catch(() => {});
        const big = join(folder, 'riesig.json');
        writeFileSync(big, '');
        truncateSync(big, limit + 1);
        await page.setInputFiles('#importJson', big);
        await answered;
        assert.equal(sent.length, 1);
        assert.equal(JSON.parse(sent[0].postData()).file.size, limit + 1);
        assert.equal(JSON.parse(sent[0].postData()).file.text, undefined, 'the bytes stay in the browser');
        assert.equal(await page.$eval('#saveState', (status) => status.textContent),
            'Die ausgewählte Backup-Datei ist ungewöhnlich groß und wird aus Sicherheitsgründen nicht importiert. ' +
            'Maximalgröße: 50 MB.');
    } finally {
        await browser.close();
    }
});

test('oversized bodies and header floods are refused while memory stays small', async () => {
    const ACTION_HEAD = `POST /api/action HTTP/1.1\r\nHost: ${host}\r\nOrigin: ${server.origin}\r\nCookie: ${cookie}\r\n` +
        'Content-Type: application/json\r\n';
    const MiB = 1024 * 1024;
    const piece = Buffer.alloc(MiB, 'a');
    const chunk = Buffer.concat([Buffer.from(`${piece.length.toString(16)}\r\n`), piece, Buffer.from('\r\n')]);
    const attempts = [
        ['300 MB in chunks with the cookie', flood(`${ACTION_HEAD}Transfer-Encoding: chunked\r\n\r\n`,
            (sent) => (sent < 300 * MiB ? chunk : null))],
        ['500 MB of header fields without a cookie', flood(`GET / HTTP/1.1\r\nHost: ${host}\r\n`,
            (sent) => (sent < 500 * MiB ? Buffer.from(`X-Filler: ${'b'.repeat(1000)}\r\n`) : null))],
    ];
    // 31 MB of "[]," announced four times at once: refused by its length alone.
    const wide = `{"action":"backToPasswordAuth","value":[${'[],'.repeat(10 * MiB)}[]]}`;
    for (let copy = 0; copy < 4; copy += 1) {
        attempts.push([`31 MB action ${copy + 1}`, flood(`${ACTION_HEAD}Content-Length: ${Buffer.byteLength(wide)}\r\n\r\n`,
            (sent) => (sent < wide.length ? Buffer.from(wide.slice(sent, sent + MiB)) : null))]);
    }
    for (const [name, attempt] of attempts) {
        const { status, sent } = await attempt;
        assert.ok(status === null || (status >= 400 && status < 500), `${name}: refused (${status})`);
        assert.ok(sent < 100 * MiB, `${name}: stopped early (${sent} bytes went out)`);
    }
    assert.equal((await action({ action: 'backToPasswordAuth' })).status, 200, 'still answering');
    assert.ok(peakMemoryMiB() < 200, `peak memory ${peakMemoryMiB()} MiB`);
});

test('twenty parallel polls and then an action: the action is answered at once', async () => {
    const sequence = (await post('/api/poll', { since: 0 })).json.sequence;
    const waiting = new Set();
    const replies = [];
    for (let index = 0; index < 20; index += 1) {
        waiting.add(index);
        post('/api/poll', { since: sequence + 1000 }, false).then((reply) => {
            waiting.delete(index);
            replies.push(reply.json);
        }, () => waiting.delete(index));
    }
    while (replies.length < 19) await new Promise((resolve) => setTimeout(resolve, 20));
    assert.ok(replies.every((reply) => reply.superseded === true), 'each older poll was replaced');
    const answered = await action({ action: 'backToPasswordAuth' });
    assert.equal(answered.status, 200);
    assert.equal(waiting.size, 1, 'the newest poll still waits while the action is answered');
});

test('idle and dribbling connections hold nothing up and are closed soon', async () => {
    const port = new URL(server.origin).port;
    const open = (onConnect) => new Promise((resolve) => {
        const socket = connect(port, '127.0.0.1');
        const record = { socket, closed: false, received: '' };
        socket.on('data', (data) => { record.received += data; });
        socket.on('close', () => { record.closed = true; });
        socket.on('error', () => {});
        socket.on('connect', () => { onConnect?.(socket); resolve(record); });
    });
    const idle = [];
    for (let index = 0; index < 200; index += 1) idle.push(await open());
    const head = `GET / HTTP/1.1\r\nHost: ${host}\r\nCookie: ${cookie}\r\n`;
    const dribblers = [];
    for (let index = 0; index < 8; index += 1) {
        dribblers.push(await open((socket) => {
            let at = 0;
            const timer = setInterval(() => {
                if (socket.destroyed || at >= head.length) { clearInterval(timer); return; }
                socket.write(head[at]);
                at += 1;
            }, 300);
            socket.on('close', () => clearInterval(timer));
        }));
    }

    const answered = await action({ action: 'backToPasswordAuth' });
    assert.equal(answered.status, 200);
    assert.ok(idle.filter((record) => !record.closed).length >= 100, 'answered while the idle ones still wait');
    assert.ok(dribblers.every((record) => !record.closed), 'answered while the dribblers still dribble');

    const everyone = [...idle, ...dribblers];
    for (let waited = 0; waited < 300 && everyone.some((record) => !record.closed); waited += 1) {
        await new Promise((resolve) => setTimeout(resolve, 100));
    }
    assert.ok(everyone.every((record) => record.closed), 'the server closed every one of them');
    for (const record of dribblers) assert.match(record.received, /^HTTP\/1\.1 408 /);
    for (const record of everyone) record.socket.destroy();
});
