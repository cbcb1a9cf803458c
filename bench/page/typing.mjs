// Typing in the month view in Chromium (browser mode), on a full school year: the
// time from a key event to the core's answer applied in the page, for
// - a note typed at a realistic pace (75 ms per key) and in a burst (no pause),
// - a time pair stored (the "Bis" field typed at 75 ms per key; the fourth digit
//   completes the time and stores the pair, which renders the date's rows again).
// The year: school assistance on every school day (taktwerk-calc suggest) and three
// more entries on each of those days. Prints the figures in milliseconds as JSON.
//
// Usage: TAKTWERK_BINARY=build/shell/taktwerk node bench/page/typing.mjs
import { execFileSync } from 'node:child_process';
import { writeFileSync } from 'node:fs';
import { join } from 'node:path';
import {
    PASSWORD, enterApp, launchBrowser, newDataFolder, openApp, removeDataFolder, startServer,
} from '../../tests/e2e/harness.mjs';
import { versionOneStore, writeEntries } from '../../tests/e2e/storeFixtures.mjs';

const CALC = join(process.env.TAKTWERK_BINARY, '../../tools/taktwerk-calc');
const week = (from, to) => Object.fromEntries(['Mo', 'Di', 'Mi', 'Do', 'Fr'].map((day) => [day, { from, to }]));
const child = (id, name, even, odd) => ({ id: `k${id}`, studentId: `s${id}`, name, preLeadMinutes: 0,
    postLeadMinutes: 0, evenWeek: even, oddWeek: odd });

const BASE = {
    schoolYearStart: 2026,
    profile: { firstName: 'Erika', lastName: 'Muster', vacationDays: 30, workWeekdays: [1, 2, 3, 4, 5],
        students: [{ id: 's1', name: 'Kind A' }, { id: 's2', name: 'Kind B' }, { id: 's3', name: 'Kind C' }] },
    contractPeriods: [
        { id: 'c1', label: 'Vertrag 1', validFrom: '2026-08-01', validTo: '2027-01-31', hoursPerWeek: 27, workWeekdays: [1, 2, 3, 4, 5] },
        { id: 'c2', label: 'Vertrag 2', validFrom: '2027-02-01', validTo: '', hoursPerWeek: 30, workWeekdays: [1, 2, 3, 4, 5] },
    ],
    schedulePeriods: [{ id: 'p1', label: 'Stundenplan 1', validFrom: '2026-08-01', validTo: '2027-08-31', children: [
        child(1, 'Kind A', week('08:00', '10:00'), week('07:45', '10:00')),
        child(2, 'Kind B', week('10:15', '12:00'), week('10:15', '12:30')),
        child(3, 'Kind C', week('12:15', '13:40'), week('12:45', '14:30')),
    ] }],
    entries: {},
};

function fullYear(folder) {
    const file = join(folder, 'base.json');
    writeFileSync(file, JSON.stringify(BASE));
    const { state } = JSON.parse(execFileSync(CALC, ['suggest', '--state', file, '--today', '2026-08-01']));
    let id = 0;
    for (const list of Object.values(state.entries)) {
        for (const entry of [...list]) {
            if (entry.assignment !== 'Schulassistenz') continue;
            const extra = (assignment, from, to, activity, note) => ({ id: `x${++id}`, date: entry.date, assignment,
                from, to, pauseMinutes: 0, activity, note });
            list.push(extra('Fahrzeiten', '07:00', '07:30', 'Weg zur Schule', ''),
                extra('DB', '14:45', '15:30', 'Teamsitzung', ''),
                extra('Sonstiges', '15:30', '16:00', '', 'Dokumentation'));
        }
    }
    return state;
}

const percentile = (values, share) => {
    const sorted = [...values].sort((a, b) => a - b);
    return Math.round(sorted[Math.min(sorted.length - 1, Math.floor(sorted.length * share))] * 10) / 10;
};
const figures = (values) => ({ p50: percentile(values, 0.5), p95: percentile(values, 0.95), n: values.length });

// Records, in the page, when each key went down and when each answer was applied.
function watchAnswers() {
    window.benchKeys = [];
    window.benchAnswers = [];
    document.addEventListener('keydown', () => window.benchKeys.push(performance.now()), true);
    new MutationObserver(() => window.benchAnswers.push(performance.now()))
        .observe(document.documentElement, { attributes: true, attributeFilter: ['data-answers'] });
}

