// A first user in Chromium: she sets her password, confirms the notices and sets the
// application up the way she would by hand (master data, two pupils, a contract, a
// timetable with different even and odd weeks); then the month view, its sheet and
// the dashboard show the planned hours and the set-up strip turns to OK. Typing keeps
// the focus and the caret in the field while the answers come in. One server (its
// clock on Monday 14 September 2026, ISO week 38) and one page for the file; the
// tests run in order.
//
// The timetable typed in, and what it gives (no lead or lag):
//   pupil "<b>K1</b>"  even weeks Mo-Fr 08:00-12:00, odd weeks Mo-Fr 08:00-11:00
//   pupil "K2"         even weeks Mo-Fr 12:00-13:00, odd weeks left empty (takes the even week)
//   even day: 08:00-12:00 and 12:00-13:00 touch, one span of 5 h, no break
//   odd day:  08:00-11:00 and 12:00-13:00, the hour between is break: 4 h
// September 2026 has 22 weekdays, 12 in even weeks (36, 38, 40) and 10 in odd weeks
// (37, 39), no holiday and no vacation: plan 12 * 5 + 10 * 4 = 100 h; the contract
// (25 h on Mo-Fr from the first school day, 13 August) gives 22 * 5 = 110 h.
import { after, before, test } from 'node:test';
import assert from 'node:assert/strict';
import { actOn, answerCount, enterApp, launchBrowser, newDataFolder, openApp, removeDataFolder, startServer } from './harness.mjs';

const TODAY = '2026-09-14';
const WEEKDAYS = ['Mo', 'Di', 'Mi', 'Do', 'Fr'];
const MARKUP_NAME = '<b>K1</b>';

let folder;
let server;
let browser;
let page;
let problems;

before(async () => {
    folder = newDataFolder();
    server = await startServer(folder, { today: TODAY });
    browser = await launchBrowser();
    ({ page, problems } = await openApp(browser, server));
    await page.setViewportSize({ width: 1280, height: 860 });
});

after(async () => {
    await browser?.close();
    await server?.stop();
    removeDataFolder(folder);
});

const answers = () => answerCount(page);
const act = (step) => actOn(page, step);

const status = () => page.textContent('#saveState');
// Lets the save of earlier edits finish (180 ms after the last change), so that its
// confirmation does not replace a message the next step checks.
const settle = () => new Promise((resolve) => setTimeout(resolve, 600));
const focusedId = () => page.evaluate(() => document.activeElement.id);
const pupilFields = () => page.locator('#studentEditor input.student-name');
const chips = () => page.locator('#setupStatus .setup-chip').allTextContents();
// A time field of the first period's timetable: pupil 0 or 1, evenWeek or oddWeek.
const timeField = (pupil, week, day, part) => page.locator(`#schedule-0-${pupil}-${week}-${day}-${part}`);
const rowFigures = (pupil, week, day) => page.textContent(`#schedule-0-${pupil}-${week}-${day}-figures`);

async function show(view) {
    if (!(await page.isVisible(`#${view}View`))) {
        await act(() => page.click(`#nav${view[0].toUpperCase()}${view.slice(1)}`));
    }
}

// Types `keys` one at a time into the focused field. A key that changes the field's
// value sends it to the core: then the core's answer is awaited, and after it the field
// still has the focus, shows what was typed and (in a text field) keeps the caret where
// the key left it.
async function typeKeysSlowly(id, keys) {
    const field = () => page.evaluate(() => {
        const element = document.activeElement;
        return { id: element.id, value: element.value, caret: element.type === 'text' ? element.selectionStart : null };
    });
    for (const key of keys) {
        const before = await answers();
        const old = await field();
        await page.keyboard.press(key);
        const typed = await field();
        if (typed.value !== old.value) {
            await page.waitForFunction((count) => Number(document.documentElement.dataset.answers) > count, before);
        }
        await new Promise((resolve) => setTimeout(resolve, 40)); // room for a late background answer
        assert.deepEqual(await field(), { ...typed, id }, `the field after "${key}"`);
    }
}

