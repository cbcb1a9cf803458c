// School years and vacation calendars in Chromium: switching the school year in
// the toolbar and back (each year's entries shown again), importing a vacation
// iCal for 2031/2032 (and keeping the earlier import when the user says Cancel),
// deleting the import, and the refusal to untick the last active year. One server
// (its clock on 5 October 2026) and one page for the file; the tests run in order.
import { after, before, test } from 'node:test';
import assert from 'node:assert/strict';
import { PASSWORD, actOn, answerCount, enterApp, launchBrowser, newDataFolder, openApp, removeDataFolder, startServer } from './harness.mjs';
import { openStoredRecord, versionOneStore, writeSeenNotices } from './storeFixtures.mjs';

const TODAY = '2026-10-05';

const entry = (id, date, activity) =>
    ({ id, date, assignment: 'Sonstiges', from: '18:00', to: '20:00', pauseMinutes: 0, activity, note: '' });
const profile = (firstName) => ({ firstName, lastName: 'Muster', contractHours: 25, workWeekdays: [1, 2, 3, 4, 5],
    students: [{ id: 's1', name: 'K1' }] });

// 2026/2027 current with an entry in October 2026; 2027/2028 in the archive with
// one in October 2027.
const RECORD = {
    schoolYearStart: 2026,
    enabledSchoolYears: [2026, 2027],
    profile: profile('Erika'),
    entries: { oktober: [entry('e1', '2026-10-06', 'Elternabend 2026')] },
    schoolYearData: {
        2027: { profile: profile('Erika 2027'), contractPeriods: [], entries: {
            oktober: [entry('e2', '2027-10-06', 'Ausflug 2027')] }, monthSettings: {}, schedulePeriods: [] },
    },
};

// A whole-day event from `first` to `last` inclusive (DTEND is the day after).
function vacationEvent(summary, first, last) {
    const day = (iso) => iso.replaceAll('-', '');
    const after = new Date(`${last}T00:00:00Z`);
    after.setUTCDate(after.getUTCDate() + 1);
    return ['BEGIN:VEVENT', `UID:${day(first)}@ferien.test`, `SUMMARY:${summary}`, `DTSTART;VALUE=DATE:${day(first)}`,
        `DTEND;VALUE=DATE:${day(after.toISOString().slice(0, 10))}`, 'END:VEVENT'].join('\r\n');
}

// The vacations of school year 2031/2032; `easterLast` moves the end of Easter.
function calendar2031(easterLast = '2032-04-07') {
    const events = [
        ['Sommerferien Niedersachsen', '2031-07-10', '2031-08-20'],
        ['Herbstferien', '2031-10-13', '2031-10-24'],
        ['Weihnachtsferien', '2031-12-22', '2032-01-05'],
        ['Winterferien', '2032-02-02', '2032-02-03'],
        ['Osterferien', '2032-03-23', easterLast],
        ['Sommerferien Niedersachsen', '2032-07-02', '2032-08-12'],
    ];
    const days = new Set();
    for (const [, first, last] of events) {
        for (let at = new Date(`${first}T00:00:00Z`); at <= new Date(`${last}T00:00:00Z`); at.setUTCDate(at.getUTCDate() + 1)) {
            const iso = at.toISOString().slice(0, 10);
            if (iso >= '2031-08-01' && iso <= '2032-08-31') days.add(iso);
        }
    }
    const text = ['BEGIN:VCALENDAR', 'VERSION:2.0', 'PRODID:-//Test//DE',
        ...events.map(([summary, first, last]) => vacationEvent(summary, first, last)), 'END:VCALENDAR', ''].join('\r\n');
    return { text, days: days.size };
}

let folder;
let server;
let browser;
let page;
let problems;
const dialogs = [];
let dialogAnswer = true;

before(async () => {
    folder = newDataFolder();
    versionOneStore(folder, PASSWORD, RECORD);
    writeSeenNotices(folder, '2026-09-01T08:00:00.000Z');
    server = await startServer(folder, { today: TODAY });
    browser = await launchBrowser();
    ({ page, problems } = await openApp(browser, server));
    await page.setViewportSize({ width: 1280, height: 900 });
    page.on('dialog', async (dialog) => {
        dialogs.push(dialog.message());
        if (dialogAnswer) await dialog.accept();
        else await dialog.dismiss();
    });
    await enterApp(page);
});

after(async () => {
    await browser?.close();
    await server?.stop();
    removeDataFolder(folder);
});

const act = (step) => actOn(page, step);
// Runs `step` and waits for `count` more answers (a question's answer comes as a request of its own).
async function actTwice(step, count = 2) {
    const before = await answerCount(page);
    await step();
    await page.waitForFunction((wanted) => Number(document.documentElement.dataset.answers) >= wanted, before + count);
}
const status = () => page.textContent('#saveState');
const selectedText = (id) => page.$eval(`#${id}`, (select) => select.selectedOptions[0]?.textContent);
const row = (year) => page.locator(`#calendarYear${year}`);
// What the month table shows: its text and the values of its fields.
const monthTable = () => page.$eval('#entriesTable', (table) =>
    [table.textContent, ...[...table.querySelectorAll('input, textarea')].map((field) => field.value)].join('\n'));

async function show(view) {
    if (!(await page.isVisible(`#${view}View`))) await act(() => page.click(`[data-view="${view}"]`));
}

async function importFile(name, text) {
    await act(() => page.setInputFiles('#importVacationIcal',
        { name, mimeType: 'text/calendar', buffer: Buffer.from(text, 'utf8') }));
}

