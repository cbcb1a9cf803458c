// The info view in Chromium, as a user reads it: the topics switch the shown
// sections, the terms of use stand complete, addresses in the texts are links that
// open outside the page, the open-source figures are those of the licence files the
// program carries, and the licence list pages, searches (focus kept in the field),
// opens an entry with its licence texts and stays open across other views. Axe finds
// no serious violation in the view or in the open list. One server and one page for
// the file.
import { after, before, test } from 'node:test';
import assert from 'node:assert/strict';
import { createRequire } from 'node:module';
import { join } from 'node:path';
import { PASSWORD, actOn, enterApp, launchBrowser, newDataFolder, openApp, removeDataFolder, startServer }
    from './harness.mjs';
import { CONTRACT_ONLY_RECORD, versionOneStore, writeSeenNotices } from './storeFixtures.mjs';

const AXE_SCRIPT = createRequire(import.meta.url).resolve('axe-core/axe.min.js');
const SCREENSHOTS = process.env.TAKTWERK_SCREENSHOTS;
const PAGE_SIZE = 25;

let folder;
let server;
let browser;
let page;
let report;
let summary;

before(async () => {
    folder = newDataFolder();
    versionOneStore(folder, PASSWORD, CONTRACT_ONLY_RECORD);
    writeSeenNotices(folder, '2026-08-01T08:00:00.000Z');
    server = await startServer(folder, { today: '2026-10-01' });
    browser = await launchBrowser();
    ({ page } = await openApp(browser, server, { bypassCSP: true }));
    await page.setViewportSize({ width: 1280, height: 900 });
    await enterApp(page);
    // The licence files exactly as the program serves them.
    [report, summary] = await page.evaluate(() => Promise.all(
        ['/third-party-licenses.json', '/third-party-license-summary.json'].map((path) => fetch(path).then((answer) => answer.json()))));
    await actOn(page, () => page.click('#navInfo'));
});

after(async () => {
    await browser?.close();
    await server?.stop();
    removeDataFolder(folder);
});

const info = (selector) => page.locator(`#infoContent ${selector}`);
const texts = (selector) => info(selector).allInnerTexts();

async function screenshot(name) {
    if (SCREENSHOTS) await page.screenshot({ path: join(SCREENSHOTS, `${name}.png`), fullPage: true });
}

async function seriousViolations() {
    if (!(await page.evaluate(() => 'axe' in window))) await page.addScriptTag({ path: AXE_SCRIPT });
    const results = await page.evaluate(() => window.axe.run(document.getElementById('infoView'),
        { resultTypes: ['violations'] }));
    return results.violations
        .filter((violation) => ['serious', 'critical'].includes(violation.impact))
        .flatMap((violation) => violation.nodes.map((node) => `${violation.id}: ${node.target.join(' ')}`));
}

const chooseTopic = (key) => actOn(page, () => page.click(`#infoContent .topic-card[data-topic="${key}"]`));

test('the topics switch the sections; the first shows the version', async () => {
    assert.equal(await page.isVisible('#infoView'), true);
    assert.equal(await page.locator('#navInfo').getAttribute('aria-current'), 'page');
    assert.deepEqual(await texts('.topic-card-title'), ['Über Taktwerk', 'Berechnungsgrundlagen & Quellen',
        'Datenschutz & Datensicherheit', 'Nutzungsbedingungen', 'Anbieterinformationen', 'Support', 'Open-Source-Lizenzen']);
    // Long German words stay inside their card.
    assert.deepEqual(await info('.topic-card').evaluateAll((cards) => cards
        .filter((card) => card.scrollWidth > card.clientWidth).map((card) => card.dataset.topic)), []);
    assert.deepEqual(await texts('.help-section-title'), ['Über Taktwerk']);
    assert.match(await info('.help-section').innerText(), /Taktwerk · Version: \d+\.\d+\.\d+/);
    await screenshot('info-about');

    await chooseTopic('privacy');
    assert.deepEqual(await texts('.help-section-title'), ['Datenschutzhinweise', 'Speicherung und Datenschutz']);
    assert.equal(await info('.topic-card[data-topic="privacy"]').getAttribute('aria-pressed'), 'true');
    assert.equal(await info('.topic-card[data-topic="about"]').getAttribute('aria-pressed'), 'false');
});

test('the terms of use stand complete, addresses in them open outside the page', async () => {
    await chooseTopic('terms');
    assert.deepEqual(await texts('.help-section-title'), ['Nutzungsbedingungen']);
    assert.match(await info('.info-terms-intro').innerText(), /^Stand: .+\. Dies ist die vollständige in der App lesbare Fassung/);
    const parts = await texts('.info-terms-part');
    assert.equal(parts.length, 9);
    assert.ok(parts.every((title, index) => title.startsWith(`${index + 1}.`)), parts.join(' | '));

    await chooseTopic('support');
    const mail = info('a[href^="mailto:"]').first();
    assert.match(await mail.getAttribute('href'), /^mailto:[^@\s]+@[^@\s]+$/);
    assert.equal(await mail.getAttribute('target'), '_blank');
    assert.equal(await mail.getAttribute('rel'), 'noopener noreferrer');
    assert.equal(await mail.innerText(), (await mail.getAttribute('href')).slice('mailto:'.length));
    assert.deepEqual(await seriousViolations(), []);
});

