// The month view in Chromium, as a school assistant uses it: recording days, the
// time pair's messages, class trips, keyboard and focus, closing and reopening,
// suggestions, compact mode and the filter, jumps to a day, the sheet, and nothing
// lost across reloads, Sperren and restarts. One server (its clock on 1 December
// 2026) and one page for the file; the tests run in order.
import { after, before, test } from 'node:test';
import assert from 'node:assert/strict';
import { PASSWORD, actOn, enterApp, launchBrowser, newDataFolder, openApp, removeDataFolder, startServer } from './harness.mjs';
import { openStoredRecord, versionOneStore, writeSeenNotices } from './storeFixtures.mjs';

const TODAY = '2026-12-01';

// Erika Muster with pupil "Kind A", 27 hours on Monday to Friday from 1 September
// 2026 (August lies before the contract); Kind A is planned 08:00-13:40 in even
// weeks and 07:30-14:30 in odd weeks.
const RECORD = {
    schoolYearStart: 2026,
    profile: {
        firstName: 'Erika', lastName: 'Muster', vacationDays: 30, workWeekdays: [1, 2, 3, 4, 5],
        students: [{ id: 's1', name: 'Kind A' }],
    },
    contractPeriods: [{ id: 'c1', label: 'Vertrag 1', validFrom: '2026-09-01', validTo: '', hoursPerWeek: 27,
        workWeekdays: [1, 2, 3, 4, 5] }],
    schedulePeriods: [{ id: 'p1', label: 'Stundenplan 1', validFrom: '2026-08-01', validTo: '2027-08-31',
        children: [{ id: 'k1', studentId: 's1', name: 'Kind A', preLeadMinutes: 0, postLeadMinutes: 0,
            evenWeek: Object.fromEntries(['Mo', 'Di', 'Mi', 'Do', 'Fr'].map((day) => [day, { from: '08:00', to: '13:40' }])),
            oddWeek: Object.fromEntries(['Mo', 'Di', 'Mi', 'Do', 'Fr'].map((day) => [day, { from: '07:30', to: '14:30' }])),
        }] }],
    entries: {},
};

let folder;
let server;
let browser;
let page;
let dialogs = [];
let dialogAnswer = true;

async function startWithPage() {
    server = await startServer(folder, { today: TODAY });
    browser = await launchBrowser();
    ({ page } = await openApp(browser, server));
    await page.setViewportSize({ width: 1280, height: 860 });
    page.on('dialog', async (dialog) => {
        dialogs.push({ type: dialog.type(), message: dialog.message() });
        if (dialogAnswer) await dialog.accept();
        else await dialog.dismiss();
    });
    await enterApp(page);
}

before(async () => {
    folder = newDataFolder();
    versionOneStore(folder, PASSWORD, RECORD);
    writeSeenNotices(folder, '2026-11-01T08:00:00.000Z');
    await startWithPage();
});

after(async () => {
    await browser?.close();
    await server?.stop();
    removeDataFolder(folder);
});

const act = (step) => actOn(page, step);

const status = () => page.textContent('#saveState');
// Lets the save of earlier edits finish (180 ms after the last change), so that its
// confirmation does not replace a message the next step checks.
const settle = () => new Promise((resolve) => setTimeout(resolve, 600));
const rows = (date) => page.locator(`#rows-${date}`);

async function showMonth(key) {
    if (!(await page.isVisible('#monthView'))) await act(() => page.click('[data-view="month"]'));
    if ((await page.inputValue('#monthSelect')) !== key) await act(() => page.selectOption('#monthSelect', key));
}

// The ids of the entries shown on the date, in their order.
const entryIds = (date) => rows(date).locator('select[data-field="assignment"]').evaluateAll(
    (selects) => selects.map((select) => select.dataset.entryId));