test('switching the school year in the toolbar and back shows each year its own entries', async () => {
    await show('month');
    await act(() => page.selectOption('#monthSelect', 'oktober'));
    assert.match(await monthTable(), /Elternabend 2026/);

    await act(() => page.selectOption('#schoolYear', '2027'));
    assert.equal(await selectedText('schoolYear'), '2027/2028');
    assert.equal(await page.inputValue('#monthSelect'), 'oktober');
    assert.equal(await selectedText('monthSelect'), 'Oktober 2027');
    const shown = await monthTable();
    assert.match(shown, /Ausflug 2027/);
    assert.doesNotMatch(shown, /Elternabend 2026/);
    // Written before the answer came: the store holds the switched record.
    const stored = openStoredRecord(folder, PASSWORD).state;
    assert.equal(stored.schoolYearStart, 2027);
    assert.equal(stored.schoolYearData['2026'].entries.oktober[0].activity, 'Elternabend 2026');

    await act(() => page.selectOption('#schoolYear', '2026'));
    assert.equal(await selectedText('monthSelect'), 'Oktober 2026');
    assert.match(await monthTable(), /Elternabend 2026/);
    assert.doesNotMatch(await monthTable(), /Ausflug 2027/);
    assert.equal(openStoredRecord(folder, PASSWORD).state.schoolYearStart, 2026);
});

test('an iCal file for 2031/2032 completes that year', async () => {
    await show('settings');
    assert.equal(await row(2031).locator('.calendar-year-status').textContent(), 'kein Kalender');
    const { text, days } = calendar2031();
    const fileName = 'Ferien <NDS> 2031.ics';
    await importFile(fileName, text);
    assert.equal(await status(), 'Ferien-iCal importiert: 2031/2032');
    assert.equal(await page.isChecked('#enabledSchoolYear2031'), true);
    const label = row(2031).locator('.calendar-year-status');
    assert.equal(await label.textContent(), `iCal: ${days} Tage`);
    assert.equal(await label.getAttribute('title'), fileName);
    assert.equal(await row(2031).evaluate((element) => element.classList.contains('is-missing')), false);
    assert.equal(await page.textContent('#calendarStatus'), 'Alle aktiven Schuljahre haben Ferieninformationen.');
    assert.ok((await page.$$eval('#schoolYear option', (options) => options.map((o) => o.textContent))).includes('2031/2032'));
    assert.deepEqual(dialogs, []);

    // Other dates for 2031: the user is asked and keeps the earlier import.
    dialogAnswer = false;
    const other = calendar2031('2032-04-09');
    await actTwice(() => page.setInputFiles('#importVacationIcal',
        { name: 'andere.ics', mimeType: 'text/calendar', buffer: Buffer.from(other.text, 'utf8') }));
    assert.deepEqual(dialogs, ['Für 2031/2032 ist bereits ein Ferien-iCal gespeichert. Vorhandenen Import durch andere.ics ersetzen?']);
    assert.equal(await status(), 'Ferien-iCal importiert: 2031/2032');
    assert.equal(await label.textContent(), `iCal: ${days} Tage`);
    assert.equal(await label.getAttribute('title'), fileName);
    dialogAnswer = true;
    dialogs.length = 0;

    await page.locator('#calendarSettings').scrollIntoViewIfNeeded();
    await page.locator('#calendarSettings').screenshot({ path: '/tmp/taktwerk-calendar-settings.png' });
});

test('deleting the import leaves the year active and marks it as missing', async () => {
    const button = row(2031).locator('button', { hasText: 'iCal löschen' });
    assert.equal(await button.getAttribute('title'), 'Import für 2031/2032 löschen');
    await actTwice(() => button.click());
    assert.equal(await status(), 'iCal gelöscht: 2031/2032');
    assert.deepEqual(dialogs, ['Importierten Ferien-iCal für 2031/2032 löschen?']);
    dialogs.length = 0;
    assert.equal(await row(2031).locator('.calendar-year-status').textContent(), 'kein Kalender');
    assert.equal(await row(2031).locator('button').count(), 0);
    assert.equal(await page.isChecked('#enabledSchoolYear2031'), true);
    const look = await row(2031).evaluate((element) => {
        const style = getComputedStyle(element);
        return { background: style.backgroundColor, border: style.borderTopColor };
    });
    assert.deepEqual(look, { background: 'rgb(255, 244, 229)', border: 'rgb(247, 144, 9)' });
    assert.equal(await page.textContent('#calendarStatus'), 'Hinweis: Für 2031/2032 fehlt ein Ferien-iCal.');
    await page.locator('#calendarSettings').screenshot({ path: '/tmp/taktwerk-calendar-settings-missing.png' });
});

test('the last active school year cannot be unticked', async () => {
    await act(() => page.click('#enabledSchoolYear2031'));
    await act(() => page.click('#enabledSchoolYear2027'));
    assert.deepEqual(await page.$$eval('#schoolYear option', (options) => options.map((o) => o.textContent)), ['2026/2027']);
    await act(() => page.click('#enabledSchoolYear2026'));
    assert.equal(await status(), 'Mindestens ein Schuljahr muss aktiv bleiben');
    assert.equal(await page.isChecked('#enabledSchoolYear2026'), true);
    assert.equal(openStoredRecord(folder, PASSWORD).state.enabledSchoolYears.join(), '2026');
    assert.deepEqual(problems, []);
});
