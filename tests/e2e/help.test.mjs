// The help view in Chromium, as a user reads it: the topic cards switch the shown
// sections, the search shows its results while the focus and the caret stay in the
// field (also when typing in the middle of the text), typed markup is shown as text,
// case cards open and close, the view has no serious accessibility violation, and
// the printed help document ("Berechnungsgrundlage" on the export page) carries the
// chapter and the ten printed sections. One server and one page for the file.
import { after, before, test } from 'node:test';
import assert from 'node:assert/strict';
import { mkdtempSync, rmSync, writeFileSync } from 'node:fs';
import { createRequire } from 'node:module';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { PASSWORD, actOn, enterApp, launchBrowser, newDataFolder, openApp, removeDataFolder, startServer }
    from './harness.mjs';
import { countPrintRequests, printToPdf } from './printing.mjs';
import { CONTRACT_ONLY_RECORD, versionOneStore, writeSeenNotices } from './storeFixtures.mjs';

const AXE_SCRIPT = createRequire(import.meta.url).resolve('axe-core/axe.min.js');
const PRINTED_TITLES = ['Zweck der App', 'Quellen', 'Grunddaten', 'Stundenplan und Planzeit', 'Monatsnachweis',
    'Pausenberechnung', 'Betriebsvereinbarung Urlaub', 'Betriebsvereinbarung Hinweise',
    'Zeugnistage und Schulkalender', 'Bewusste Unterschiede zur Excel'];
const SCREENSHOTS = process.env.TAKTWERK_SCREENSHOTS;

let folder;
let pdfFolder;
let server;
let browser;
let page;

before(async () => {
    folder = newDataFolder();
    pdfFolder = mkdtempSync(join(tmpdir(), 'taktwerk-help-pdf-'));
    versionOneStore(folder, PASSWORD, CONTRACT_ONLY_RECORD);
    writeSeenNotices(folder, '2026-08-01T08:00:00.000Z');
    server = await startServer(folder, { today: '2026-10-01' });
    browser = await launchBrowser();
    let context;
    ({ context, page } = await openApp(browser, server, { bypassCSP: true }));
    await countPrintRequests(context);
    await page.reload();
    await page.waitForFunction(() => Number(document.documentElement.dataset.answers) >= 1);
    await page.setViewportSize({ width: 1280, height: 900 });
    await enterApp(page);
    await actOn(page, () => page.click('#navHelp'));
});

after(async () => {
    await browser?.close();
    await server?.stop();
    removeDataFolder(folder);
    if (pdfFolder) rmSync(pdfFolder, { recursive: true, force: true });
});

const texts = (selector) => page.locator(`#helpContent ${selector}`).allInnerTexts();

async function screenshot(name) {
    if (SCREENSHOTS) await page.screenshot({ path: join(SCREENSHOTS, `${name}.png`), fullPage: true });
}

// Types into the search field and waits until the core's answer to the last
// keystroke is applied.
async function typeSearch(keys) {
    const before = await page.evaluate(() => Number(document.documentElement.dataset.answers));
    await page.keyboard.type(keys, { delay: 15 });
    await page.waitForFunction((count) => Number(document.documentElement.dataset.answers) > count, before);
    await page.waitForFunction(() => {
        // Wait for the outbox to drain: the results show the text that the field holds.
        const field = document.getElementById('helpSearch');
        const head = document.querySelector('#helpContent .help-results-query');
        return field.value.trim() === '' ? head === null : head?.textContent === `Suche: ${field.value}`;
    });
}

const focusState = () => page.evaluate(() => {
    const field = document.activeElement;
    return { id: field.id, value: field.value, caret: field.selectionStart };
});

test('the topic cards switch the sections, the first topic shown at the start', async () => {
    assert.equal(await page.isVisible('#helpView'), true);
    assert.deepEqual(await texts('.help-chapter-title'), ['Erste Einrichtung']);
    assert.deepEqual(await texts('.help-section-title'),
        ['Schnellstart', 'Stammdaten einrichten', 'Stundenplan einrichten und ändern']);
    assert.equal(await page.locator('#helpContent ol.help-steps').first().locator('li').count(), 9);
    assert.equal(await page.getByLabel('Hilfe durchsuchen').getAttribute('placeholder'),
        'z. B. Krank, SbA, Urlaub, Passwort, iCal');
    assert.deepEqual(await texts('.topic-card-title'),
        ['Erste Einrichtung', 'Monat bearbeiten', 'Typische Fälle', 'Warnungen', 'Berechnung']);
    await screenshot('help-setup');

    await actOn(page, () => page.click('#helpContent .topic-card[data-topic="calculation"]'));
    assert.deepEqual(await texts('.help-chapter-title'), ['Berechnung']);
    assert.deepEqual(await texts('.help-section-title'), ['Grunddaten', 'Stundenplan und Planzeit',
        'Monatsnachweis', 'Pausenberechnung', 'Betriebsvereinbarung Urlaub', 'Betriebsvereinbarung Hinweise',
        'Zeugnistage und Schulkalender']);
    const pressed = await page.locator('#helpContent .topic-card').evaluateAll((cards) =>
        cards.map((card) => [card.dataset.topic, card.getAttribute('aria-pressed'), getComputedStyle(card).backgroundColor]));
    assert.deepEqual(pressed, [
        ['setup', 'false', 'rgb(255, 255, 255)'], ['month', 'false', 'rgb(255, 255, 255)'],
        ['cases', 'false', 'rgb(255, 255, 255)'], ['warnings', 'false', 'rgb(255, 255, 255)'],
        ['calculation', 'true', 'rgb(230, 242, 241)']]);
    assert.ok((await page.locator('#helpContent').innerText()).includes(
        'Pausen werden automatisch pro Tag berechnet: über 6 Stunden Arbeitszeit mindestens 30 Minuten, über 9 Stunden mindestens 45 Minuten.'));
    await screenshot('help-calculation');
});

