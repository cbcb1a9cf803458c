// Start-up of the whole program on the large record (five archived school years,
// every month of the current one closed), in browser mode and in the desktop
// window under Xvfb:
//  - from the process start to the password overlay painted and ready for input
//    (browser mode: the first answer of the core applied in the page);
//  - from submitting the password to the dashboard painted,
// against the bare key derivation it needs (600000 PBKDF2-HMAC-SHA-256 rounds, timed
// here with the same OpenSSL). Budgets: start to overlay under 300 ms; password to
// dashboard at most the derivation plus 100 ms. Each figure is the median of its
// rounds, in milliseconds.
//
// Usage: TAKTWERK_BINARY=build/shell/taktwerk node bench/startup.mjs
//        (build/bench/makeLargeStore must be built; Xvfb for the desktop part)
import { execFileSync, spawn } from 'node:child_process';
import { pbkdf2Sync, randomBytes } from 'node:crypto';
import { cpSync, existsSync, mkdirSync } from 'node:fs';
import { join } from 'node:path';
import { performance } from 'node:perf_hooks';
import { launchBrowser, newDataFolder, removeDataFolder, startServer } from '../tests/e2e/harness.mjs';

const ROUNDS = 5;
const PASSWORD = 'Startmessung-2026';
const binary = process.env.TAKTWERK_BINARY ?? 'build/shell/taktwerk';
const makeLargeStore = process.env.TAKTWERK_MAKE_LARGE_STORE ?? 'build/bench/makeLargeStore';

const median = (values) => [...values].sort((a, b) => a - b)[Math.floor(values.length / 2)];

// One data folder with the large record, copied afresh for every start (an unlock
// may upgrade what it reads).
function largeRecordFolder() {
    const folder = newDataFolder();
    mkdirSync(join(folder, 'de.taktwerk.app'));
    execFileSync(makeLargeStore, [join(folder, 'de.taktwerk.app'), PASSWORD]);
    return folder;
}

function freshCopy(source) {
    const folder = newDataFolder();
    cpSync(source, folder, { recursive: true });
    return folder;
}

function bareDerivation() {
    const salt = randomBytes(16);
    const start = performance.now();
    pbkdf2Sync(PASSWORD, salt, 600000, 32, 'sha256');
    return performance.now() - start;
}

// In the page: submit the typed password and wait until the dashboard is painted.
const submitUntilDashboard = () => new Promise((resolve) => {
    const start = performance.now();
    document.getElementById('authForm').requestSubmit();
    const check = () => {
        const frame = document.getElementById('appFrame');
        const dashboard = document.getElementById('dashboardView');
        if (!frame.hidden && !dashboard.hidden && dashboard.querySelector('.card, table, section')) {
            requestAnimationFrame(() => resolve(performance.now() - start));
        } else {
            requestAnimationFrame(check);
        }
    };
    check();
});

async function browserMode(source) {
    const browser = await launchBrowser();
    const toOverlay = [];
    const toStartLine = [];
    const toLoaded = [];
    const toDashboard = [];
    try {
        for (let round = 0; round < ROUNDS; round += 1) {
            const folder = freshCopy(source);
            const context = await browser.newContext({ locale: 'de-DE' });
            // The page notes (in milliseconds since the epoch) the frame after the first
            // answer that leaves the focus in the password field: read from inside the
            // page, the figure holds none of the test driver's own delays.
            await context.addInitScript(() => {
                new MutationObserver((records, observer) => {
                    if (Number(document.documentElement.dataset.answers) < 1
                        || document.activeElement?.id !== 'authPassword') return;
                    observer.disconnect();
                    requestAnimationFrame(() => {
                        window.overlayReadyAt = performance.timeOrigin + performance.now();
                    });
                }).observe(document, { subtree: true, attributes: true, attributeFilter: ['data-answers'] });
            });
            const page = await context.newPage();
            // The new tab's own set-up in the browser is over before the program starts.
            await page.waitForTimeout(1000);
            const start = performance.timeOrigin + performance.now();
            const server = await startServer(folder);
            toStartLine.push(performance.timeOrigin + performance.now() - start);
            await page.goto(server.url);
            toLoaded.push(performance.timeOrigin + performance.now() - start);
            const readyAt = await page.waitForFunction(() => window.overlayReadyAt);
            toOverlay.push((await readyAt.jsonValue()) - start);
            await page.fill('#authPassword', PASSWORD);
            toDashboard.push(await page.evaluate(submitUntilDashboard));
            await context.close();
            await server.stop();
            removeDataFolder(folder);
        }
    } finally {
        await browser.close();
    }
    console.log(`browser mode: the server's start line after ${median(toStartLine).toFixed(1)} ms,`
        + ` the page loaded after ${median(toLoaded).toFixed(1)} ms`);
    return { toOverlay: median(toOverlay), toDashboard: median(toDashboard) };
}

// The desktop window under its own Xvfb; the window's test mode reports when the
// overlay was ready and how long the password took to the dashboard.
async function desktopWindow(source) {
    if (!existsSync('/usr/bin/Xvfb')) return null;
    const display = ':' + (90 + Math.floor(Math.random() * 9));
    const xvfb = spawn('/usr/bin/Xvfb', [display, '-screen', '0', '1400x900x24', '-nolisten', 'tcp'],
        { stdio: 'ignore' });
    await new Promise((resolve) => setTimeout(resolve, 1000));
    const toOverlay = [];
    const toDashboard = [];
    try {
        for (let round = 0; round < ROUNDS; round += 1) {
            const folder = freshCopy(source);
            const start = Date.now();
            const output = execFileSync(binary, ['--smoke-test'], {
                env: { ...process.env, DISPLAY: display, XDG_DATA_HOME: folder,
                    TAKTWERK_SMOKE_TEST_STARTUP: PASSWORD },
                encoding: 'utf8',
            });
            const match = output.match(/overlay ready at (\d+(?:\.\d+)?); dashboard after (\d+(?:\.\d+)?) ms/);
            if (!match) throw new Error('no figures from the desktop window: ' + output);
            toOverlay.push(Number(match[1]) - start);
            toDashboard.push(Number(match[2]));
            removeDataFolder(folder);
        }
    } finally {
        xvfb.kill();
    }
    return { toOverlay: median(toOverlay), toDashboard: median(toDashboard) };
}

const source = largeRecordFolder();
try {
    const derivation = median(Array.from({ length: ROUNDS }, bareDerivation));
    const report = (name, figures) => {
        if (!figures) {
            console.log(`${name}: skipped (no Xvfb)`);
            return;
        }
        const overhead = figures.toDashboard - derivation;
        console.log(`${name}: start to overlay ${figures.toOverlay.toFixed(1)} ms`
            + ` (${figures.toOverlay < 300 ? 'within budget' : 'OVER BUDGET'}, < 300 ms);`
            + ` password to dashboard ${figures.toDashboard.toFixed(1)} ms = derivation ${derivation.toFixed(1)} ms`
            + ` + ${overhead.toFixed(1)} ms (${overhead <= 100 ? 'within budget' : 'OVER BUDGET'}, <= 100 ms)`);
    };
    report('browser mode', await browserMode(source));
    report('desktop window', await desktopWindow(source));
} finally {
    removeDataFolder(source);
}
