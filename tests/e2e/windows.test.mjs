// The Windows program under Wine, driven from Linux's Chromium: a first start sets the
// password, a recorded day survives Sperren and a restart of the program, and the
// day is there after unlocking. Runs only when TAKTWERK_WINDOWS_BINARY names
// taktwerk.exe (built by scripts/build-windows.sh); each run has a Wine prefix of its
// own, whose user folder holds the program's data folder (%LOCALAPPDATA%\Taktwerk).
import { after, before, test } from 'node:test';
import assert from 'node:assert/strict';
import { execFileSync, spawn, spawnSync } from 'node:child_process';
import { existsSync, mkdirSync, mkdtempSync, readdirSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { dirname, join } from 'node:path';
import { fileURLToPath } from 'node:url';
import { PASSWORD, actOn, enterApp, launchBrowser, openApp } from './harness.mjs';
import { seenNoticesEntries, writeStoreEntries } from './storeFixtures.mjs';

const binary = process.env.TAKTWERK_WINDOWS_BINARY;
const skip = binary ? false : 'TAKTWERK_WINDOWS_BINARY does not name taktwerk.exe';
const wineRun = join(dirname(fileURLToPath(import.meta.url)), '../../scripts/wine-run.sh');

// The month keys of the school year by calendar month (August: the school year's first).
const MONTH_KEYS = ['januar', 'februar', 'maerz', 'april', 'mai', 'juni', 'juli', 'august', 'september',
    'oktober', 'november', 'dezember'];

let prefix;
let browser;

const wineEnvironment = () => ({ ...process.env, TAKTWERK_WINEPREFIX: prefix });

// The program's data folder inside the prefix: the user folder Wine made for this
// account (its name follows the Linux user).
function dataFolder() {
    const users = join(prefix, 'drive_c', 'users');
    const user = readdirSync(users).find((name) => name !== 'Public');
    return join(users, user, 'AppData', 'Local', 'Taktwerk');
}

// Starts `taktwerk.exe --serve` under Wine and resolves once the start line is there.
function startWindowsServer() {
    const child = spawn(wineRun, [binary, '--serve', '--port', '0'],
        { env: wineEnvironment(), stdio: ['ignore', 'pipe', 'pipe'] });
    let stderr = '';
    child.stderr.on('data', (chunk) => { stderr += chunk; });
    const exited = new Promise((resolve) => child.on('exit', (code, signal) => resolve({ code, signal })));
    return new Promise((resolve, reject) => {
        let stdout = '';
        const timer = setTimeout(() => reject(new Error(`no start line; stderr: ${stderr}`)), 120000);
        child.stdout.on('data', (chunk) => {
            stdout += chunk;
            const match = stdout.match(/Taktwerk läuft: (http:\/\/127\.0\.0\.1:\d+\/\?token=[0-9a-f]+)\r?\n/);
            if (!match) return;
            clearTimeout(timer);
            resolve({
                url: match[1],
                exited,
                stop: async () => {
                    if (child.exitCode === null && child.signalCode === null) child.kill('SIGTERM');
                    return exited;
                },
            });
        });
        child.on('error', reject);
    });
}

// The local date of today as YYYY-MM-DD (the program and this test share the clock
// and the time zone).
function today() {
    const now = new Date();
    const pad = (value) => String(value).padStart(2, '0');
    return `${now.getFullYear()}-${pad(now.getMonth() + 1)}-${pad(now.getDate())}`;
}

async function showToday(page) {
    const act = (step) => actOn(page, step);
    if (!(await page.isVisible('#monthView'))) await act(() => page.click('[data-view="month"]'));
    const key = MONTH_KEYS[new Date().getMonth()];
    if ((await page.inputValue('#monthSelect')) !== key) await act(() => page.selectOption('#monthSelect', key));
    return page.locator(`#rows-${today()}`);
}

before(async () => {
    if (skip) return;
    prefix = mkdtempSync(join(tmpdir(), 'taktwerk-wine-e2e-'));
    // Wine makes the prefix on its first start; the store is prepared in it with the
    // general notices confirmed, so that the month view opens after set-up.
    execFileSync(wineRun, ['cmd', '/c', 'exit'], { env: wineEnvironment(), stdio: 'ignore' });
    mkdirSync(dataFolder(), { recursive: true });
    writeStoreEntries(join(dataFolder(), 'localStore.sqlite3'), seenNoticesEntries('2026-01-01T08:00:00.000Z'));
    browser = await launchBrowser();
});

after(async () => {
    await browser?.close();
    if (prefix) {
        // Ends what still runs in the prefix (nothing, when the program stopped).
        spawnSync('/usr/lib/wine/wineserver', ['-k'], { env: { ...process.env, WINEPREFIX: prefix }, stdio: 'ignore' });
        rmSync(prefix, { recursive: true, force: true });
    }
});

test('a day recorded in taktwerk.exe is there after Sperren and a restart', { skip, timeout: 600000 }, async () => {
    let server = await startWindowsServer();
    try {
        const { page, problems } = await openApp(browser, server);
        assert.equal(await page.textContent('#authSubmit'), 'Passwort festlegen');
        await enterApp(page, PASSWORD);

        const row = await showToday(page);
        await actOn(page, () => row.locator('button', { hasText: '+ Assistenz' }).click());
        const id = await row.locator('select[data-field="assignment"]').first().getAttribute('data-entry-id');
        await actOn(page, () => page.fill(`#from-${id}`, '08:00'));
        await actOn(page, () => page.fill(`#to-${id}`, '12:15'));
        assert.equal(await row.locator('.col-duration strong').first().textContent(), '4,25 h');
        await page.waitForFunction(() => document.getElementById('saveState').textContent.startsWith('Gespeichert '));

        await Promise.all([page.waitForEvent('load'), page.click('#lockApp')]);
        await page.waitForSelector('#authOverlay:not([hidden])');
        assert.equal(await page.textContent('#authSubmit'), 'Entsperren');
        assert.deepEqual(problems, []);
        await page.context().close();
    } finally {
        await server.stop();
    }

    server = await startWindowsServer();
    try {
        const { page } = await openApp(browser, server);
        assert.equal(await page.textContent('#authIntro'), 'Willkommen zurück');
        await enterApp(page, PASSWORD);
        const row = await showToday(page);
        const id = await row.locator('select[data-field="assignment"]').first().getAttribute('data-entry-id');
        assert.equal(await page.inputValue(`#assignment-${id}`), 'Schulassistenz');
        assert.equal(await page.inputValue(`#from-${id}`), '08:00');
        assert.equal(await page.inputValue(`#to-${id}`), '12:15');
        assert.equal(await row.locator('.col-duration strong').first().textContent(), '4,25 h');

        // The licence list the Windows program carries is its own.
        await actOn(page, () => page.click('#navInfo'));
        await actOn(page, () => page.click('#infoContent .topic-card[data-topic="open-source"]'));
        await page.waitForFunction(() => !document.querySelector('#infoContent .license-figure-value')
            ?.textContent.includes('wird geladen'));
        assert.equal(await page.locator('#infoContent .license-figure-label').first().textContent(),
            'Windows-release-relevante Komponenten');
        assert.match(await page.locator('#infoContent .info-open-source').innerText(),
            /Wesentliche Open-Source-Technologien: cpp-httplib und der Standardbrowser · C\+\+ · nlohmann\/json\./);
        await actOn(page, () => page.getByRole('button', { name: 'Drittanbieter-Lizenzen anzeigen' }).click());
        await page.waitForSelector('#infoContent .license-list');
        assert.match(await page.locator('#infoContent .license-target').innerText(), /^Zielplattform: Windows x64 · /);
        const names = await page.locator('#infoContent .license-entry-name').allTextContents();
        for (const component of ['sqlite3', 'cpp-httplib', 'mingw-w64-x86-64-dev', 'morphdom']) {
            assert.ok(names.some((name) => name.startsWith(`${component} `)), `${component} in ${names.join(', ')}`);
        }

        // "Taktwerk beenden" ends the program in order; its published address goes with it.
        assert.ok(existsSync(join(dataFolder(), 'runningServer.txt')), 'the running server publishes its address');
        await page.click('#quitApp');
        await page.waitForSelector('.ended-notice');
        assert.deepEqual(await server.exited, { code: 0, signal: null });
        assert.equal(existsSync(join(dataFolder(), 'runningServer.txt')), false);
    } finally {
        await server.stop();
    }
});