async function addFromMenu(date, menu, kind) {
    await rows(date).locator('button.menu-button', { hasText: menu }).first().click();
    await act(() => rows(date).locator(`button[data-assignment="${kind}"]`).first().click());
}

test('quick add on a school day gives an entry bound to the timetable', async () => {
    await showMonth('september');
    await act(() => rows('2026-09-14').locator('button', { hasText: '+ Assistenz' }).click());
    const [id] = await entryIds('2026-09-14');
    assert.equal(await page.inputValue(`#assignment-${id}`), 'Schulassistenz');
    assert.equal(await page.inputValue(`#from-${id}`), '08:00');
    assert.equal(await page.inputValue(`#to-${id}`), '13:40');
    const row = rows('2026-09-14');
    assert.equal(await row.locator('.badge').textContent(), 'aus Stundenplan');
    assert.equal(await row.locator('.col-duration strong').textContent(), '5,67 h');
    assert.equal(await row.locator('.badge').evaluate((badge) => getComputedStyle(badge).color), 'rgb(33, 104, 105)');
    assert.match(await row.locator('.col-date').textContent(), /Ist 5,67 h/);
    await page.waitForFunction(() => document.getElementById('saveState').textContent.startsWith('Gespeichert '));
});

test('a time pair is stored only when complete, and the half-typed time survives other changes', async () => {
    await addFromMenu('2026-09-12', '+ Weitere Tätigkeit', 'Sonstiges');
    const [id] = await entryIds('2026-09-12');
    await act(() => page.fill(`#from-${id}`, '08:00'));
    assert.equal(await status(), 'Zeitpaar wird gespeichert, sobald Von und Bis vollständig ausgefüllt sind');
    await act(() => page.fill(`#to-${id}`, '07:30'));
    assert.equal(await status(), 'Zeitpaar ist ungültig; Ende muss nach Beginn liegen');

    await act(() => rows('2026-09-12').locator('button', { hasText: '+ weiterer Assistenz' }).click());
    assert.equal((await entryIds('2026-09-12')).length, 2);
    assert.equal(await page.inputValue(`#from-${id}`), '08:00', 'the draft is still shown');
    assert.equal(await page.inputValue(`#to-${id}`), '07:30');

    await act(() => page.fill(`#to-${id}`, '12:00'));
    assert.equal(await rows('2026-09-12').locator('.col-duration strong').first().textContent(), '4,00 h');
    const weekend = await rows('2026-09-12').locator('.day-block').evaluate((block) => getComputedStyle(block).backgroundColor);
    assert.equal(weekend, 'rgb(232, 238, 246)', 'a weekend row has its colour');
});

test('a class trip removes school assistance from its day and refuses new', async () => {
    await act(() => rows('2026-09-15').locator('button', { hasText: '+ Assistenz' }).click());
    await addFromMenu('2026-09-15', '+ Weitere Tätigkeit', 'Klassenfahrt');
    const kinds = await rows('2026-09-15').locator('select[data-field="assignment"]').evaluateAll(
        (selects) => selects.map((select) => select.value));
    assert.deepEqual(kinds, ['Klassenfahrt']);
    await act(() => rows('2026-09-15').locator('button', { hasText: '+ weiterer Assistenz' }).click());
    assert.equal(await status(), 'Schulassistenz kann an einem Klassenfahrt-Tag nicht zusätzlich eingetragen werden');
    assert.equal((await entryIds('2026-09-15')).length, 1);
    // The menu opens below its button, above the other days, and closes on a click
    // outside and on Escape.
    const menuButton = rows('2026-09-16').locator('button.menu-button', { hasText: '+ Abwesenheit' });
    await menuButton.click();
    const menu = page.locator('#menu-absence-2026-09-16');
    assert.equal(await menu.evaluate((list) => list.matches(':popover-open')), true);
    const [buttonBox, menuBox] = [await menuButton.boundingBox(), await menu.boundingBox()];
    assert.ok(Math.abs(menuBox.x - buttonBox.x) < 2 && menuBox.y >= buttonBox.y + buttonBox.height, 'below its button');
    assert.ok(await page.isVisible('#menu-absence-2026-09-16 button[data-assignment="Krank"]'));
    await page.mouse.click(5, 5);
    assert.equal(await page.locator('.quick-menu-list:popover-open').count(), 0);
    await menuButton.click();
    await page.keyboard.press('Escape');
    assert.equal(await page.locator('.quick-menu-list:popover-open').count(), 0);
    assert.equal(await page.evaluate(() => document.activeElement.textContent), '+ Abwesenheit');
});

