// The security section of the master data page in a real browser: changing the
// password and unlocking with the new one, a recovery key read from the page and
// used at the overlay, the security questions, and deleting all user data behind
// the page's own confirm and prompt dialogs. axe-core checks the section with an
// editor open. One server and one page for the file; the tests build on each other.
import { after, before, test } from 'node:test';
import assert from 'node:assert/strict';
import { readFileSync } from 'node:fs';
import { createRequire } from 'node:module';
import { PASSWORD, actOn, enterApp, launchBrowser, newDataFolder, openApp, removeDataFolder, startServer }
    from './harness.mjs';
import { SAMPLE_RECORD, SAMPLE_TODAY } from './sampleYear.mjs';
import { AUTH_META_KEY, openStoredRecord, readEntry, versionOneStore, writeSeenNotices } from './storeFixtures.mjs';

const AXE_SCRIPT = createRequire(import.meta.url).resolve('axe-core/axe.min.js');
const SECOND_PASSWORD = 'batterie-klammer';
const THIRD_PASSWORD = 'pferd-nach-schluessel';

let folder;
let server;
let browser;
let page;
let password = PASSWORD;

before(async () => {
    folder = newDataFolder();
    versionOneStore(folder, PASSWORD, { ...SAMPLE_RECORD, enabledSchoolYears: [2026, 2027] });
    writeSeenNotices(folder, '2026-08-01T08:00:00.000Z');
    server = await startServer(folder, { today: SAMPLE_TODAY });
    browser = await launchBrowser();
    // The page's Content-Security-Policy allows no injected script; axe needs one.
    ({ page } = await openApp(browser, server, { bypassCSP: true, acceptDownloads: true }));
    await page.setViewportSize({ width: 1280, height: 900 });
    await enterApp(page);
});

after(async () => {
    await browser?.close();
    await server?.stop();
    removeDataFolder(folder);
});

const act = (step) => actOn(page, step);
const text = (selector) => page.$eval(selector, (element) => element.textContent);

async function showSettings() {
    if (!(await page.isVisible('#settingsView'))) await act(() => page.click('#navSettings'));
    await page.waitForSelector('#securitySettings .security-card');
}

// The cards as the user reads them: title, status, buttons.
function cards() {
    return page.$$eval('#securitySettings .security-card', (all) => all.map((card) => ({
        title: card.querySelector('h4').textContent,
        status: card.querySelector('p').textContent,
        buttons: [...card.querySelectorAll('button')].map((button) => button.textContent),
    })));
}

// Waits until the key derivation of the section has answered through the poll.
async function untilSectionIdle() {
    await page.waitForFunction(() => !document.getElementById('securitySettings').classList.contains('is-busy'),
        null, { timeout: 60000 });
}

async function seriousViolations() {
    if (!(await page.evaluate(() => Boolean(window.axe)))) await page.addScriptTag({ path: AXE_SCRIPT });
    const results = await page.evaluate(() => window.axe.run(document, { resultTypes: ['violations'] }));
    return results.violations
        .filter((violation) => ['serious', 'critical'].includes(violation.impact))
        .flatMap((violation) => violation.nodes.map((node) => `${violation.id} (${violation.impact}): ${node.target.join(' ')}`));
}

// "Sperren": the page reloads into the overlay.
async function lock() {
    await Promise.all([page.waitForEvent('load'), page.click('#lockApp')]);
    await page.waitForFunction(() => Number(document.documentElement.dataset.answers) >= 1);
    await page.waitForSelector('#authOverlay:not([hidden])');
}

// Submits the overlay and waits for the flow's outcome: a message or the application.
async function submitOverlay() {
    await act(() => page.click('#authSubmit'));
    await page.waitForFunction(() => !document.getElementById('appFrame').hidden ||
        (!document.getElementById('authSubmit').disabled &&
            document.getElementById('authStatus').textContent !== ''), null, { timeout: 60000 });
}

test('four cards with their states, and the password editor passes axe', async () => {
    await showSettings();
    assert.deepEqual(await cards(), [
        { title: 'Passwort', status: 'aktiv', buttons: ['Passwort ändern'] },
        { title: 'Wiederherstellungsschlüssel', status: 'nicht eingerichtet', buttons: ['erzeugen'] },
        { title: 'Sicherheitsfragen', status: 'nicht eingerichtet', buttons: ['einrichten'] },
        { title: 'Nutzerdaten', status: 'Stammdaten, Kinder, Verträge, Stundenplan, Monatsdaten und Einträge löschen',
            buttons: ['Alle Nutzerdaten löschen'] },
    ]);
    const danger = await page.$eval('#securitySettings .security-card.is-danger', (card) => {
        const style = getComputedStyle(card);
        const button = getComputedStyle(card.querySelector('button'));
        return { background: style.backgroundColor, border: style.borderTopColor, color: button.color,
            weight: button.fontWeight };
    });
    assert.equal(danger.background, 'rgb(254, 243, 242)', 'reddish background');
    assert.equal(danger.border, 'rgb(245, 168, 160)', 'reddish border');
    assert.equal(danger.color, 'rgb(180, 35, 24)', 'red button text');
    assert.equal(danger.weight, '700', 'bold button text');
    assert.equal(await page.$eval('#securityEditor', (editor) => editor.children.length), 0);

    await act(() => page.click('#changePassword'));
    assert.equal(await text('#securityEditor h4'), 'Passwort ändern');
    for (const id of ['currentPassword', 'newPassword', 'newPasswordConfirm']) {
        assert.equal(await page.$eval(`#${id}`, (field) => field.type), 'password', id);
    }
    assert.equal(await page.evaluate(() => document.activeElement.id), 'currentPassword');
    await page.locator('#settingsView .block:last-child').screenshot({ path: '/tmp/securitySettings-password.png' });
    assert.deepEqual(await seriousViolations(), []);
});

