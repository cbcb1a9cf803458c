// The encrypted backup in a real browser: export, then import into a fresh data
// folder, where the backup's password unlocks every school year; refused imports
// (wrong password, a flipped byte) change nothing; a plain record replaces only the
// data; the password dialog's texts, focus, look and ways to cancel.
import { after, before, test } from 'node:test';
import assert from 'node:assert/strict';
import { readFileSync } from 'node:fs';
import {
    PASSWORD, enterApp, launchBrowser, newDataFolder, openApp, removeDataFolder, startServer,
} from './harness.mjs';
import {
    AUTH_META_KEY, ENCRYPTED_STATE_KEY, openStoredRecord, readEntry, versionTwoStoreWithRecoveryKey,
} from './storeFixtures.mjs';

const BACKUP_PASSWORD = 'sicherung-2027';
const text = (page, selector) => page.$eval(selector, (element) => element.textContent);
const status = (page) => text(page, '#saveState');
const waitForStatus = (page, expected) => page.waitForFunction(
    (wanted) => document.getElementById('saveState').textContent === wanted, expected, { timeout: 60000 });
const dialogShown = (page) => page.isVisible('#passwordDialog');

// Two school years: 2027/2028 current, 2026/2027 archived with an entry of its own.
const TWO_YEARS = {
    schoolYearStart: 2027,
    enabledSchoolYears: [2026, 2027],
    profile: { firstName: 'Erika', lastName: 'Muster', students: [{ id: 's-1', name: 'Kind A' }] },
    entries: { oktober: [{ id: 'e-1', date: '2027-10-04', assignment: 'Schulassistenz', from: '08:00', to: '12:00' }] },
    schoolYearData: {
        2026: {
            profile: { firstName: 'Erika', lastName: 'Archiv', students: [{ id: 's-1', name: 'Kind A' }] },
            entries: { maerz: [{ id: 'e-2', date: '2027-03-02', assignment: 'Schulassistenz', from: '09:00', to: '11:00' }] },
        },
    },
};

// The backup file of a store made in Node with BACKUP_PASSWORD, as an export writes it.
function backupFileOf(state) {
    const folder = newDataFolder();
    try {
        versionTwoStoreWithRecoveryKey(folder, BACKUP_PASSWORD, 'abcd-ef01', state);
        return JSON.stringify({
            type: 'taktwerk-encrypted-backup-v1',
            createdAt: '2027-10-05T08:15:00.000Z',
            auth: JSON.parse(readEntry(folder, AUTH_META_KEY)),
            payload: JSON.parse(readEntry(folder, ENCRYPTED_STATE_KEY)),
        }, null, 2);
    } finally {
        removeDataFolder(folder);
    }
}

const asFile = (name, content) => ({ name, mimeType: 'application/json', buffer: Buffer.from(content, 'utf8') });

async function chooseBackup(page, file) {
    await page.setInputFiles('#importJson', file);
}

async function openDialog(page, file) {
    await chooseBackup(page, file);
    await page.waitForSelector('#passwordDialog:not([hidden])');
    await page.waitForFunction(() => document.activeElement?.id === 'passwordDialogInput');
}

