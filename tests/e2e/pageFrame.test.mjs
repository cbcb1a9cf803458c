// The page frame in a real browser: policy, no console errors, selectors, views.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { enterApp, newDataFolder, openApp, removeDataFolder, withServer } from './harness.mjs';

const POLICY = "default-src 'self'; img-src 'self' data: blob:; object-src 'none'; frame-src 'none'; " +
    "base-uri 'none'; form-action 'self'";

test('page loads under the policy without console errors and fills the selectors', async () => {
    const folder = newDataFolder();
    try {
        await withServer(folder, async ({ server, browser }) => {
            const { page, problems, response } = await openApp(browser, server);
            assert.equal(response.headers()['content-security-policy'], POLICY);
            assert.equal(new URL(page.url()).search, '', 'the token is traded for a cookie and leaves the URL');
            assert.equal(await page.title(), 'Taktwerk');
            assert.equal(await page.isVisible('#appFrame'), false, 'the application starts locked');
            assert.equal(await page.$eval('#saveState', (status) => status.textContent), 'Automatisch gespeichert');
            await enterApp(page);

            const months = await page.$$eval('#monthSelect option', (options) => options.map((o) => o.textContent));
            assert.equal(months.length, 13);
            assert.equal(months[0], 'August 2026');
            assert.equal(months[7], 'März 2027');
            assert.equal(months[12], 'August 2027');
            assert.equal(await page.$eval('#monthSelect', (select) => select.value), 'august');
            const years = await page.$$eval('#schoolYear option', (options) => options.map((o) => o.textContent));
            assert.deepEqual(years, ['2026/2027']);

            assert.equal(await page.isVisible('#appFrame'), true);
            assert.equal(await page.isVisible('#authOverlay'), false);
            assert.equal(await page.$eval('#appFrame', (frame) => frame.dataset.appVersion), '0.1.8');
            const sections = await page.$$eval('main > section', (list) => list.map((s) => s.id));
            assert.deepEqual(sections, ['dashboardView', 'monthView', 'warningsView', 'scheduleView',
                'settingsView', 'helpView', 'infoView', 'exportView']);
            assert.equal(await page.isVisible('#printView'), false);
            assert.deepEqual(problems, []);
        });
    } finally {
        removeDataFolder(folder);
    }
});

test('an inline script or style attribute is refused by the policy', async () => {
    const folder = newDataFolder();
    try {
        await withServer(folder, async ({ server, browser }) => {
            const { page } = await openApp(browser, server);
            const outcome = await page.evaluate(() => new Promise((resolve) => {
                const violations = [];
                document.addEventListener('securitypolicyviolation', (event) => violations.push(event.violatedDirective));
                window.inlineRan = false;
                const script = document.createElement('script');
                script.textContent = 'window.inlineRan = true;';
                document.body.append(script);
                const probe = document.createElement('div');
                probe.innerHTML = '<span id="styled" style="color: rgb(1, 2, 3)">x</span>';
                document.body.append(probe);
                setTimeout(() => resolve({
                    ran: window.inlineRan,
                    color: getComputedStyle(document.getElementById('styled')).color,
                    violations,
                }), 300);
            }));
            assert.equal(outcome.ran, false);
            assert.notEqual(outcome.color, 'rgb(1, 2, 3)');
            assert.ok(outcome.violations.some((directive) => directive.startsWith('script-src')));
        });
    } finally {
        removeDataFolder(folder);
    }
});

test('choosing a month keeps it selected and unknown requests change nothing', async () => {
    const folder = newDataFolder();
    try {
        await withServer(folder, async ({ server, browser }) => {
            const { page } = await openApp(browser, server);
            await enterApp(page);
            const post = (body) => page.evaluate(async (text) => {
                const response = await fetch('api/action', { method: 'POST', headers: { 'Content-Type': 'application/json' }, body: text });
                return { status: response.status, answer: await response.json() };
            }, body);

            const unknown = await post(JSON.stringify({ action: 'noSuchAction' }));
            assert.equal(unknown.status, 400);
            assert.equal(unknown.answer.ok, false);
            assert.equal(unknown.answer.error, 'Unbekannte Aktion: noSuchAction.');
            assert.equal(unknown.answer.regions, undefined, 'a refused request renders nothing');

            const broken = await post('{"action": ');
            assert.equal(broken.status, 400);
            assert.equal(broken.answer.error, 'Die Anfrage konnte nicht gelesen werden.');

            const badMonth = await post(JSON.stringify({ action: 'selectMonth', value: 'brumaire' }));
            assert.equal(badMonth.answer.error, 'Unbekannter Monat: brumaire.');

            const before = await page.evaluate(() => Number(document.documentElement.dataset.answers));
            await page.selectOption('#monthSelect', 'maerz');
            await page.waitForFunction((count) => Number(document.documentElement.dataset.answers) > count, before);
            const reload = await post(JSON.stringify({ action: 'switchView', args: { view: 'warnings' } }));
            assert.equal(reload.answer.ok, true);
            assert.equal(await page.$eval('#monthSelect', (select) => select.value), 'maerz');
        });
    } finally {
        removeDataFolder(folder);
    }
});
