// The warnings page in Chromium over a school year with open points of every kind:
// the counts and the navigation badge, the filters, the jump of a card to its month
// and day or to its view, and a notice marked as seen, listed apart, kept across a
// restart and shown again. One server per process over one data folder; the tests
// run in order.
import { after, before, test } from 'node:test';
import assert from 'node:assert/strict';
import { actOn, enterApp, launchBrowser, newDataFolder, openApp, removeDataFolder, startServer } from './harness.mjs';
import { SAMPLE_TODAY, writeSampleYear } from './sampleYear.mjs';

// The open points of the sample year, as their cards show them (body text).
const CONTRACT_WITHOUT_START = 'Vertrag 2: Gültig-von-Datum fehlt; Vertragszeitraum bitte prüfen.';
const TIMETABLE_CONFLICT = '14.9.2026: zeitlicher Konflikt im Stundenplan 11:30-12:00 (K1 / K2).';
const EARLY_TIME = '15.9.2026: Zeit außerhalb des regelmäßigen Rahmens 06:00-19:00.';
const OVERLAP = '16.9.2026: Einträge überschneiden sich 09:00-10:00 (Fortbildung / Sonstiges).';
const LATE_TIME = '5.10.2026: Zeit außerhalb des regelmäßigen Rahmens 06:00-19:00.';
// The leave the works agreement expects in each vacation (one warning per month).
const LEAVE_MONTHS = ['Oktober 2026 · 12.10.2026', 'Dezember 2026 · 23.12.2026', 'Januar 2027 · 4.1.2027',
    'März 2027 · 22.3.2027', 'Juli 2027 · 8.7.2027'];

let folder;
let server;
let browser;
let page;

async function startWithPage() {
    server = await startServer(folder, { today: SAMPLE_TODAY });
    browser = await launchBrowser();
    ({ page } = await openApp(browser, server));
    await page.setViewportSize({ width: 1280, height: 860 });
    await enterApp(page);
}

async function stop() {
    await browser?.close();
    await server?.stop();
}

before(async () => {
    folder = newDataFolder();
    writeSampleYear(folder);
    await startWithPage();
});

after(async () => {
    await stop();
    removeDataFolder(folder);
});

const act = (step) => actOn(page, step);

async function showWarnings() {
    await page.waitForSelector('#warningsNav:not([hidden])');
    if (!(await page.isVisible('#warningsView'))) await act(() => page.click('#warningsNav'));
}

const cards = () => page.locator('#warningsPage .warning-list .warning-card');
const cardTexts = () => cards().locator('p').allTextContents();
const cardMetas = () => cards().locator('.warning-card-meta').allTextContents();
const card = (text) => cards().filter({ hasText: text });
const badge = () => page.textContent('#warningsNavCount');
const filterButton = (label) => page.getByRole('tab', { name: label, exact: true });

// Waits (a few seconds at most) until the navigation badge shows `count`; the badge
// may follow in a background answer.
async function badgeShows(count) {
    await page.waitForFunction((text) => document.getElementById('warningsNavCount').textContent === text,
        String(count), { timeout: 5000 }).catch(() => {});
    assert.equal(await badge(), String(count));
}

test('the page lists every open point, counted in its head, its badges and the navigation', async () => {
    await showWarnings();
    await badgeShows(10);
    assert.equal(await page.getAttribute('#warningsNav', 'title'), '1 Fehler, 7 Warnungen, 2 Hinweise');
    assert.equal(await page.textContent('#warningsPageSummary'), '1 Fehler · 7 Warnungen · 2 Hinweise');
    assert.deepEqual(await page.locator('.warning-counts .warning-count').allTextContents(),
        ['1 Fehler', '7 Warnungen', '2 Hinweise']);
    assert.deepEqual(await cardMetas(), ['Stammdaten', 'September 2026 · 14.9.2026', 'September 2026 · 15.9.2026',
        'September 2026 · 16.9.2026', 'Oktober 2026 · 5.10.2026', ...LEAVE_MONTHS]);
    assert.deepEqual(await cards().locator('.warning-card-title').allTextContents(), ['Warnung', 'Warnung',
        'Hinweis · Betriebsvereinbarung', 'Fehler', 'Hinweis · Betriebsvereinbarung', 'Warnung', 'Warnung',
        'Warnung', 'Warnung', 'Warnung']);
    assert.deepEqual(await card(EARLY_TIME).locator('button').allTextContents(), ['öffnen', 'gesehen']);
    assert.deepEqual(await card('Herbstferien').locator('button').allTextContents(), ['öffnen', 'eintragen']);
    assert.deepEqual(await card(OVERLAP).locator('button').allTextContents(), ['öffnen']);

    // Each severity has its colour, on the title and the thick left border alike.
    const looks = await cards().evaluateAll((list) => list.map((element) => {
        const style = getComputedStyle(element);
        return { severity: element.className.replace('warning-card severity-', ''),
            border: style.borderLeftColor, width: style.borderLeftWidth,
            title: getComputedStyle(element.querySelector('.warning-card-title')).color };
    }));
    const colours = new Map();
    for (const look of looks) {
        assert.equal(look.title, look.border, `${look.severity}: title and border`);
        assert.equal(look.width, '5px');
        if (!colours.has(look.severity)) colours.set(look.severity, look.border);
        assert.equal(look.border, colours.get(look.severity), `one colour per severity (${look.severity})`);
    }
    assert.equal(new Set(colours.values()).size, 3, 'error, warning and notice look different');
});

