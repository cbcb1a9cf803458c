// "CSV für Tabellenkalkulation" on the export page, in Chromium: both buttons hand
// over a file, and the file's bytes are what a German spreadsheet program opens
// directly (byte order mark, semicolons, CR LF, decimal comma) with the month's and
// the school year's figures. One server (its clock on 1 December 2026) and one page.
import { after, before, test } from 'node:test';
import assert from 'node:assert/strict';
import { readFileSync } from 'node:fs';
import { PASSWORD, actOn, enterApp, launchBrowser, newDataFolder, openApp, removeDataFolder, startServer } from './harness.mjs';
import { versionOneStore, writeSeenNotices } from './storeFixtures.mjs';

const TODAY = '2026-12-01';

// Erika Muster, 27 hours on Monday to Friday from 1 August 2026, opening balance
// 10; Kind A planned 08:00-13:40 in even weeks. On Thursday 1 October 2026 (week 40)
// she worked the plan and a "DB" afterwards, with texts a spreadsheet must not take
// for formulas or cell boundaries.
const weekdays = (slot) => Object.fromEntries(['Mo', 'Di', 'Mi', 'Do', 'Fr'].map((day) => [day, slot]));
const RECORD = {
    schoolYearStart: 2026,
    profile: {
        firstName: 'Erika', lastName: 'Muster', vacationDays: 30, workWeekdays: [1, 2, 3, 4, 5], openingBalance: 10,
        students: [{ id: 's1', name: 'Kind A' }],
    },
    contractPeriods: [{ id: 'c1', label: 'Vertrag 1', validFrom: '2026-08-01', validTo: '', hoursPerWeek: 27,
        workWeekdays: [1, 2, 3, 4, 5] }],
    schedulePeriods: [{ id: 'p1', label: 'Stundenplan 1', validFrom: '2026-08-01', validTo: '2027-08-31',
        children: [{ id: 'k1', studentId: 's1', name: 'Kind A', preLeadMinutes: 0, postLeadMinutes: 0,
            evenWeek: weekdays({ from: '08:00', to: '13:40' }), oddWeek: weekdays({ from: '08:00', to: '13:40' }) }] }],
    entries: {
        oktober: [
            { id: 'e1', date: '2026-10-01', assignment: 'Schulassistenz', from: '08:00', to: '13:40', pauseMinutes: '',
                activity: '', note: '=1+1' },
            { id: 'e2', date: '2026-10-01', assignment: 'DB', from: '14:00', to: '16:00', pauseMinutes: '',
                activity: 'Elterngespräch; "kurz"', note: '' },
        ],
    },
};

let folder;
let server;
let browser;
let page;

before(async () => {
    folder = newDataFolder();
    versionOneStore(folder, PASSWORD, RECORD);
    writeSeenNotices(folder, '2026-11-01T08:00:00.000Z');
    server = await startServer(folder, { today: TODAY });
    browser = await launchBrowser();
    ({ page } = await openApp(browser, server));
    await page.setViewportSize({ width: 1280, height: 860 });
    await enterApp(page);
});

after(async () => {
    await browser?.close();
    await server?.stop();
    removeDataFolder(folder);
});

const act = (step) => actOn(page, step);

// Clicks the button and resolves with the downloaded file's name and bytes.
async function downloadFrom(selector) {
    const [download] = await Promise.all([page.waitForEvent('download'), page.click(selector)]);
    const path = await download.path();
    return { name: download.suggestedFilename(), bytes: readFileSync(path) };
}

// The lines of a CSV file without its byte order mark, checking that every line
// ends in CR LF and no LF stands alone.
function linesOf(bytes) {
    assert.deepEqual([...bytes.subarray(0, 3)], [0xef, 0xbb, 0xbf], 'UTF-8 byte order mark');
    const text = bytes.subarray(3).toString('utf8');
    assert.ok(text.endsWith('\r\n'), 'the last line ends in CR LF');
    const lines = text.slice(0, -2).split('\r\n');
    for (const line of lines) assert.ok(!line.includes('\n') && !line.includes('\r'), `a bare line break in ${line}`);
    return lines;
}

