// The screenshot of the month view in the README, taken anew by every test run so
// that it always shows the current page: Erika Muster in September 2026, every school
// day recorded from the timetable, one training day. Before the picture is taken the
// test checks that the month view shows that month with its figures.
import { after, before, test } from 'node:test';
import assert from 'node:assert/strict';
import { fileURLToPath } from 'node:url';
import { actOn, enterApp, launchBrowser, newDataFolder, openApp, removeDataFolder, startServer, PASSWORD } from './harness.mjs';
import { versionOneStore, writeSeenNotices } from './storeFixtures.mjs';

const TODAY = '2026-09-19';
const SCREENSHOT = fileURLToPath(new URL('../../docs/month-view.png', import.meta.url));
const weekdays = ['Mo', 'Di', 'Mi', 'Do', 'Fr'];
const plan = { from: '07:45', to: '12:45' };

// Every school day of September up to the 18th: the planned time as a
// Schulassistenz entry; the 16th a training in the afternoon besides.
function septemberEntries() {
    const entries = [];
    for (let day = 1; day <= 18; day += 1) {
        const date = `2026-09-${String(day).padStart(2, '0')}`;
        const weekday = new Date(`${date}T12:00:00Z`).getUTCDay();
        if (weekday === 0 || weekday === 6) continue;
        entries.push({ id: `e${day}`, date, assignment: 'Schulassistenz', from: plan.from, to: plan.to,
            pauseMinutes: 0, activity: 'Begleitung im Unterricht', note: '' });
        if (day === 16) {
            entries.push({ id: 'f16', date, assignment: 'Fortbildung', from: '13:30', to: '15:30', pauseMinutes: 0,
                activity: 'Erste Hilfe am Kind', note: '' });
        }
    }
    return entries;
}

const RECORD = {
    schoolYearStart: 2026,
    profile: {
        firstName: 'Erika', lastName: 'Muster', vacationDays: 30, workWeekdays: [1, 2, 3, 4, 5],
        students: [{ id: 's1', name: 'K1' }],
    },
    contractPeriods: [{ id: 'c1', label: 'Vertrag 1', validFrom: '2026-09-01', validTo: '', hoursPerWeek: 25,
        workWeekdays: [1, 2, 3, 4, 5] }],
    schedulePeriods: [{ id: 'p1', label: 'Stundenplan 1', validFrom: '2026-09-01', validTo: '2027-07-31',
        children: [{ id: 'k1', studentId: 's1', name: 'K1', preLeadMinutes: 0, postLeadMinutes: 0,
            evenWeek: Object.fromEntries(weekdays.map((day) => [day, plan])),
            oddWeek: Object.fromEntries(weekdays.map((day) => [day, plan])) }] }],
    entries: { september: septemberEntries() },
};

let folder;
let server;
let browser;

before(async () => {
    folder = newDataFolder();
    versionOneStore(folder, PASSWORD, RECORD);
    writeSeenNotices(folder, '2026-08-01T08:00:00.000Z');
    server = await startServer(folder, { today: TODAY });
    browser = await launchBrowser();
});

after(async () => {
    await browser?.close();
    await server?.stop();
    removeDataFolder(folder);
});

test('the README shows the month view as it is now', async () => {
    const { page, problems } = await openApp(browser, server, { viewport: { width: 1600, height: 1000 } });
    await enterApp(page);
    await actOn(page, () => page.click('[data-view="month"]'));
    if ((await page.inputValue('#monthSelect')) !== 'september') {
        await actOn(page, () => page.selectOption('#monthSelect', 'september'));
    }
    await page.waitForSelector('#monthView:not([hidden]) #entriesTable');
    assert.equal(await page.inputValue('#monthSelect'), 'september');
    const shown = await page.innerText('#monthView');
    assert.doesNotMatch(shown, /kein Eintrag|überschneidet/);
    assert.match(shown, /Ist\s+72,00 h/);
    const activities = await page.$$eval('#entriesTable input[data-field="activity"]',
        (fields) => fields.map((field) => field.value));
    assert.ok(activities.includes('Erste Hilfe am Kind'));
    assert.equal(activities.filter((text) => text === 'Begleitung im Unterricht').length, 14);
    // The style sheet applies (the body's own background colour comes from it).
    assert.equal(await page.evaluate(() => getComputedStyle(document.body).backgroundColor), 'rgb(244, 246, 248)');
    await page.screenshot({ path: SCREENSHOT });
    assert.deepEqual(problems, []);
});