const folder = newDataFolder();
const state = fullYear(folder);
if (process.env.DUMP_STATE) { writeFileSync(process.env.DUMP_STATE, JSON.stringify(state)); process.exit(0); }
const months = Object.entries(state.entries).sort((a, b) => b[1].length - a[1].length);
const [fullestMonth, fullestEntries] = months[0];
versionOneStore(folder, PASSWORD, state);
const seen = '2026-08-01T08:00:00.000Z';
writeEntries(folder, { 'taktwerk-system-notices-v1': JSON.stringify(
    { 'private-app-v1': seen, 'no-clear-names-v1': seen, 'personal-control-v1': seen }) });

const server = await startServer(folder, { today: '2026-08-01' });
const browser = await launchBrowser();
try {
    const { page } = await openApp(browser, server);
    await page.setViewportSize({ width: 1280, height: 860 });
    await enterApp(page);
    await page.click('[data-view="month"]');
    await page.selectOption('#monthSelect', fullestMonth);
    await page.waitForSelector(`#rows-${fullestEntries[5].date}`);
    await page.evaluate(watchAnswers);
    const answersApplied = () => page.evaluate(() => window.benchAnswers.length);
    const settle = async (count) => page.waitForFunction((n) => window.benchAnswers.length >= n, count);

    if (process.env.TIMELINE) {
        await page.evaluate(() => {
            window.ev = [];
            for (const type of ['keydown', 'input']) document.addEventListener(type, () => window.ev.push([type, performance.now()]), true);
            const orig = window.fetch;
            window.fetch = (...a) => { window.ev.push(['fetch', performance.now()]); return orig(...a).then((r) => { window.ev.push(['response', performance.now()]); return r; }); };
            new MutationObserver(() => window.ev.push(['answer', performance.now()])).observe(document.documentElement, { attributes: true, attributeFilter: ['data-answers'] });
        });
    }
    const noteOf = (entry) => `input[data-entry-id="${entry.id}"][data-field="note"]`;
    const noteEntry = fullestEntries.find((entry) => entry.assignment === 'Sonstiges');
    await page.click(noteOf(noteEntry));
    await page.keyboard.press('End');
    const paced = [];
    for (let key = 0; key < 40; key += 1) {
        const before = await answersApplied();
        await page.keyboard.type('a');
        await settle(before + 1);
        paced.push(await page.evaluate(() => window.benchAnswers.at(-1) - window.benchKeys.at(-1)));
        await new Promise((resolve) => setTimeout(resolve, 75));
    }

    if (process.env.TIMELINE) {
        const ev = await page.evaluate(() => window.ev.slice(0, 40));
        const t0 = ev[0][1];
        console.log(ev.map(([n, t]) => n + '@' + Math.round(t - t0)).join(' '));
    }
    const burstStart = await page.evaluate(() => window.benchKeys.length);
    await page.keyboard.type('Schnell getippter Satz ohne Pause dazwischen.');
    await page.waitForFunction(() => document.getElementById('saveState').textContent.startsWith('Gespeichert'));
    await new Promise((resolve) => setTimeout(resolve, 300));
    const burst = await page.evaluate((start) => {
        const keys = window.benchKeys.slice(start);
        return { total: window.benchAnswers.at(-1) - keys[0], keys: keys.length };
    }, burstStart);

    const timeEntry = fullestEntries.find((entry) => entry.assignment === 'DB');
    const pairs = [];
    for (let round = 0; round < 20; round += 1) {
        await page.evaluate(() => document.activeElement?.blur());
        await page.focus(`#to-${timeEntry.id}`);
        // The hours first; the minutes' second digit completes the time and stores the pair.
        const digits = round % 2 === 0 ? '1540' : '1530';
        for (const digit of digits.slice(0, 3)) {
            await page.keyboard.type(digit);
            await new Promise((resolve) => setTimeout(resolve, 75));
        }
        await new Promise((resolve) => setTimeout(resolve, 150));
        const before = await answersApplied();
        await page.keyboard.type(digits[3]);
        await settle(before + 1);
        pairs.push(await page.evaluate((count) => window.benchAnswers[count] - window.benchKeys.at(-1), before));
        await new Promise((resolve) => setTimeout(resolve, 75));
    }
    console.log(JSON.stringify({
        month: fullestMonth, entries: fullestEntries.length,
        notePaced: figures(paced),
        noteBurst: { keys: burst.keys, totalMs: Math.round(burst.total), perKeyMs: Math.round(burst.total / burst.keys * 10) / 10 },
        timePairStored: figures(pairs),
    }));
} finally {
    await browser.close();
    await server.stop();
    removeDataFolder(folder);
}