test('the export page shows the CSV card after the print documents', async () => {
    await act(() => page.selectOption('#monthSelect', 'oktober'));
    await act(() => page.click('#navExport'));
    const card = page.locator('#exportCsvCard');
    assert.ok(await card.isVisible());
    assert.equal(await card.locator('h3').textContent(), 'CSV für Tabellenkalkulation');
    assert.equal(await page.textContent('#exportCsvMonth'), 'Monat als CSV');
    assert.equal(await page.textContent('#exportCsvYear'), 'Schuljahr als CSV');
    // Framed like a card, and after the list of print documents.
    const style = await card.evaluate((element) => getComputedStyle(element));
    assert.equal(style.borderTopStyle, 'solid');
    assert.ok(await page.locator('#exportList + #exportCsvCard').count() === 1);
    await page.screenshot({ path: '/tmp/csvExport-card.png' });
});

test('"Monat als CSV" saves the active month with its entries and day lines', async () => {
    const { name, bytes } = await downloadFrom('#exportCsvMonth');
    assert.equal(name, 'Monatsnachweis-Oktober-2026.csv');
    const lines = linesOf(bytes);
    assert.equal(lines[0], 'Datum;Tag;Zeile;Zuordnung;von;bis;Pause abgezogen (min);Stunden;Tätigkeit;Notiz;'
        + 'Plan (h);Ist (h);Abw. Plan (h)');
    // The heading, 31 day lines and the two entries; 13 cells in every line here.
    assert.equal(lines.length, 1 + 31 + 2);
    // The plan and "DB" credit 7,50 hours, 1,83 above the plan of 5,67.
    assert.equal(lines[1], '01.10.2026;Do;Tag;;08:00;13:40;0;;;;5,67;7,50;1,83');
    // The note's formula is defused; the activity with ; and " is one quoted cell.
    assert.equal(lines[2], "01.10.2026;Do;Eintrag;Schulassistenz;08:00;13:40;0;5,67;;'=1+1;;;");
    // 460 minutes of work need 30 minutes of break: the gap covers 20, the other 10
    // are deducted from the later entry.
    assert.equal(lines[3], '01.10.2026;Do;Eintrag;DB;14:00;16:00;10;1,83;"Elterngespräch; ""kurz""";;;;');
    // A school day without entries: its whole plan below zero, as a number.
    assert.equal(lines[4], '02.10.2026;Fr;Tag;;08:00;13:40;0;;;;5,67;0,00;-5,67');
    assert.match(await page.textContent('#saveState'), /CSV erstellt: Monatsnachweis-Oktober-2026\.csv/);
});

test('"Schuljahr als CSV" saves the thirteen months of the year table', async () => {
    const { name, bytes } = await downloadFrom('#exportCsvYear');
    assert.equal(name, 'Jahresauswertung-2026-2027.csv');
    const lines = linesOf(bytes);
    assert.equal(lines.length, 14);
    assert.equal(lines[0], 'Monat;Vertrag-Soll;Planzeit;Ist;ausbezahlt;Saldo Monat;Saldo gesamt;Urlaub;Krank;SK/SbA;'
        + 'Vertretung;DB;Fahrzeit;Sonstiges');
    const rows = lines.slice(1).map((line) => line.split(';'));
    assert.deepEqual(rows.map((row) => row[0]), ['August 2026', 'September 2026', 'Oktober 2026', 'November 2026',
        'Dezember 2026', 'Januar 2027', 'Februar 2027', 'März 2027', 'April 2027', 'Mai 2027', 'Juni 2027',
        'Juli 2027', 'August 2027']);
    for (const row of rows) assert.equal(row.length, 14);
    // August: 13 accounting dates of 5,4 hours, nothing worked; from the opening balance of 10.
    assert.deepEqual(rows[0].slice(1, 7).filter((_, i) => i !== 1), ['70,20', '0,00', '0,00', '-70,20', '-60,20']);
    // October: 22 weekdays of 5,4 hours (the autumn vacation counts); the 7,50 hours
    // credited, 1,83 of them "DB".
    assert.equal(rows[2][1], '118,80');
    assert.equal(rows[2][3], '7,50');
    assert.equal(rows[2][5], '-111,30');
    assert.equal(rows[2][11], '1,83');
    assert.match(await page.textContent('#saveState'), /CSV erstellt: Jahresauswertung-2026-2027\.csv/);
});
