// The export page and its six printed documents in Chromium, as a user at her desk
// would make them: a school year with a September full of entries, the page's print
// function replaced (init script) so no dialog opens, every card's "PDF erstellen"
// clicked, and the print area turned into a PDF with the print style sheet. The PDFs
// are read with poppler: A4 landscape pages, the expected page count of a full
// month, and the texts each document must carry. axe-core checks the export page.
// One server and one page for the file.
import { after, before, test } from 'node:test';
import assert from 'node:assert/strict';
import { mkdtempSync, rmSync, writeFileSync } from 'node:fs';
import { createRequire } from 'node:module';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { PASSWORD, actOn, enterApp, launchBrowser, newDataFolder, openApp, removeDataFolder, startServer }
    from './harness.mjs';
import { countPrintRequests, printToPdf } from './printing.mjs';
import { versionOneStore, writeSeenNotices } from './storeFixtures.mjs';

const AXE_SCRIPT = createRequire(import.meta.url).resolve('axe-core/axe.min.js');
const TODAY = '2026-10-01';
const MONTH_PAGES = 4; // measured once; a change of the print layout shows here
const EARLY_START = 'BV: 14.9.2026: Zeit außerhalb des regelmäßigen Rahmens 06:00-19:00.';

const week = (slots) => Object.fromEntries(Object.entries(slots).map(([day, [from, to]]) => [day, { from, to }]));

// Every weekday of September 2026 worked as planned, with a few notes; the 14th
// starts early (a notice the user has marked as seen) and the 29th is a sick day.
function septemberEntries() {
    const entries = [];
    for (let day = 1; day <= 30; day += 1) {
        const date = `2026-09-${String(day).padStart(2, '0')}`;
        const weekday = new Date(`${date}T12:00:00Z`).getUTCDay();
        if (weekday === 0 || weekday === 6) continue;
        const base = { id: `e${day}`, date, pauseMinutes: '', activity: '', note: '' };
        if (day === 29) {
            entries.push({ ...base, assignment: 'Krank', from: '', to: '' });
        } else if (day === 14) {
            entries.push({ ...base, assignment: 'Schulassistenz', from: '05:30', to: '13:40', activity: 'Ausflug vorbereitet' });
        } else {
            entries.push({ ...base, assignment: 'Schulassistenz', from: '08:00', to: weekday === 5 ? '14:30' : '13:40' });
        }
        if (day === 16) {
            entries.push({ ...base, id: 'e16b', assignment: 'Fortbildung', from: '15:00', to: '17:00', activity: 'Erste Hilfe' });
        }
    }
    return entries;
}

const RECORD = {
    schoolYearStart: 2026,
    profile: {
        firstName: 'Erika', lastName: 'Muster', contractHours: 27, vacationDays: 27.5, workDays: 5,
        workWeekdays: [1, 2, 3, 4, 5], openingBalance: 3.5,
        students: [{ id: 's1', name: 'K1' }, { id: 's2', name: 'K2' }],
    },
    contractPeriods: [
        { id: 'c1', label: 'Vertrag 1', validFrom: '2026-08-01', validTo: '', hoursPerWeek: 27, workWeekdays: [1, 2, 3, 4, 5] },
    ],
    schedulePeriods: [{ id: 'p1', label: 'Stundenplan 1', validFrom: '2026-08-01', validTo: '2027-08-18', children: [
        { id: 'k1', studentId: 's1', name: 'K1', preLeadMinutes: 0, postLeadMinutes: 0,
            evenWeek: week({ Mo: ['08:00', '13:40'], Di: ['08:00', '13:40'], Mi: ['08:00', '13:40'], Do: ['08:00', '13:40'], Fr: ['08:00', '13:40'] }),
            oddWeek: week({ Mo: ['08:00', '13:40'] }) },
        { id: 'k2', studentId: 's2', name: 'K2', preLeadMinutes: 0, postLeadMinutes: 0,
            evenWeek: week({ Fr: ['13:40', '14:30'] }), oddWeek: week({ Fr: ['13:40', '14:30'] }) },
    ] }],
    entries: { september: septemberEntries() },
    warningAcknowledgements: { [`2026|september|${EARLY_START}`]: '2026-09-15T08:00:00.000Z' },
};