test('the keyboard walks a row, and storing a time keeps focus and scroll position', async () => {
    await act(() => rows('2026-09-16').locator('button', { hasText: '+ Assistenz' }).click());
    const [id] = await entryIds('2026-09-16');
    await page.focus(`#assignment-${id}`);
    const order = [];
    for (let step = 0; step < 12; step += 1) {
        await page.keyboard.press('Tab');
        order.push(await page.evaluate(() => {
            const element = document.activeElement;
            return element.dataset.field ?? element.dataset.action ?? element.textContent;
        }));
    }
    // A time field takes two Tab stops in Chromium (hours, minutes) before the next field.
    const fields = order.filter((name, index) => name !== order[index - 1]);
    assert.deepEqual(fields.slice(0, 5), ['from', 'to', 'activity', 'note', 'deleteEntry']);

    const scroller = page.locator('.main');
    await page.evaluate(() => document.getElementById('rows-2026-09-16').scrollIntoView({ block: 'center' }));
    const scrolled = await scroller.evaluate((main) => main.scrollTop);
    await page.focus(`#to-${id}`);
    await act(() => page.keyboard.type('1500'));
    await page.waitForFunction(() => !document.querySelector('#rows-2026-09-16 .badge'));
    assert.equal(await page.evaluate(() => document.activeElement.id), `to-${id}`, 'focus stays in the field');
    assert.equal(await page.inputValue(`#to-${id}`), '15:00');
    assert.equal(await scroller.evaluate((main) => main.scrollTop), scrolled, 'the page does not jump');
});

test('closing refuses in order, closes, and reopens only when confirmed', async () => {
    dialogs = [];
    await showMonth('dezember');
    await settle();
    await act(() => page.click('#monthClosed'));
    assert.equal(await status(), 'Monat kann noch nicht gesperrt werden: Dezember 2026 endet erst am 31.12.2026.');
    assert.deepEqual(dialogs.pop(), { type: 'alert', message: await status() });

    await showMonth('november');
    await act(() => page.click('#monthClosed'));
    assert.equal(await status(),
        'Monat kann noch nicht gesperrt werden. Zuerst die vorherigen Monate abschließen: September 2026, Oktober 2026.');
    assert.equal(dialogs.pop().message, await status());

    // September has a school-assistance entry without times on a Saturday: an error.
    await showMonth('september');
    await act(() => page.click('#monthClosed'));
    assert.match(await status(), /^Monat kann nicht gesperrt werden: \d+ Fehler müssen zuerst korrigiert werden\.$/);
    const alert = dialogs.pop();
    assert.ok(alert.message.startsWith(`${await status()}\n\n`));
    assert.match(alert.message, /12\.9\.2026/);

    const [, untimed] = await entryIds('2026-09-12');
    await act(() => page.click(`#rows-2026-09-12 button[data-entry-id="${untimed}"][data-action="deleteEntry"]`));
    await settle();
    await act(() => page.click('#monthClosed'));
    assert.equal(await page.textContent('#monthClosed'), 'Monat entsperren');
    assert.equal(await page.$eval('#monthClosed', (button) => getComputedStyle(button).fontWeight), '700');
    assert.match(await page.textContent('#warnings'), /^Monat abgeschlossen · 1\.12\.2026, 09:\d\d:\d\d\. Berechnungswerte/);
    assert.equal(await page.locator('#entriesTable input:not([disabled])').count(), 0, 'the day table is read-only');
    assert.equal(await page.isDisabled('#paidPlusHours'), true);
    assert.equal(await page.isDisabled('#generateSuggestions'), true);

    await showMonth('august');
    assert.match(await page.textContent('#warnings'), /Monat ist vorübergehend schreibgeschützt, weil ein späterer Monat/);
    assert.equal(await page.isDisabled('#paidPlusHours'), true);

    await showMonth('september');
    dialogAnswer = false;
    await act(() => page.click('#monthClosed'));
    assert.equal(dialogs.pop().message, 'Monat wirklich entsperren? Danach können Einträge, Stammdaten und ' +
        'Berechnungsgrundlagen wieder auf diesen Monat wirken.');
    assert.equal(await page.textContent('#monthClosed'), 'Monat entsperren', 'cancelled: still closed');
    dialogAnswer = true;
    await act(async () => {
        await page.click('#monthClosed');
        await page.waitForFunction(() => document.getElementById('monthClosed').textContent === 'Monat sperren');
    });
    assert.equal(await page.isDisabled('#paidPlusHours'), false);
});