test('the open-source figures are those of the licence files the program carries', async () => {
    await chooseTopic('open-source');
    await page.waitForFunction(() => !document.querySelector('#infoContent .license-figure-value')
        ?.textContent.includes('wird geladen'));
    const figures = await info('.license-figure').evaluateAll((nodes) => nodes.map((node) =>
        [node.querySelector('.license-figure-label').textContent, node.querySelector('.license-figure-value').textContent]));
    const counts = summary.summary ?? summary;
    assert.deepEqual(figures, [
        ['Linux-release-relevante Komponenten', String(counts.totalReleaseRelevantCount)],
        ['mit Lizenzinformationen', String(counts.withLicenseOrNoticeFile)],
        ['ungeklärt', String(counts.unresolved)],
    ]);
    assert.equal(counts.totalReleaseRelevantCount, report.packages.length);
    assert.match(await info('.info-open-source').innerText(), /Wesentliche Open-Source-Technologien: GTK und WebKitGTK · C\+\+ · nlohmann\/json\./);
    await screenshot('info-open-source');
});

test('the licence list pages, searches with the focus kept, and opens an entry', async () => {
    const pages = Math.ceil(report.packages.length / PAGE_SIZE);
    await actOn(page, () => page.getByRole('button', { name: 'Drittanbieter-Lizenzen anzeigen' }).click());
    await page.waitForSelector('#infoContent .license-list');
    assert.equal(await info('.license-title').innerText(), 'Drittanbieter-Lizenzen');
    assert.equal(await info('.license-pager-position').innerText(), `Seite 1 von ${pages}`);
    assert.equal(await info('.license-entry').count(), PAGE_SIZE);
    assert.equal(await info('.license-count').innerText(), `${report.packages.length} Treffer`);
    assert.equal(await info('.license-pager button[data-direction="previous"]').isDisabled(), true);
    const first = report.packages[0];
    assert.equal(await info('.license-entry-name').first().innerText(), `${first.name} ${first.version}`);

    await actOn(page, () => info('.license-pager button[data-direction="next"]').click());
    assert.equal(await info('.license-pager-position').innerText(), `Seite 2 von ${pages}`);
    const second = report.packages[PAGE_SIZE];
    assert.equal(await info('.license-entry-name').first().innerText(), `${second.name} ${second.version}`);
    await screenshot('info-license-list');

    // Searching starts again at the first page; the focus and the typed text stay.
    const zlib = report.packages.filter((entry) => [entry.name, entry.version, entry.license, entry.releaseRole]
        .some((field) => (field ?? '').toLowerCase().includes('zlib')));
    assert.ok(zlib.length > 0 && zlib.length <= PAGE_SIZE, `${zlib.length} entries name zlib`);
    await page.click('#licenseSearch');
    await page.keyboard.type('zlib', { delay: 15 });
    await page.waitForFunction((count) =>
        document.querySelector('#infoContent .license-count')?.textContent === `${count} Treffer`, zlib.length);
    assert.deepEqual(await page.evaluate(() => [document.activeElement.id, document.activeElement.value]),
        ['licenseSearch', 'zlib']);
    assert.equal(await info('.license-pager-position').innerText(), 'Seite 1 von 1');

    const entry = info('.license-entry').filter({ hasText: /^zlib/ }).first();
    await actOn(page, () => entry.getByRole('button', { name: 'Details' }).click());
    const opened = info('.license-entry.is-open');
    assert.equal(await opened.getByRole('button', { name: 'Details schließen' }).getAttribute('aria-expanded'), 'true');
    await actOn(page, () => opened.getByRole('button', { name: 'Lizenztexte anzeigen' }).click());
    const licenceText = await info('.license-entry.is-open pre.license-text').first().innerText();
    assert.ok(licenceText.length > 200, 'the full licence text is shown');
    assert.deepEqual(await seriousViolations(), []);
    await screenshot('info-license-entry');

    // A search that finds nothing: the message, both pager buttons disabled.
    await page.fill('#licenseSearch', '');
    await page.click('#licenseSearch');
    await page.keyboard.type('<b>gibt-es-nicht(', { delay: 10 });
    await page.waitForFunction(() => document.querySelector('#infoContent .license-empty') !== null);
    assert.equal(await info('.license-empty').innerText(), 'Keine Komponenten gefunden.');
    assert.equal(await info('.license-count').innerText(), '0 Treffer');
    assert.equal(await info('b').count(), 0);
    for (const direction of ['previous', 'next']) {
        assert.equal(await info(`.license-pager button[data-direction="${direction}"]`).isDisabled(), true, direction);
    }
    assert.equal(await page.inputValue('#licenseSearch'), '<b>gibt-es-nicht(');
});

test('the open list stays open across another view; the back button shows the topic', async () => {
    await actOn(page, () => page.click('#navDashboard'));
    await actOn(page, () => page.click('#navInfo'));
    assert.equal(await info('.license-title').innerText(), 'Drittanbieter-Lizenzen');
    assert.equal(await page.inputValue('#licenseSearch'), '<b>gibt-es-nicht(');

    await actOn(page, () => page.getByRole('button', { name: '← Zurück zu Info & Rechtliches' }).click());
    assert.deepEqual(await texts('.help-section-title'), ['Open-Source-Lizenzen']);
    assert.equal(await info('.license-list').count(), 0);
});