let folder;
let pdfFolder;
let server;
let browser;
let page;

before(async () => {
    folder = newDataFolder();
    pdfFolder = mkdtempSync(join(tmpdir(), 'taktwerk-pdf-'));
    versionOneStore(folder, PASSWORD, RECORD);
    writeSeenNotices(folder, '2026-08-01T08:00:00.000Z');
    server = await startServer(folder, { today: TODAY });
    browser = await launchBrowser();
    // The page's Content-Security-Policy allows no injected script; axe needs one.
    let context;
    ({ context, page } = await openApp(browser, server, { bypassCSP: true }));
    await countPrintRequests(context);
    await page.reload();
    await page.waitForFunction(() => Number(document.documentElement.dataset.answers) >= 1);
    await page.setViewportSize({ width: 1280, height: 860 });
    await enterApp(page);
    await actOn(page, () => page.selectOption('#monthSelect', 'september'));
    await actOn(page, () => page.click('#navExport'));
});

after(async () => {
    await browser?.close();
    await server?.stop();
    removeDataFolder(folder);
    if (pdfFolder) rmSync(pdfFolder, { recursive: true, force: true });
});

const card = (title) => page.getByRole('article', { name: title, exact: true });

// Clicks the card's "PDF erstellen", waits for the print request and returns the
// PDF of the print media as {pages, pageSize, text}.
async function printCard(title, fileStem) {
    const printed = await printToPdf(page, () => card(title).getByRole('button', { name: 'PDF erstellen' }).click(),
        join(pdfFolder, `${fileStem}.pdf`));
    assert.equal(await page.getAttribute('#printView', 'aria-hidden'), 'false');
    assert.equal(await page.isVisible('#printView'), false, 'the print area stays invisible on screen');
    if (process.env.TAKTWERK_KEEP_PDF) writeFileSync(join(process.env.TAKTWERK_KEEP_PDF, `${fileStem}.pdf`), printed.pdf);
    return { ...printed, text: printed.text.replace(/[ \t]+/g, ' ') };
}

function assertTexts(document, texts) {
    for (const expected of texts) assert.ok(document.text.includes(expected), `missing "${expected}" in:\n${document.text}`);
}

test('the export page shows readiness, the note and six cards', async () => {
    const pills = await page.locator('#exportList .export-readiness li').allInnerTexts();
    assert.equal(pills.length, 3);
    // September's only warning is the notice marked as seen; other months are still open.
    assert.equal(pills[0], 'Monat ohne offene Hinweise');
    assert.equal(pills[1], 'Monat noch offen');
    assert.match(pills[2], /^\d+ offene Punkte im Schuljahr$/);
    const colours = await page.locator('#exportList .status-pill').evaluateAll((list) =>
        list.map((pill) => getComputedStyle(pill).color));
    assert.deepEqual(colours, ['rgb(8, 116, 67)', 'rgb(159, 91, 0)', 'rgb(159, 91, 0)'], 'green, amber, amber');
    assert.ok(await page.getByText('Vor dem Export empfiehlt sich ein Blick in die Warnungsseite.').isVisible());
    assert.deepEqual(await page.locator('#exportList .export-card-context').allInnerTexts(), [
        'Aktueller Monat: September 2026', 'Aktueller Monat: September 2026', 'Aktuelles Schuljahr: 2026/2027',
        'Aktuelles Schuljahr: 2026/2027', 'Aktuelles Schuljahr: 2026/2027', 'Allgemein']);
    assert.equal(await page.locator('#exportList').getByRole('button', { name: 'PDF erstellen' }).count(), 6);
    assert.equal(await page.getAttribute('#printView', 'aria-hidden'), 'true', 'nothing printed yet');
    if (process.env.TAKTWERK_KEEP_PDF) await page.screenshot({ path: join(process.env.TAKTWERK_KEEP_PDF, 'exportPage.png'), fullPage: true });
});