test('the first start asks for a password and the three notices before anything else', async () => {
    await enterApp(page);
    assert.equal(await page.isVisible('#warningsView'), true);
    for (const id of ['private-app-v1', 'no-clear-names-v1', 'personal-control-v1']) {
        await act(() => page.click(`[data-notice-id="${id}"]`));
    }
    await act(() => page.click('button:has-text("Zur Übersicht")'));
    assert.equal(await page.isVisible('#dashboardView'), true);
    assert.deepEqual(await chips(), ['Prüfen Stammdaten', 'Prüfen Vertrag', 'Prüfen Kinder', 'Prüfen Stundenplan',
        'OK Ferienkalender', 'Prüfen Wiederherstellung']);
    const background = (index) => page.locator('#setupStatus .setup-chip').nth(index)
        .evaluate((chip) => getComputedStyle(chip).backgroundColor);
    assert.equal(await background(0), 'rgb(255, 244, 229)', 'a chip to check is orange');
    assert.equal(await background(4), 'rgb(255, 255, 255)', 'an OK chip is not');
});

test('typing the first name keeps focus and caret through every answer', async () => {
    await show('settings');
    await page.click('#firstName');
    await typeKeysSlowly('firstName', [...'Erka']);
    await page.keyboard.press('ArrowLeft');
    await page.keyboard.press('ArrowLeft');
    await typeKeysSlowly('firstName', ['i']); // in the middle: "Er|ka"
    assert.equal(await page.inputValue('#firstName'), 'Erika');
    assert.equal(await page.$eval('#firstName', (field) => field.selectionStart), 3);

    // A first name alone is not enough for the master data.
    await show('dashboard');
    assert.equal((await chips())[0], 'Prüfen Stammdaten');
    await show('settings');
    assert.equal(await page.inputValue('#firstName'), 'Erika', 'shown again from the record');
});

test('master data: last name, contract hours and vacation days as typed', async () => {
    await page.click('#lastName');
    await act(() => page.keyboard.type('Muster'));
    await act(() => page.fill('#contractHours', '25'));
    await act(() => page.fill('#vacationDays', '30'));
    await show('dashboard');
    assert.equal((await chips())[0], 'OK Stammdaten');
    await show('settings');
    assert.equal(await page.inputValue('#lastName'), 'Muster');
    assert.equal(await page.inputValue('#contractHours'), '25');
    assert.equal(await page.inputValue('#vacationDays'), '30');
});

test('two pupils by pseudonym; typing the name keeps focus and caret', async () => {
    await pupilFields().first().click();
    const firstId = await focusedId();
    await typeKeysSlowly(firstId, [...MARKUP_NAME]);
    await act(() => page.click('#addStudent'));
    assert.equal(await pupilFields().count(), 2);
    assert.equal(await page.locator('#studentEditor .student-caption').nth(1).textContent(), 'Kind 2');
    assert.equal(await pupilFields().nth(1).getAttribute('aria-label'), 'Bezeichnung / Pseudonym für Kind 2');
    await pupilFields().nth(1).click();
    await act(() => page.keyboard.type('K2'));
    assert.deepEqual(await pupilFields().evaluateAll((fields) => fields.map((field) => field.value)),
        [MARKUP_NAME, 'K2']);
    assert.equal(await page.locator('#studentEditor b').count(), 0, 'the name stays text');
});

test('a contract period starts on the first school day with the standard hours', async () => {
    await act(() => page.click('#addContractPeriod'));
    const row = page.locator('#contractPeriodEditor .contract-period');
    assert.equal(await row.count(), 1);
    const field = (name) => row.locator(`input[data-field="${name}"]`);
    assert.equal(await field('label').inputValue(), 'Vertrag 1');
    assert.equal(await field('validFrom').inputValue(), '2026-08-13');
    assert.equal(await field('validTo').inputValue(), '');
    assert.equal(await field('hoursPerWeek').inputValue(), '25');
    assert.deepEqual(await row.locator('.contract-weekdays input').evaluateAll(
        (boxes) => boxes.map((box) => box.checked)), [true, true, true, true, true]);
    assert.equal(await row.locator('.contract-note').textContent(), 'läuft ohne Enddatum');
});

