// The three system notices: they lock the navigation until confirmed, and the
// confirmations survive a restart of the process.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { enterApp, newDataFolder, openApp, removeDataFolder, withServer } from './harness.mjs';

const LOCK_TEXT = 'Bitte bestätigen Sie zuerst die noch offenen wichtigen Hinweise.';

async function answersSoFar(page) {
    return page.evaluate(() => Number(document.documentElement.dataset.answers));
}

// Clicks and waits until the core's answer to this click has been applied. Locked
// navigation buttons are announced as disabled but stay clickable, hence force.
async function clickAndWait(page, selector) {
    const before = await answersSoFar(page);
    await page.click(selector, { force: true });
    await page.waitForFunction((count) => Number(document.documentElement.dataset.answers) > count, before);
}

test('open notices lock the navigation until all three are confirmed, also after a restart', async () => {
    const folder = newDataFolder();
    try {
        await withServer(folder, async ({ server, browser }) => {
            const { page, problems } = await openApp(browser, server);
            await enterApp(page);
            assert.equal(await page.isVisible('#warningsView'), true, 'first view is the warnings page');
            assert.equal(await page.isVisible('#dashboardView'), false);
            const titles = await page.$$eval('.warning-card-title', (list) => list.map((t) => t.textContent));
            assert.deepEqual(titles, ['Private Anwendung', 'Keine Klarnamen verwenden',
                'Keine offizielle Arbeitszeiterfassung']);
            assert.equal(await page.textContent('#warningsNavCount'), '3');
            assert.equal(await page.isVisible('#warningsNav'), true);
            assert.equal(await page.getAttribute('#navMonth', 'aria-disabled'), 'true');
            assert.equal(await page.$eval('#navMonth', (b) => b.classList.contains('is-locked')), true);
            assert.equal(await page.getAttribute('#warningsNav', 'aria-disabled'), null);
            assert.match(await page.textContent('#warningsPage'), /3 Hinweise offen\./);

            await clickAndWait(page, '#navMonth');
            assert.equal(await page.textContent('#saveState'), LOCK_TEXT);
            assert.equal(await page.isVisible('#monthView'), false);
            assert.equal(await page.isVisible('#warningsView'), true);

            await clickAndWait(page, '[data-notice-id="private-app-v1"]');
            await clickAndWait(page, '[data-notice-id="no-clear-names-v1"]');
            assert.match(await page.textContent('#warningsPage'), /1 Hinweis offen\./);
            assert.equal(await page.getAttribute('#navMonth', 'aria-disabled'), 'true', 'two of three keep the lock');
            assert.equal(await page.textContent('#warningsNavCount'), '1');

            await clickAndWait(page, '[data-notice-id="personal-control-v1"]');
            assert.equal(await page.getAttribute('#navMonth', 'aria-disabled'), null);
            assert.match(await page.textContent('#warningsPage'),
                /✓ Alle wichtigen Anwendungshinweise wurden als gesehen markiert\./);
            assert.equal(await page.isVisible('#warningsNav'), false, 'no items: the button hides');
            assert.equal(await page.textContent('#warningsPageSummary'), 'Alles OK');

            await clickAndWait(page, 'button:has-text("Zur Übersicht")');
            assert.equal(await page.isVisible('#dashboardView'), true);
            assert.equal(await page.$eval('#navDashboard', (b) => b.classList.contains('is-active')), true);
            await clickAndWait(page, '#navMonth');
            assert.equal(await page.isVisible('#monthView'), true);
            assert.deepEqual(problems, []);
        });

        // A new process over the same data folder: nothing open, the dashboard comes first.
        await withServer(folder, async ({ server, browser }) => {
            const { page } = await openApp(browser, server);
            await enterApp(page);
            assert.equal(await page.isVisible('#dashboardView'), true);
            assert.equal(await page.isVisible('#warningsNav'), false);
            assert.equal(await page.getAttribute('#navMonth', 'aria-disabled'), null);
        });
    } finally {
        removeDataFolder(folder);
    }
});

test('the warnings filter narrows the list without losing the notices', async () => {
    const folder = newDataFolder();
    try {
        await withServer(folder, async ({ server, browser }) => {
            const { page } = await openApp(browser, server);
            await enterApp(page);
            await clickAndWait(page, '[data-filter="error"]');
            assert.match(await page.textContent('.warning-list'), /Für diesen Filter gibt es keine offenen Punkte\./);
            assert.equal(await page.getAttribute('[data-filter="error"]', 'aria-selected'), 'true');
            await clickAndWait(page, '[data-filter="notice"]');
            assert.equal(await page.locator('.warning-card').count(), 3);
        });
    } finally {
        removeDataFolder(folder);
    }
});