test('the filters narrow the list to their kind of point', async () => {
    const cases = [
        { label: 'Fehler', texts: [OVERLAP] },
        { label: 'Hinweise', texts: [EARLY_TIME, LATE_TIME] },
        { label: 'Einrichtung', texts: [CONTRACT_WITHOUT_START, TIMETABLE_CONFLICT] },
        { label: 'Warnungen', metas: ['Stammdaten', 'September 2026 · 14.9.2026', ...LEAVE_MONTHS] },
        { label: 'Alle', count: 10 },
    ];
    for (const { label, texts, metas, count } of cases) {
        await act(() => filterButton(label).click());
        const selected = await page.locator('.warning-filters [role="tab"][aria-selected="true"]').allTextContents();
        assert.deepEqual(selected, [label], `${label}: the one selected tab`);
        assert.equal(await filterButton(label).evaluate((button) => button.classList.contains('is-active')), true);
        if (texts) assert.deepEqual(await cardTexts(), texts, label);
        if (metas) assert.deepEqual(await cardMetas(), metas, label);
        if (count) assert.equal(await cards().count(), count, label);
        // The counts and the badge keep counting everything.
        assert.equal(await page.textContent('#warningsPageSummary'), '1 Fehler · 7 Warnungen · 2 Hinweise');
        assert.equal(await badge(), '10');
    }
});

test('a card opens its month scrolled to the day, or the view of its setting', async () => {
    await act(() => card(OVERLAP).getByRole('button', { name: 'öffnen' }).click());
    assert.equal(await page.isVisible('#monthView'), true);
    assert.equal(await page.isVisible('#warningsView'), false);
    assert.equal(await page.inputValue('#monthSelect'), 'september');
    await page.waitForSelector('#day-2026-09-16.row-highlight');
    await page.waitForFunction(() => {
        const box = document.getElementById('day-2026-09-16').getBoundingClientRect();
        return box.top >= 0 && box.bottom <= window.innerHeight;
    });
    assert.equal(await page.locator('#entriesTable .row-highlight').count(), 1, 'only that day flashes');

    await showWarnings();
    await act(() => card(CONTRACT_WITHOUT_START).getByRole('button', { name: 'öffnen' }).click());
    assert.equal(await page.isVisible('#settingsView'), true);
    assert.match(await page.textContent('#contractPeriod-c2'), /Warnung: Gültig-von-Datum fehlt; Zeitraum bitte prüfen\./);

    await showWarnings();
    await act(() => card(TIMETABLE_CONFLICT).getByRole('button', { name: 'öffnen' }).click());
    assert.equal(await page.isVisible('#monthView'), true);
    await page.waitForSelector('#day-2026-09-14.row-highlight');
});

test('a notice marked as seen leaves the list and the count, and is listed apart', async () => {
    await showWarnings();
    await act(() => card(EARLY_TIME).getByRole('button', { name: 'gesehen' }).click());
    await badgeShows(9);
    assert.equal(await page.textContent('#warningsPageSummary'), '1 Fehler · 7 Warnungen · 1 Hinweise');
    assert.equal(await card(EARLY_TIME).count(), 0);
    assert.equal(await card(LATE_TIME).count(), 1, 'the same notice of another day stays');
    const seen = page.locator('#warningsPage details.seen-notices');
    assert.equal(await seen.locator('summary').textContent(), 'Als gesehen markierte Hinweise (1)');
    assert.equal(await seen.evaluate((panel) => panel.open), false, 'closed at first');
    await act(() => seen.locator('summary').click());
    const item = seen.locator('.seen-item');
    assert.equal(await item.locator('.warning-card-meta').textContent(), 'September 2026 · 15.9.2026');
    assert.equal(await item.locator('.seen-text').textContent(), EARLY_TIME);

    // The month view no longer shows it either.
    await act(() => page.click('#navMonth'));
    await act(() => page.selectOption('#monthSelect', 'september'));
    assert.doesNotMatch(await page.textContent('#warnings'), /15\.9\.2026: Zeit außerhalb/);
    assert.match(await page.textContent('#warnings'), /16\.9\.2026: Einträge überschneiden sich/);
});

test('the seen notice survives a restart and can be shown again', async () => {
    await page.waitForFunction(() => document.getElementById('saveState').textContent.startsWith('Gespeichert '));
    await stop();
    await startWithPage();
    await showWarnings();
    await badgeShows(9);
    const seen = page.locator('#warningsPage details.seen-notices');
    assert.equal(await seen.locator('summary').textContent(), 'Als gesehen markierte Hinweise (1)');
    await act(() => seen.locator('summary').click());
    await act(() => seen.getByRole('button', { name: 'wieder anzeigen' }).click());
    await badgeShows(10);
    assert.equal(await card(EARLY_TIME).count(), 1);
    assert.equal(await seen.count(), 0, 'nothing left to list apart');
});