test('the timetable takes different even and odd weeks for both pupils', async () => {
    await show('schedule');
    const names = await page.locator('#scheduleEditor .schedule-child > summary strong').allTextContents();
    assert.deepEqual(names, [MARKUP_NAME, 'K2'], 'the pupils of the master data, as typed');
    assert.deepEqual(await page.locator('#scheduleEditor .schedule-child-head strong').allTextContents(),
        [MARKUP_NAME, 'K2']);
    assert.equal(await page.locator('#scheduleEditor b').count(), 0);

    // The odd week of a pupil is folded at first.
    assert.equal(await timeField(0, 'oddWeek', 'Mo', 'from').isVisible(), false);
    await page.click('#schedule-0-0-oddWeek-summary');
    const slots = [
        [0, 'evenWeek', '08:00', '12:00'],
        [0, 'oddWeek', '08:00', '11:00'],
        [1, 'evenWeek', '12:00', '13:00'],
    ];
    // Half a pair is not stored and says so (once the saves of the master data are
    // confirmed, so that their confirmation does not replace the message).
    await settle();
    await act(() => timeField(0, 'evenWeek', 'Mo', 'from').fill('08:00'));
    assert.equal(await status(),
        'Stundenplanzeit nicht gespeichert: Von und Bis müssen beide ausgefüllt oder beide leer sein.');
    for (const [pupil, week, from, to] of slots) {
        for (const day of WEEKDAYS) {
            await act(() => timeField(pupil, week, day, 'from').fill(from));
            await act(() => timeField(pupil, week, day, 'to').fill(to));
        }
    }
    assert.equal(await page.isVisible('#schedule-0-0-oddWeek-Fr-to'), true, 'the opened week stays open');

    const summary = (pupil) => page.textContent(`#schedule-0-${pupil}-summary`);
    assert.equal(await summary(0), `${MARKUP_NAME}gerade 20,00 hungerade 15,00 hSchülerzeit ohne Vor-/Nachlauf`);
    assert.equal(await summary(1), 'K2gerade 5,00 hungerade 5,00 hSchülerzeit ohne Vor-/Nachlauf');
    assert.equal(await page.textContent('#schedule-0-0-oddWeek-summary'), 'Ungerade Woche · 15,00 h');
    assert.equal(await rowFigures(0, 'evenWeek', 'Mo'), 'Pause 0 min4,00 h');
    assert.equal(await rowFigures(0, 'oddWeek', 'Mo'), 'Pause 0 min3,00 h');
    // K2's odd week takes the even week's times, shown greyed and noted.
    await page.click('#schedule-0-1-oddWeek-summary');
    assert.equal(await rowFigures(1, 'oddWeek', 'Mi'), 'Pause 0 min1,00 hwie andere Woche');
    assert.equal(await timeField(1, 'oddWeek', 'Mi', 'from').inputValue(), '');
    assert.equal(await timeField(1, 'oddWeek', 'Mi', 'from').getAttribute('placeholder'), '12:00');
    assert.equal(await page.textContent('#schedule-0-1-oddWeek-Mi-from-hint'), '12:00');
    assert.equal(await page.locator('#scheduleEditor .pill-warn').count(), 0, 'touching times are no conflict');
});

test('typing a timetable time keeps the focus while the live figures follow', async () => {
    // K2 on Thursday of even weeks: 13:00 becomes 13:30 and back, one key at a time.
    const field = timeField(1, 'evenWeek', 'Do', 'to');
    const id = 'schedule-0-1-evenWeek-Do-to';
    await field.focus(); // on the hours
    await typeKeysSlowly(id, ['ArrowRight', '3', '0']); // the minutes; then the field moves on
    await page.keyboard.press('ArrowLeft');
    assert.equal(await field.inputValue(), '13:30');
    assert.equal(await rowFigures(1, 'evenWeek', 'Do'), 'Pause 0 min1,50 h');
    assert.equal(await page.textContent('#schedule-0-1-evenWeek-summary'), 'Gerade Woche · 5,50 h');
    await typeKeysSlowly(id, ['0', '0']);
    assert.equal(await field.inputValue(), '13:00');
    assert.equal(await page.textContent('#schedule-0-1-evenWeek-summary'), 'Gerade Woche · 5,00 h');
    await page.waitForFunction(() => document.getElementById('saveState').textContent.startsWith('Gespeichert '));
});

