// Starts `taktwerk --serve` with its own data folder and opens the page in Chromium.
import { spawn } from 'node:child_process';
import { request } from 'node:http';
import { mkdtempSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { chromium } from 'playwright-core';

const binary = process.env.TAKTWERK_BINARY;

export function newDataFolder() {
    return mkdtempSync(join(tmpdir(), 'taktwerk-e2e-'));
}

export function removeDataFolder(folder) {
    rmSync(folder, { recursive: true, force: true });
}

// The server believes the date is `today` (YYYY-MM-DD, 09:00 UTC, running on from
// there), through libfaketime; its timers keep the real monotonic clock.
function fakeTimeEnvironment(today) {
    if (!today) return {};
    return {
        LD_PRELOAD: '/usr/lib/x86_64-linux-gnu/faketime/libfaketimeMT.so.1',
        FAKETIME: `@${today} 09:00:00`,
        FAKETIME_DONT_FAKE_MONOTONIC: '1',
        TZ: 'UTC',
    };
}

// Starts the server on a free port and resolves with {url, origin, stop} once the
// start line "Taktwerk läuft: <url>" has been printed. With `today` the server's
// clock starts on that date.
export function startServer(dataFolder, { today } = {}) {
    if (!binary) throw new Error('TAKTWERK_BINARY must name the taktwerk executable');
    const child = spawn(binary, ['--serve', '--port', '0'], {
        env: { ...process.env, XDG_DATA_HOME: dataFolder, ...fakeTimeEnvironment(today) },
        stdio: ['ignore', 'pipe', 'pipe'],
    });
    let stderr = '';
    child.stderr.on('data', (chunk) => { stderr += chunk; });
    const exited = new Promise((resolve) => child.on('exit', (code, signal) => resolve({ code, signal })));
    return new Promise((resolve, reject) => {
        let stdout = '';
        const timer = setTimeout(() => reject(new Error(`no start line; stderr: ${stderr}`)), 15000);
        child.stdout.on('data', (chunk) => {
            stdout += chunk;
            const match = stdout.match(/Taktwerk läuft: (http:\/\/127\.0\.0\.1:\d+\/\?token=[0-9a-f]+)\n/);
            if (!match) return;
            clearTimeout(timer);
            const url = match[1];
            resolve({
                url,
                origin: new URL(url).origin,
                pid: child.pid,
                exited,
                stderr: () => stderr,
                // SIGTERM, as a user's Ctrl+C or a session end would; resolves with the exit.
                stop: async () => {
                    if (child.exitCode === null && child.signalCode === null) child.kill('SIGTERM');
                    return exited;
                },
            });
        });
        child.on('error', reject);
    });
}

// A raw HTTP request with exactly the given headers (fetch would add or refuse some);
// resolves with {status, headers, body}.
export function rawRequest(origin, { method = 'GET', path = '/', headers = {}, body = '', agent } = {}) {
    const url = new URL(origin);
    return new Promise((resolve, reject) => {
        const outgoing = request({ host: url.hostname, port: url.port, method, path, headers, setHost: false, agent },
            (response) => {
                let text = '';
                response.on('data', (chunk) => { text += chunk; });
                response.on('end', () => resolve({ status: response.statusCode, headers: response.headers, body: text,
                    localPort: response.socket?.localPort }));
            });
        outgoing.on('error', reject);
        outgoing.end(body);
    });
}

// Trades the start token for the session cookie; resolves with "name=value".
export async function tradeToken(server) {
    const start = new URL(server.url);
    const traded = await rawRequest(server.origin,
        { path: start.pathname + start.search, headers: { Host: start.host } });
    if (traded.status !== 303) throw new Error(`token trade answered ${traded.status}`);
    return traded.headers['set-cookie'][0].split(';')[0];
}

export async function launchBrowser() {
    return chromium.launch({
        executablePath: '/usr/bin/chromium',
        args: ['--headless', '--no-sandbox', '--disable-gpu', '--disable-background-networking',
            '--disable-component-update', '--disable-sync'],
    });
}

// Opens the start URL and waits until the core's first answer is applied. Console
// errors and page errors are collected in `problems`. `contextOptions` go to the
// browser context (e.g. bypassCSP for a test that injects a checking script).
export async function openApp(browser, server, contextOptions = {}) {
    // German, as the users are. Time fields still follow the browser's own language:
    // headless Chromium shows them with a 12-hour clock and an AM/PM part.
    const context = await browser.newContext({ locale: 'de-DE', ...contextOptions });
    const page = await context.newPage();
    const problems = [];
    page.on('console', (message) => { if (message.type() === 'error') problems.push(message.text()); });
    page.on('pageerror', (error) => problems.push(String(error)));
    const response = await page.goto(server.url);
    await page.waitForFunction(() => Number(document.documentElement.dataset.answers) >= 1);
    return { context, page, problems, response };
}

// Starts a server and a browser for one test; `run` gets {server, browser, dataFolder}.
export async function withServer(dataFolder, run) {
    const server = await startServer(dataFolder);
    const browser = await launchBrowser();
    try {
        return await run({ server, browser });
    } finally {
        await browser.close();
        await server.stop();
    }
}

export const PASSWORD = 'korrekt-pferd';

// Behind the overlay: sets the password on a first start, else unlocks, and waits
// until the application frame shows.
export async function enterApp(page, password = PASSWORD) {
    await page.waitForSelector('#authOverlay:not([hidden])');
    const setup = await page.isVisible('#authPasswordConfirm');
    await page.fill('#authPassword', password);
    if (setup) await page.fill('#authPasswordConfirm', password);
    await page.click('#authSubmit');
    await page.waitForSelector('#appFrame:not([hidden])', { timeout: 60000 });
}

// How many answers of the core the page has applied so far.
export const answerCount = (page) => page.evaluate(() => Number(document.documentElement.dataset.answers));

// Runs `step` and waits until the page has applied one more answer than before.
export async function actOn(page, step) {
    const before = await answerCount(page);
    await step();
    await page.waitForFunction((count) => Number(document.documentElement.dataset.answers) > count, before);
}