test('export, then import into a fresh data folder restores every school year under the backup\'s password', async () => {
    const source = newDataFolder();
    const target = newDataFolder();
    const browser = await launchBrowser();
    try {
        versionTwoStoreWithRecoveryKey(source, BACKUP_PASSWORD, 'abcd-ef01', TWO_YEARS);
        const exporting = await startServer(source);
        let file;
        try {
            const { page } = await openApp(browser, exporting);
            await enterApp(page, BACKUP_PASSWORD);
            const [download] = await Promise.all([page.waitForEvent('download'), page.click('#exportJson')]);
            assert.equal(download.suggestedFilename(), 'taktwerk-backup-2027-2028.json');
            file = readFileSync(await download.path(), 'utf8');
        } finally {
            await exporting.stop();
        }
        const backup = JSON.parse(file);
        assert.deepEqual(Object.keys(backup), ['type', 'createdAt', 'auth', 'payload']);
        assert.match(file, /^\{\n {2}"type": "taktwerk-encrypted-backup-v1",\n {2}"createdAt": "/);
        assert.deepEqual(backup.auth, JSON.parse(readEntry(source, AUTH_META_KEY)));

        const importing = await startServer(target);
        try {
            const { page, problems } = await openApp(browser, importing);
            await enterApp(page, PASSWORD); // a first set-up with a password of its own
            await openDialog(page, asFile('taktwerk-backup-2027-2028.json', file));
            await page.fill('#passwordDialogInput', BACKUP_PASSWORD);
            const reloaded = page.waitForEvent('load', { timeout: 60000 });
            await page.press('#passwordDialogInput', 'Enter'); // Enter submits like "Import prüfen"
            await waitForStatus(page, 'Backup geprüft und importiert, App wird gesperrt');
            assert.equal(await dialogShown(page), false);
            await reloaded;
            await page.waitForSelector('#authOverlay:not([hidden])');

            // The set-up password is gone; the backup's opens it.
            await page.fill('#authPassword', PASSWORD);
            await page.click('#authSubmit');
            await page.waitForFunction(() => document.getElementById('authStatus').textContent !== '', null,
                { timeout: 60000 });
            assert.equal(await text(page, '#authStatus'), 'Passwort ist falsch');
            await enterApp(page, BACKUP_PASSWORD);
            assert.equal(await page.$eval('#schoolYear', (select) => select.selectedOptions[0].textContent), '2027/2028');
            const years = await page.$$eval('#schoolYear option', (options) => options.map((option) => option.textContent));
            assert.ok(years.includes('2026/2027') && years.includes('2027/2028'), years.join(', '));
            const { state } = openStoredRecord(target, BACKUP_PASSWORD);
            assert.equal(state.profile.firstName, 'Erika');
            assert.equal(state.schoolYearData['2026'].profile.lastName, 'Archiv');
            assert.equal(state.schoolYearData['2026'].entries.maerz[0].from, '09:00');
            assert.equal(state.entries.oktober[0].id, 'e-1');
            assert.ok(JSON.parse(readEntry(target, AUTH_META_KEY)).recoveryKey, 'the recovery key came along');
            assert.deepEqual(problems, []);
        } finally {
            await importing.stop();
        }
    } finally {
        await browser.close();
        removeDataFolder(source);
        removeDataFolder(target);
    }
});

// One server for the tests below: a store with its own password and data.
let folder;
let server;
let browser;
let page;
const OWN = { ...TWO_YEARS, profile: { ...TWO_YEARS.profile, firstName: 'Eigene' } };

before(async () => {
    folder = newDataFolder();
    versionTwoStoreWithRecoveryKey(folder, PASSWORD, 'abcd-ef01', OWN);
    server = await startServer(folder);
    browser = await launchBrowser();
    ({ page } = await openApp(browser, server));
    await enterApp(page, PASSWORD);
});

after(async () => {
    await browser?.close();
    await server?.stop();
    removeDataFolder(folder);
});

test('the password dialog: texts, focus, look, and three ways to cancel', async () => {
    const file = asFile('sicherung "<b>".json', backupFileOf(TWO_YEARS));
    await openDialog(page, file);
    assert.equal(await text(page, '#passwordDialogTitle'), 'Backup importieren');
    assert.equal(await text(page, '#passwordDialogText'), 'Passwort des zu importierenden Backups eingeben. Hinweis: '
        + 'Mit dem Backup werden auch die zugehörigen Passwort- und Wiederherstellungseinstellungen wiederhergestellt. '
        + 'Nach dem Import gilt daher wieder das Passwort des importierten Backups.');
    assert.equal((await text(page, '#passwordDialogForm label')).trim(), 'Passwort');
    assert.equal(await page.getAttribute('#passwordDialogInput', 'type'), 'password');
    assert.equal(await text(page, '#passwordDialogCancel'), 'Abbrechen');
    assert.equal(await text(page, '#passwordDialogSubmit'), 'Import prüfen');
    const look = await page.evaluate(() => ({
        width: document.getElementById('passwordDialogForm').getBoundingClientRect().width,
        submit: getComputedStyle(document.getElementById('passwordDialogSubmit')).backgroundColor,
        backdrop: getComputedStyle(document.getElementById('passwordDialog')).backgroundColor,
        frameInert: document.getElementById('appFrame').inert,
    }));
    assert.ok(look.width <= 420, `panel ${look.width} px`);
    assert.equal(look.submit, 'rgb(33, 104, 105)');
    assert.equal(look.backdrop, 'rgba(16, 24, 40, 0.5)');
    assert.equal(look.frameInert, true, 'nothing behind the dialog can be reached');
    await page.screenshot({ path: '/tmp/taktwerk-backup-dialog.png' });

    // A click inside the panel, also one that began in the field and ended outside, keeps it open.
    await page.click('#passwordDialogText');
    await page.click('#passwordDialogForm h2');
    const field = await page.$('#passwordDialogInput');
    const box = await field.boundingBox();
    await page.mouse.move(box.x + 5, box.y + box.height / 2);
    await page.mouse.down();
    await page.mouse.move(5, 5);
    await page.mouse.up();
    assert.equal(await dialogShown(page), true);

    // A click on the darkened backdrop cancels.
    await page.mouse.click(5, 5);
    await waitForStatus(page, 'Backup-Import abgebrochen');
    assert.equal(await dialogShown(page), false);
    assert.equal(await page.evaluate(() => document.getElementById('appFrame').inert), false);

    for (const cancel of [() => page.click('#passwordDialogCancel'), () => page.keyboard.press('Escape')]) {
        await page.$eval('#saveState', (line) => { line.textContent = ''; });
        await openDialog(page, file);
        await page.fill('#passwordDialogInput', 'halb getippt');
        await cancel();
        await waitForStatus(page, 'Backup-Import abgebrochen');
        assert.equal(await dialogShown(page), false);
        assert.equal(await page.inputValue('#passwordDialogInput'), '', 'the typed text does not stay');
    }
});

test('a wrong password, a flipped byte and broken files are refused and change nothing', async () => {
    const backup = backupFileOf(TWO_YEARS);
    const tampered = JSON.parse(backup);
    const data = Buffer.from(tampered.payload.data, 'base64');
    data[data.length >> 1] ^= 0x01;
    tampered.payload.data = data.toString('base64');
    const meta = readEntry(folder, AUTH_META_KEY);
    const record = readEntry(folder, ENCRYPTED_STATE_KEY);

    const cases = [
        [backup, 'falsches-passwort', 'Backup-Passwort ist falsch'],
        [backup, '', 'Backup-Passwort ist falsch'],
        [JSON.stringify(tampered, null, 2), BACKUP_PASSWORD, 'Backup-Daten konnten nicht entschlüsselt werden'],
    ];
    for (const [content, password, message] of cases) {
        await openDialog(page, asFile('sicherung.json', content));
        await page.fill('#passwordDialogInput', password);
        await page.click('#passwordDialogSubmit');
        await waitForStatus(page, message);
        assert.equal(await dialogShown(page), false);
    }
    const broken = [
        [backup.slice(0, backup.length / 2), /^Datei enthält kein gültiges JSON: Der Text endet vorzeitig/],
        ['<html>', /^Datei enthält kein gültiges JSON: Unerwartetes Zeichen in Zeile 1, Spalte 1\.$/],
        ['"Backup"', /^Datei enthält kein gültiges Backup$/],
        [`${'['.repeat(10000)}${']'.repeat(10000)}`, /^Datei enthält kein gültiges Backup: Die Daten sind zu tief/],
        ['{"profile": {"firstName": "<img src=x>"}}', /^Schuljahr unbekannt wird noch nicht unterstützt\./],
    ];
    for (const [content, message] of broken) {
        await page.$eval('#saveState', (line) => { line.textContent = ''; });
        await chooseBackup(page, asFile('kaputt <b>.json', content));
        await page.waitForFunction(() => document.getElementById('saveState').textContent !== '');
        assert.match(await status(page), message);
        assert.equal(await dialogShown(page), false);
    }
    assert.equal(await page.$$eval('#saveState *', (children) => children.length), 0, 'texts show literally');
    assert.equal(readEntry(folder, AUTH_META_KEY), meta);
    assert.equal(readEntry(folder, ENCRYPTED_STATE_KEY), record);

    // Still unlocked with the same data; after a lock the old password still opens it.
    assert.equal(await page.isVisible('#appFrame'), true);
    await Promise.all([page.waitForEvent('load'), page.click('#lockApp')]);
    await enterApp(page, PASSWORD);
    assert.equal(openStoredRecord(folder, PASSWORD).state.profile.firstName, 'Eigene');
});

test('a plain record replaces the data and keeps the password', async () => {
    const plain = JSON.stringify({ schoolYearStart: 2028, profile: { firstName: 'Klara' } });
    await chooseBackup(page, asFile('klartext.json', plain));
    await waitForStatus(page, 'Backup importiert');
    assert.equal(await dialogShown(page), false);
    assert.equal(await page.$eval('#schoolYear', (select) => select.selectedOptions[0].textContent), '2028/2029');
    const { state } = openStoredRecord(folder, PASSWORD);
    assert.equal(state.profile.firstName, 'Klara');
    assert.equal(state.schoolYearStart, 2028);
    assert.equal(state.schoolYearData['2026'], undefined, 'all earlier data is replaced');

    // The same file chosen again is imported again.
    await page.$eval('#saveState', (line) => { line.textContent = ''; });
    await chooseBackup(page, asFile('klartext.json', plain));
    await waitForStatus(page, 'Backup importiert');
});