test('suggestions fill the open months and keep a manual entry', async () => {
    await showMonth('oktober');
    await addFromMenu('2026-10-05', '+ Weitere Tätigkeit', 'Fortbildung');
    const [manual] = await entryIds('2026-10-05');
    await act(() => page.fill(`#from-${manual}`, '08:00'));
    await act(() => page.fill(`#to-${manual}`, '12:00'));
    await act(() => page.fill(`input[data-entry-id="${manual}"][data-field="activity"]`, 'Kurs <b>Erste Hilfe</b>'));

    const created = page.waitForFunction(() => /^\d+ Einträge ergänzt$/.test(document.getElementById('saveState').textContent));
    await act(() => page.click('#generateSuggestions'));
    await created;
    assert.equal(await page.inputValue('#monthSelect'), 'september', 'the month of the first new entry');
    await showMonth('oktober');
    const kinds = await rows('2026-10-05').locator('select[data-field="assignment"]').evaluateAll(
        (selects) => selects.map((select) => select.value));
    assert.deepEqual(kinds, ['Fortbildung', 'Schulassistenz'], 'training leaves room for school assistance');
    assert.equal(await page.inputValue(`input[data-entry-id="${manual}"][data-field="activity"]`), 'Kurs <b>Erste Hilfe</b>');
    assert.equal((await entryIds('2026-10-12')).length, 1);
    assert.equal(await rows('2026-10-12').locator('select').inputValue(), 'Urlaub', 'leave at the start of the autumn vacation');
    assert.equal(await rows('2026-10-06').locator('.badge').textContent(), 'aus Stundenplan');
});

test('paid-out plus hours are stored as a number of at least zero and reduce the balance', async () => {
    const tile = (label) => page.locator('#monthSummary .metric', { hasText: label }).locator('.metric-value');
    await page.fill('#paidPlusHours', '-3');
    await page.waitForFunction(() => document.getElementById('paidPlusHours').value === '0');
    const balance = await tile('Saldo').textContent();
    await page.fill('#paidPlusHours', '2.5');
    await settle();
    await showMonth('november');
    await showMonth('oktober');
    assert.equal(await tile('ausbezahlt').textContent(), '2,50 h');
    const hours = (text) => Number(text.replace(' h', '').replace('.', '').replace(',', '.'));
    assert.equal(Math.round((hours(balance) - hours(await tile('Saldo').textContent())) * 100) / 100, 2.5);
    assert.equal(await page.inputValue('#paidPlusHours'), '2.5');
});

