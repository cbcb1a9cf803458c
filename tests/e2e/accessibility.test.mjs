// Accessibility of the application, checked by axe-core in Chromium: the password
// overlay on a first start and at unlock, and unlocked with data the dashboard (both
// panels open, the year table with its details), the warnings page (with the list of
// seen notices open), the timetable (every week unfolded, with a conflict and
// inherited days), the master data and the month view, also in compact mode. No
// violation of impact "serious" or "critical" may remain. One server and one page for
// the file (the first start gets a server of its own).
import { after, before, test } from 'node:test';
import assert from 'node:assert/strict';
import { createRequire } from 'node:module';
import { actOn, enterApp, launchBrowser, newDataFolder, openApp, removeDataFolder, startServer } from './harness.mjs';
import { SAMPLE_TODAY, writeSampleYear } from './sampleYear.mjs';

const AXE_SCRIPT = createRequire(import.meta.url).resolve('axe-core/axe.min.js');

let folder;
let server;
let browser;
let page;

before(async () => {
    folder = newDataFolder();
    writeSampleYear(folder);
    server = await startServer(folder, { today: SAMPLE_TODAY });
    browser = await launchBrowser();
    // The page's Content-Security-Policy allows no injected script; axe needs one.
    ({ page } = await openApp(browser, server, { bypassCSP: true }));
    await page.setViewportSize({ width: 1280, height: 860 });
    await enterApp(page);
    await page.addScriptTag({ path: AXE_SCRIPT });
});

after(async () => {
    await browser?.close();
    await server?.stop();
    removeDataFolder(folder);
});

const act = (step) => actOn(page, step);

async function show(navId, viewId) {
    if (!(await page.isVisible(`#${viewId}`))) await act(() => page.click(`#${navId}`));
    assert.equal(await page.isVisible(`#${viewId}`), true);
}

// Opens a closed <details> by its summary, as a user would.
async function unfold(details) {
    for (const panel of await details.all()) {
        if (!(await panel.evaluate((element) => element.open))) await panel.locator(':scope > summary').click();
    }
}

// The serious and critical violations axe finds in the whole page, one line each.
async function seriousViolations(checked = page) {
    const results = await checked.evaluate(() => window.axe.run(document, { resultTypes: ['violations'] }));
    return results.violations
        .filter((violation) => ['serious', 'critical'].includes(violation.impact))
        .flatMap((violation) => violation.nodes.map((node) =>
            `${violation.id} (${violation.impact}): ${node.target.join(' ')} - ${node.failureSummary.split('\n').slice(1).join(' ')}`));
}

test('the dashboard with its panels and the detailed year table', async () => {
    await show('navDashboard', 'dashboardView');
    await unfold(page.locator('#dashboardView details'));
    await act(() => page.check('#overviewDetails'));
    assert.ok(await page.locator('#overviewTable th', { hasText: 'Fortbildung' }).isVisible());
    assert.ok(await page.locator('#bvStatus .bv-rule').first().isVisible());
    assert.deepEqual(await seriousViolations(), []);
});

test('the warnings page with cards of every severity and the seen notices', async () => {
    await show('warningsNav', 'warningsView');
    await act(() => page.locator('.warning-card', { hasText: '15.9.2026' }).getByRole('button', { name: 'gesehen' }).click());
    await act(() => page.locator('#warningsPage details.seen-notices > summary').click());
    assert.ok(await page.locator('#warningsPage .seen-item').isVisible());
    for (const severity of ['error', 'warning', 'notice']) {
        assert.ok(await page.locator(`.warning-card.severity-${severity}`).first().isVisible(), severity);
    }
    assert.deepEqual(await seriousViolations(), []);
});

test('the timetable with a conflict and inherited days', async () => {
    await show('navSchedule', 'scheduleView');
    await unfold(page.locator('#scheduleEditor details'));
    assert.ok(await page.locator('#scheduleEditor .schedule-row.has-conflict').first().isVisible());
    assert.ok(await page.locator('#scheduleEditor .schedule-row.is-inherited').first().isVisible());
    assert.deepEqual(await seriousViolations(), []);
});

test('the master data with pupils and contract periods', async () => {
    await show('navSettings', 'settingsView');
    assert.equal(await page.locator('#studentEditor .student-row').count(), 2);
    assert.equal(await page.locator('#contractPeriodEditor .contract-period').count(), 2);
    assert.deepEqual(await seriousViolations(), []);
});

test('the month view with entries and warnings, also in compact mode, and every kind of day', async () => {
    await show('navMonth', 'monthView');
    if ((await page.inputValue('#monthSelect')) !== 'september') await act(() => page.selectOption('#monthSelect', 'september'));
    assert.ok(await page.locator('#entriesTable select[data-field="assignment"]').first().isVisible());
    assert.deepEqual(await seriousViolations(), []);
    await act(() => page.check('#monthCompactMode'));
    assert.equal(await page.locator('#entriesTable.is-compact').count(), 1);
    assert.deepEqual(await seriousViolations(), []);
    await act(() => page.uncheck('#monthCompactMode'));
    // October: a holiday and the autumn vacation, the other kinds of day.
    await act(() => page.selectOption('#monthSelect', 'oktober'));
    assert.ok(await page.locator('#entriesTable .day-block.holiday').first().isVisible());
    assert.ok(await page.locator('#entriesTable .day-block.vacation').first().isVisible());
    assert.deepEqual(await seriousViolations(), []);
});

test('the password overlay at unlock and on a first start', async () => {
    const unlock = await openApp(browser, server, { bypassCSP: true });
    const firstFolder = newDataFolder();
    const firstServer = await startServer(firstFolder, { today: SAMPLE_TODAY });
    const first = await openApp(browser, firstServer, { bypassCSP: true });
    try {
        for (const [opened, setUp] of [[unlock, false], [first, true]]) {
            await opened.page.waitForSelector('#authOverlay:not([hidden])');
            assert.equal(await opened.page.isVisible('#authPasswordConfirm'), setUp);
            await opened.page.addScriptTag({ path: AXE_SCRIPT });
            assert.deepEqual(await seriousViolations(opened.page), [], setUp ? 'first start' : 'unlock');
        }
    } finally {
        await unlock.context.close();
        await first.context.close();
        await firstServer.stop();
        removeDataFolder(firstFolder);
    }
});