test('a changed password unlocks after Sperren, the old one no longer does', async () => {
    await showSettings();
    if (!(await page.isVisible('#currentPassword'))) await act(() => page.click('#changePassword'));
    await page.fill('#currentPassword', 'falsches-pferd');
    await page.fill('#newPassword', SECOND_PASSWORD);
    await page.fill('#newPasswordConfirm', 'kurz');
    await act(() => page.click('#saveNewPassword'));
    assert.equal(await text('#securityStatus'), 'Die Passwörter stimmen nicht überein');

    await page.fill('#newPasswordConfirm', SECOND_PASSWORD);
    await act(() => page.click('#saveNewPassword'));
    await untilSectionIdle();
    await page.waitForFunction(() => document.getElementById('securityStatus').textContent !== '');
    assert.equal(await text('#securityStatus'), 'Aktuelles Passwort ist falsch');
    assert.equal(await page.$eval('#securityStatus', (status) => getComputedStyle(status).color), 'rgb(180, 35, 24)');

    await page.fill('#currentPassword', password);
    await act(() => page.click('#saveNewPassword'));
    await untilSectionIdle();
    await page.waitForFunction(() => document.getElementById('securityStatus').textContent === 'Passwort geändert');
    assert.equal(await page.isVisible('#changePasswordForm'), true, 'the editor stays open');
    assert.equal(await page.$eval('#newPassword', (field) => field.value), '');
    assert.equal(openStoredRecord(folder, SECOND_PASSWORD).state.profile.firstName, 'Erika');

    await lock();
    await page.fill('#authPassword', password);
    await submitOverlay();
    assert.equal(await text('#authStatus'), 'Passwort ist falsch');
    password = SECOND_PASSWORD;
    await enterApp(page, password);
});

test('a recovery key read from the page recovers at the overlay', async () => {
    await showSettings();
    await act(() => page.click('#createRecoveryKey'));
    await page.waitForSelector('#recoveryPhrase', { timeout: 60000 });
    const phrase = await text('#recoveryPhrase');
    assert.match(phrase, /^[0-9a-f]{4}(-[0-9a-f]{4}){7}$/);
    assert.equal(await text('#securityEditor h4'), 'Wiederherstellungsschlüssel');
    assert.match(await text('#securityEditor .danger-note'), /^Diesen Schlüssel jetzt notieren oder ausdrucken\./);
    const box = await page.$eval('#recoveryPhrase', (element) => {
        const style = getComputedStyle(element);
        return { font: style.fontFamily, size: parseFloat(style.fontSize), wrap: style.overflowWrap };
    });
    assert.match(box.font, /monospace/);
    assert.ok(box.size >= 20, `large: ${box.size}px`);
    assert.equal(box.wrap, 'anywhere');
    await page.locator('#settingsView .block:last-child').screenshot({ path: '/tmp/securitySettings-phrase.png' });

    const [download] = await Promise.all([page.waitForEvent('download'), page.click('#downloadRecoveryKey')]);
    assert.equal(download.suggestedFilename(), 'Taktwerk-Wiederherstellungsschluessel.txt');
    const saved = readFileSync(await download.path(), 'utf8');
    assert.ok(saved.includes(phrase));
    assert.ok(saved.includes('Erzeugt am 12.8.2026.'));

    await act(() => page.getByRole('button', { name: 'Ich habe den Schlüssel gesichert' }).click());
    assert.equal(await page.isVisible('#recoveryPhrase'), false);
    assert.deepEqual((await cards())[1],
        { title: 'Wiederherstellungsschlüssel', status: 'eingerichtet', buttons: ['neu erzeugen'] });

    await lock();
    await act(() => page.click('#showRecoveryKeyAuth'));
    await page.fill('#authRecoveryKey', `  ${phrase.toUpperCase()} `);
    await page.fill('#authNewPassword', THIRD_PASSWORD);
    await page.fill('#authNewPasswordConfirm', THIRD_PASSWORD);
    await submitOverlay();
    assert.equal(await page.isVisible('#appFrame'), true, await text('#authStatus'));
    password = THIRD_PASSWORD;
    assert.equal(openStoredRecord(folder, password).state.profile.firstName, 'Erika');
});