test('compact mode, the relevant-days filter and a jump to a day', async () => {
    await act(() => page.check('#monthCompactMode'));
    assert.equal(await page.locator('#entriesTable.is-compact .day-card').count(), 31);
    const card = page.locator('#day-2026-10-05');
    assert.match(await card.textContent(), /Fortbildung 08:00-12:00 · 4,00 h/);
    await act(() => card.locator('button', { hasText: 'Details bearbeiten' }).click());
    assert.equal(await page.isChecked('#monthCompactMode'), false);
    assert.equal(await page.locator('#entriesTable .day-head span').first().textContent(), 'Datum');
    await page.waitForSelector('#day-2026-10-05.row-highlight');

    await act(() => page.check('#monthRelevantOnly'));
    const shown = await page.locator('#entriesTable .day-slot').count();
    assert.ok(shown < 31 && shown > 0, `${shown} relevant days`);
    assert.equal(await page.locator('#rows-2026-10-03').count(), 0, 'a holiday without entries is not relevant');
    await act(() => page.uncheck('#monthRelevantOnly'));
    assert.equal(await page.locator('#entriesTable .day-slot').count(), 31);

    const jump = page.locator('#warnings button[data-action="jumpToDate"]').first();
    const date = await jump.getAttribute('data-date');
    await act(() => jump.click());
    await page.waitForSelector(`#day-${date}.row-highlight`);
    await page.waitForFunction((id) => {
        const box = document.getElementById(id).getBoundingClientRect();
        return box.top >= 0 && box.bottom <= window.innerHeight;
    }, `day-${date}`);
});

test('the sheet tab shows the month sheet with texts as typed', async () => {
    await act(() => page.click('#monthSheetTab'));
    assert.equal(await page.isVisible('#monthSheetPane'), true);
    assert.equal(await page.isVisible('#monthEditPane'), false);
    const sheet = await page.textContent('#monthSheet');
    assert.match(sheet, /Stundennachweis Mobile Assistenzdienste/);
    assert.match(sheet, /Erika Muster/);
    assert.match(sheet, /Kurs <b>Erste Hilfe<\/b>/, 'markup stays text');
    assert.equal(await page.locator('#monthSheet b').count(), 0);
    await act(() => page.click('#monthEditTab'));
});

test('nothing typed is lost when the page reloads or is locked right after typing', async () => {
    const note = (id) => `input[data-entry-id="${id}"][data-field="note"]`;
    const [id] = await entryIds('2026-10-07');
    await page.click(note(id));
    await page.keyboard.press('Control+A');
    await page.keyboard.type('Elternabend vorbereitet, Protokoll geschrieben', { delay: 0 });
    await page.reload();
    await page.waitForFunction(() => Number(document.documentElement.dataset.answers) >= 1);
    await enterApp(page);
    await showMonth('oktober');
    assert.equal(await page.inputValue(note(id)), 'Elternabend vorbereitet, Protokoll geschrieben');

    await page.click(note(id));
    await page.keyboard.press('End');
    await page.keyboard.type(' und abgeheftet', { delay: 0 });
    await page.click('#lockApp');
    await page.waitForSelector('#authOverlay:not([hidden])');
    await page.waitForFunction(() => Number(document.documentElement.dataset.answers) >= 1);
    await enterApp(page);
    await showMonth('oktober');
    assert.equal(await page.inputValue(note(id)), 'Elternabend vorbereitet, Protokoll geschrieben und abgeheftet');
});

test('everything is still there after a restart, and stored encrypted', async () => {
    await browser.close();
    await server.stop();
    await startWithPage();
    await showMonth('oktober');
    assert.equal((await entryIds('2026-10-05')).length, 2);
    await showMonth('september');
    assert.equal(await page.inputValue(`#to-${(await entryIds('2026-09-16'))[0]}`), '15:00');
    const { state } = openStoredRecord(folder, PASSWORD);
    assert.ok(state.entries.oktober.some((entry) => entry.activity === 'Kurs <b>Erste Hilfe</b>'));
});