test('the export page has no serious accessibility violation', async () => {
    await page.addScriptTag({ path: AXE_SCRIPT });
    const results = await page.evaluate(() => window.axe.run(document, { resultTypes: ['violations'] }));
    const serious = results.violations
        .filter((violation) => ['serious', 'critical'].includes(violation.impact))
        .flatMap((violation) => violation.nodes.map((node) => `${violation.id}: ${node.target.join(' ')}`));
    assert.deepEqual(serious, []);
});

test('the month document: the full September on A4 landscape with its warnings', async () => {
    const document = await printCard('Monatsnachweis', 'month');
    assert.equal(document.pageSize, '842 x 595');
    assert.equal(document.pages, MONTH_PAGES);
    assertTexts(document, ['Stundennachweis Mobile Assistenzdienste', 'Erika Muster', 'K1, K2', 'September',
        '1.9.2026', '30.9.2026', 'Ausflug vorbereitet', 'Erste Hilfe', 'Deckblatt Mobile Assistenzdienste',
        'Monatsrechnung', 'Abwesenheiten und Prüfwerte', 'Datum, Abrechnungsstelle/Leitung', EARLY_START]);
});

test('the compact month document: header and footer without day rows', async () => {
    const document = await printCard('Monatsnachweis kompakt', 'monthCompact');
    assert.equal(document.pageSize, '842 x 595');
    assert.equal(document.pages, 1);
    assertTexts(document, ['Stundennachweis Mobile Assistenzdienste', 'Deckblatt Mobile Assistenzdienste',
        'Stundensaldo gesamt', 'Krank', '29.9.2026', 'Datum, Mitarbeiter/in', EARLY_START]);
    assert.ok(!document.text.includes('Tätigkeit'), 'no day table');
});

test('the year document', async () => {
    const document = await printCard('Jahresauswertung', 'year');
    assert.equal(document.pageSize, '842 x 595');
    assert.equal(document.pages, 1);
    assertTexts(document, ['Jahresauswertung', 'Schuljahr 2026/2027', 'Name', 'Erika Muster', 'Stand', '1.10.2026',
        'Saldo gesamt', 'Urlaubsanspruch', '27.5 Tage', 'Vertragsstunden', '27,00 h', 'August 2026',
        'September 2026', 'August 2027', 'Fahrzeit', 'Sonstiges']);
});

test('the works-agreement document', async () => {
    const document = await printCard('Urlaub Betriebsvereinbarung', 'bv');
    assert.equal(document.pageSize, '842 x 595');
    assert.equal(document.pages, 1);
    assertTexts(document, ['Urlaubsprüfung nach Betriebsvereinbarung', 'Anspruch', '27.5 Tage', 'Ferienblock',
        'Herbstferien', 'Weihnachtsferien', 'Osterferien', 'Sommerferien', 'fehlt', '12.10.2026']);
});

test('the timetable document', async () => {
    const document = await printCard('Stundenplan', 'schedule');
    assert.equal(document.pageSize, '842 x 595');
    assert.equal(document.pages, 1);
    // The narrow tiles wrap their labels ("Zeugnistag" / "Halbjahr").
    assertTexts(document, ['Stundenplan 1', 'Halbjahr', '29.1.2027', 'Sommer', '7.7.2027', 'Ende Zeugnistag', '10:40', '1.8.2026 - 18.8.2027', 'Vorlauf 0 min · Nachlauf 0 min', 'Gerade Woche · 28,33 h',
        'Ungerade Woche', 'wie andere Woche']);
});

test('the help document', async () => {
    const document = await printCard('Berechnungsgrundlage', 'help');
    assert.equal(document.pageSize, '842 x 595');
    assert.equal(document.pages, 2);
    assertTexts(document, ['Anleitung und Berechnungsgrundlage', 'Schuljahr 2026/2027', 'Erika Muster',
        'Pausenberechnung', 'Bewusste Unterschiede zur Excel']);
});