test('the month shows the planned hours of even and odd weeks', async () => {
    await act(() => page.selectOption('#monthSelect', 'september'));
    await show('month');
    const tile = (label) => page.locator('#monthSummary .metric', { hasText: label }).locator('.metric-value');
    assert.equal(await tile('Planzeit').textContent(), '100,00 h');
    assert.equal(await tile('Vertrag-Soll').textContent(), '110,00 h');

    await act(() => page.click('#monthSheetTab'));
    const header = (label) => page.locator('#monthSheet .sheet-header th', { hasText: label }).locator('+ td');
    assert.equal(await header('Name:').textContent(), 'Erika Muster');
    assert.equal(await header('Bezeichnung / Pseudonym:').textContent(), `${MARKUP_NAME}, K2`);
    assert.equal(await page.locator('#monthSheet b').count(), 0, 'markup in a name stays text');
    // The plan row of a day: from, to, break, hours.
    const plan = (date) => page.locator('#monthSheet tbody.sheet-day', { hasText: date })
        .locator('.sheet-plan-row td.sheet-time, .sheet-plan-row td.sheet-pause, .sheet-plan-row td.sheet-duration')
        .allTextContents();
    assert.deepEqual(await plan('14.9.2026'), ['08:00', '13:00', '0', '5,00 h'], 'even week');
    assert.deepEqual(await plan('21.9.2026'), ['08:00', '13:00', '60 min', '4,00 h'], 'odd week');
    await act(() => page.click('#monthEditTab'));
});

test('the dashboard shows target and plan of the month and the set-up as done', async () => {
    await show('dashboard');
    assert.equal(await page.textContent('#metricPlan'), '100,00 h');
    assert.equal(await page.textContent('#metricTarget'), '110,00 h');
    assert.equal(await page.textContent('#metricActual'), '0,00 h');
    assert.deepEqual(await chips(), ['OK Stammdaten', 'OK Vertrag', 'OK Kinder', 'OK Stundenplan',
        'OK Ferienkalender', 'Prüfen Wiederherstellung']);
    assert.equal(await page.locator('#setupStatus .setup-chip.is-open').count(), 1);
    assert.match(await page.textContent('#dashboardYearSummary'), /^Stand bis September 2026 /);
    const september = page.locator('#overviewTable tbody tr', { hasText: 'September 2026' }).locator('td');
    assert.deepEqual((await september.allTextContents()).slice(0, 2), ['110,00 h', '100,00 h']);
});

test('a lead typed beyond 15 minutes shows as 15 in the field still being typed in', async () => {
    await show('schedule');
    const id = 'schedule-0-1-preLeadMinutes';
    await page.click(`#${id}`);
    await page.keyboard.press('Control+A');
    await typeKeysSlowly(id, ['2']);
    assert.equal(await rowFigures(1, 'evenWeek', 'Mo'), 'Pause 0 min1,03 h', 'K2 from 11:58');
    await page.keyboard.press('0');
    await page.waitForFunction(() => document.getElementById('schedule-0-1-preLeadMinutes').value === '15');
    assert.equal(await focusedId(), id);
    assert.equal(await rowFigures(1, 'evenWeek', 'Mo'), 'Pause 0 min1,25 h', 'K2 from 11:45');
    await page.keyboard.press('Control+A');
    await typeKeysSlowly(id, ['0']);
    assert.equal(await rowFigures(1, 'evenWeek', 'Mo'), 'Pause 0 min1,00 h');
});

test('removing a pupil asks first and takes her timetable out of the plan', async () => {
    const dialogs = [];
    let accept = false;
    const onDialog = async (dialog) => {
        dialogs.push(dialog.message());
        if (accept) await dialog.accept();
        else await dialog.dismiss();
    };
    page.on('dialog', onDialog);
    try {
        await show('settings');
        const remove = page.locator('#studentEditor .student-row').nth(1).getByRole('button', { name: 'Entfernen' });
        await act(() => remove.click());
        assert.deepEqual(dialogs, ['K2 wirklich entfernen? Zugehörige Stundenplanzeiten werden entfernt.']);
        assert.equal(await pupilFields().count(), 2, 'cancelled: both pupils stay');

        accept = true;
        await act(() => remove.click());
        await page.waitForFunction(() => document.querySelectorAll('#studentEditor .student-row').length === 1);
        assert.deepEqual(await pupilFields().evaluateAll((fields) => fields.map((field) => field.value)), [MARKUP_NAME]);
        assert.equal(await page.locator('#studentEditor button', { hasText: 'Entfernen' }).count(), 0,
            'the only pupil cannot be removed');
    } finally {
        page.off('dialog', onDialog);
    }
    await show('schedule');
    assert.deepEqual(await page.locator('#scheduleEditor .schedule-child > summary strong').allTextContents(),
        [MARKUP_NAME]);
    // Only <b>K1</b> is left: 12 even days of 4 h and 10 odd days of 3 h.
    await show('dashboard');
    assert.equal(await page.textContent('#metricPlan'), '78,00 h');
    assert.deepEqual(problems, []);
});
