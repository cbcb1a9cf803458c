// Accessibility of the unlocked application with data, checked by axe-core in
// Chromium: the dashboard (both panels open, the year table with its details), the
// warnings page (with the list of seen notices open), the timetable (every week
// unfolded, with a conflict and inherited days) and the master data. No violation of
// impact "serious" or "critical" may remain. One server and one page for the file.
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
async function seriousViolations() {
    const results = await page.evaluate(() => window.axe.run(document, { resultTypes: ['violations'] }));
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