test('a topic card shows a visible focus ring when reached by keyboard', async () => {
    await page.focus('#helpSearch');
    await page.keyboard.press('Tab');
    const ring = await page.evaluate(() => {
        const focused = document.activeElement;
        const style = getComputedStyle(focused);
        return [focused.dataset.topic, style.outlineStyle, style.outlineWidth, style.outlineColor];
    });
    assert.deepEqual(ring, ['setup', 'solid', '2px', 'rgb(33, 104, 105)']);
});

test('the search shows results while focus and caret stay in the field', async () => {
    await page.click('#helpSearch');
    await typeSearch('sba');
    assert.deepEqual(await focusState(), { id: 'helpSearch', value: 'sba', caret: 3 });
    assert.deepEqual(await texts('.help-results-query'), ['Suche: sba']);
    assert.deepEqual(await texts('.help-results-count'), ['2 passende Bereiche gefunden.']);
    assert.deepEqual(await texts('.help-section-title'), ['Monat bearbeiten', 'Typische Fälle eintragen']);
    assert.equal(await page.locator('#helpContent .help-workflow li').count(), 1);
    assert.deepEqual(await page.locator('#helpContent details.help-case').evaluateAll((cards) =>
        cards.map((card) => [card.querySelector('summary').textContent, card.open])),
    [['Schüler krank oder SbA ganzer Tag', true], ['Schüler wird während des Tages krank', true]]);
    await screenshot('help-search');

    // Typing in the middle of the text: the caret stays where the user put it.
    await page.keyboard.press('Home');
    await typeSearch('x');
    assert.deepEqual(await focusState(), { id: 'helpSearch', value: 'xsba', caret: 1 });
    assert.equal(await page.locator('#helpContent .help-no-hits').innerText(),
        'Keine Treffer. Probiere einen anderen Begriff, zum Beispiel Krank, Urlaub, SbA, Passwort, iCal oder Klassenfahrt.');

    // Capital umlauts find the lower-case text.
    await page.fill('#helpSearch', '');
    await typeSearch('ÜBERNACHTUNG');
    assert.deepEqual(await texts('.help-section-title'), ['Typische Fälle eintragen', 'Pausenberechnung']);

    // Markup is shown as typed, never interpreted.
    await page.fill('#helpSearch', '');
    await typeSearch('<b>x</b>(.*');
    assert.deepEqual(await texts('.help-results-query'), ['Suche: <b>x</b>(.*']);
    assert.equal(await page.locator('#helpContent b').count(), 0);
    assert.equal((await focusState()).id, 'helpSearch');

    // Blanks only: the topic again.
    await page.fill('#helpSearch', '');
    await typeSearch('   ');
    assert.deepEqual(await texts('.help-chapter-title'), ['Berechnung']);
    assert.equal(await page.locator('#helpContent .help-results-query').count(), 0);
});

test('choosing a topic empties the search; a case card opens and closes', async () => {
    await actOn(page, () => page.click('#helpContent .topic-card[data-topic="cases"]'));
    assert.equal(await page.inputValue('#helpSearch'), '');
    assert.deepEqual(await texts('.help-chapter-title'), ['Typische Fälle']);
    const cards = page.locator('#helpContent details.help-case');
    assert.equal(await cards.count(), 13);
    assert.equal(await page.locator('#helpContent details.help-case[open]').count(), 13, 'expanded in this topic');

    const card = cards.filter({ hasText: 'Fortbildung' }).first();
    const calculation = card.getByText('Wie wird gerechnet?');
    await card.locator('summary').click();
    assert.equal(await card.evaluate((details) => details.open), false);
    assert.equal(await calculation.isVisible(), false);
    await card.locator('summary').click();
    assert.equal(await card.evaluate((details) => details.open), true);
    assert.equal(await calculation.isVisible(), true);
    assert.ok((await card.innerText()).includes('Worauf achten?'));
    await screenshot('help-cases');
});

test('the help view has no serious accessibility violation', async () => {
    await page.addScriptTag({ path: AXE_SCRIPT });
    const results = await page.evaluate(() => window.axe.run(document.getElementById('helpView'),
        { resultTypes: ['violations'] }));
    const serious = results.violations
        .filter((violation) => ['serious', 'critical'].includes(violation.impact))
        .flatMap((violation) => violation.nodes.map((node) => `${violation.id}: ${node.target.join(' ')}`));
    assert.deepEqual(serious, []);
});

test('the printed help document carries the chapter and the ten printed sections', async () => {
    await actOn(page, () => page.click('#navExport'));
    const printed = await printToPdf(page, () => page.getByRole('article', { name: 'Berechnungsgrundlage', exact: true })
        .getByRole('button', { name: 'PDF erstellen' }).click(), join(pdfFolder, 'help.pdf'), { layout: false });
    if (SCREENSHOTS) writeFileSync(join(SCREENSHOTS, 'help.pdf'), printed.pdf);
    const text = printed.text.replace(/\s+/g, ' ');
    for (const expected of ['Anleitung und Berechnungsgrundlage', 'Schuljahr 2026/2027', 'Erika Muster',
        'Berechnungsgrundlage', 'Fachliche Quellen, Rechenlogik und dokumentierte Unterschiede zur Excel.']) {
        assert.ok(text.includes(expected), `missing "${expected}"`);
    }
    let at = text.indexOf('Fachliche Quellen');
    for (const title of PRINTED_TITLES) {
        const next = text.indexOf(title, at);
        assert.ok(next > at, `"${title}" missing or out of order`);
        at = next;
    }
    assert.ok(!text.includes('Speicherung und Datenschutz'), 'only the printed sections');
});