test('security questions are checked, saved and offered at the overlay; the editor passes axe', async () => {
    await showSettings();
    await act(() => page.click('#editRecoveryQuestions'));
    assert.equal(await text('#securityEditor h4'), 'Sicherheitsfragen einrichten');
    assert.equal(await page.$eval('#recoveryQuestion2', (field) => field.placeholder), 'eigene Frage');
    assert.deepEqual(await cards().then((all) => all[2].buttons), ['einrichten']);
    assert.deepEqual(await seriousViolations(), []);

    const questions = ['Name des ersten Haustiers?', 'Geburtsort?', 'Lieblingsfach?'];
    const answers = ['Bello der Hund', 'Hannover', ' abcde '];
    for (const [index, question] of questions.entries()) {
        await page.fill(`#recoveryQuestion${index + 1}`, question);
        await page.fill(`#recoveryAnswer${index + 1}`, answers[index]);
    }
    await act(() => page.click('#saveRecoveryQuestions'));
    assert.equal(await text('#securityStatus'), 'Bitte drei Antworten mit mindestens 6 Zeichen eintragen');

    await page.fill('#recoveryAnswer3', 'Mathematik');
    await act(() => page.click('#saveRecoveryQuestions'));
    await untilSectionIdle();
    await page.waitForFunction(() => document.getElementById('securityStatus')?.textContent === 'Sicherheitsfragen gespeichert');
    assert.equal(await page.isVisible('#recoveryQuestionsForm'), false, 'the editor closes');
    assert.deepEqual((await cards())[2],
        { title: 'Sicherheitsfragen', status: 'eingerichtet', buttons: ['ändern', 'deaktivieren'] });
    const meta = JSON.parse(readEntry(folder, AUTH_META_KEY));
    assert.deepEqual(meta.recoveryQuestions.questions, questions);
    assert.ok(!JSON.stringify(meta).includes('Hannover'), 'answers are never stored');
    await page.locator('#settingsView .block:last-child').screenshot({ path: '/tmp/securitySettings-cards.png' });
});

test('deleting all data asks twice and leaves empty master data with the same school years', async () => {
    await showSettings();
    const years = () => page.$$eval('#schoolYear option', (options) => options.map((option) => option.textContent));
    const yearsBefore = await years();
    assert.deepEqual(yearsBefore, ['2026/2027', '2027/2028']);
    assert.equal(await page.inputValue('#firstName'), 'Erika');

    // The status line's texts in order, also those that a later save replaces.
    await page.evaluate(() => {
        window.statusTexts = [];
        new MutationObserver(() => window.statusTexts.push(document.getElementById('saveState').textContent))
            .observe(document.getElementById('saveState'), { childList: true, characterData: true, subtree: true });
    });
    const dialogs = [];
    let typed = 'LÖSCHEN';
    const answer = async (dialog) => {
        dialogs.push({ type: dialog.type(), message: dialog.message() });
        if (dialog.type() === 'prompt') await dialog.accept(typed);
        else await dialog.accept();
    };
    page.on('dialog', answer);
    try {
        await act(() => page.click('#resetUserData'));
        await page.waitForFunction(() => window.statusTexts.includes('Löschen abgebrochen'));
        assert.deepEqual(dialogs.map((dialog) => dialog.type), ['confirm', 'prompt']);
        assert.equal(dialogs[0].message, 'Alle eingegebenen Nutzerdaten wirklich löschen?\n\n' +
            'Gelöscht werden Stammdaten, Kinder, Vertragsstunden, Stundenpläne, Monatsdaten, Einträge und Startsaldo.\n' +
            'Passwort, Wiederherstellung und Schulkalender bleiben erhalten.\n\n' +
            'Diese Aktion kann nur durch ein vorher exportiertes Backup rückgängig gemacht werden.');
        assert.equal(dialogs[1].message, 'Zur Bestätigung bitte LOESCHEN eingeben.');
        assert.equal(await page.inputValue('#firstName'), 'Erika', 'nothing changed');

        typed = '  Loeschen ';
        await act(() => page.click('#resetUserData'));
        await page.waitForFunction(() => document.getElementById('saveState').textContent === 'Alle Nutzerdaten gelöscht');
    } finally {
        page.off('dialog', answer);
    }
    assert.equal(await page.isVisible('#settingsView'), true);
    assert.equal(await page.inputValue('#firstName'), '');
    assert.equal(await page.inputValue('#lastName'), '');
    assert.equal(await page.locator('#contractPeriodEditor input[type="date"]').count(), 0, 'no contract periods');
    assert.deepEqual(await years(), yearsBefore);
    const { meta, state } = openStoredRecord(folder, password);
    assert.equal(state.profile.firstName, '');
    assert.deepEqual(state.entries, {});
    assert.deepEqual(state.enabledSchoolYears, [2026, 2027]);
    assert.ok(meta.recoveryKey && meta.recoveryQuestions, 'recovery stays set up');
    assert.deepEqual((await cards()).map((card) => card.status).slice(0, 3), ['aktiv', 'eingerichtet', 'eingerichtet']);
});
