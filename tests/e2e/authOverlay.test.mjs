// The password overlay in a real browser: first set-up, refused passwords, locking,
// unlocking after a restart, the takeover of stores left by earlier versions, and
// recovery with a recovery key.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { PASSWORD, enterApp, newDataFolder, openApp, removeDataFolder, withServer } from './harness.mjs';
import {
    AUTH_META_KEY, ENCRYPTED_STATE_KEY, STORAGE_KEY, openStoredRecord, readEntry, versionOneStore,
    versionTwoStoreWithRecoveryKey, writeEntries,
} from './storeFixtures.mjs';

const text = (page, selector) => page.$eval(selector, (element) => element.textContent);

// "Sperren": the page reloads into the overlay.
async function lockApp(page) {
    await Promise.all([page.waitForEvent('load'), page.click('#lockApp')]);
    await page.waitForFunction(() => Number(document.documentElement.dataset.answers) >= 1);
    await page.waitForSelector('#authOverlay:not([hidden])');
}

// Submits the overlay and waits until the answer to the submit is applied and the
// flow has reported back through the poll: the submit is enabled again and shows a
// message, or the application shows. (A message of an earlier attempt is cleared by
// the submit's answer, so it is never mistaken for the new one.)
async function submitOverlay(page) {
    const before = await page.evaluate(() => Number(document.documentElement.dataset.answers));
    await page.click('#authSubmit');
    await page.waitForFunction((count) => Number(document.documentElement.dataset.answers) > count, before);
    await page.waitForFunction(() => !document.getElementById('appFrame').hidden ||
        (!document.getElementById('authSubmit').disabled &&
            document.getElementById('authStatus').textContent !== ''), null, { timeout: 60000 });
}

test('first start sets a password, Sperren locks, and only the right password unlocks after a restart', async () => {
    const folder = newDataFolder();
    try {
        await withServer(folder, async ({ server, browser }) => {
            const { page, problems } = await openApp(browser, server);
            assert.equal(await page.isVisible('#authOverlay'), true);
            assert.equal(await page.isVisible('#appFrame'), false);
            assert.equal(await text(page, '#authIntro'), 'Beim ersten Start Passwort festlegen');
            assert.equal(await text(page, '#authSubmit'), 'Passwort festlegen');
            assert.equal(await page.isVisible('#authRecoveryChoice'), false);
            assert.match(await text(page, '#authRecoveryNotice'), /Wiederherstellung absichern/);

            const refusals = [
                ['kurz', 'kurz', 'Das Passwort braucht mindestens 8 Zeichen'],
                [PASSWORD, `${PASSWORD}!`, 'Die Passwörter stimmen nicht überein'],
            ];
            for (const [password, repetition, message] of refusals) {
                await page.fill('#authPassword', password);
                await page.fill('#authPasswordConfirm', repetition);
                await submitOverlay(page);
                assert.equal(await text(page, '#authStatus'), message);
                assert.equal(readEntry(folder, AUTH_META_KEY), null, 'a refused set-up writes nothing');
                assert.equal(readEntry(folder, ENCRYPTED_STATE_KEY), null);
            }

            await page.fill('#authPassword', PASSWORD);
            await page.fill('#authPasswordConfirm', PASSWORD);
            await submitOverlay(page);
            assert.equal(await page.isVisible('#appFrame'), true);
            assert.equal(await page.isVisible('#authOverlay'), false);
            assert.equal(await page.isVisible('#warningsView'), true, 'the open notices come first');
            assert.equal(await page.$eval('#authPassword', (field) => field.value), '', 'fields are emptied');
            await page.waitForFunction(() => /^Gespeichert \d\d:\d\d$/.test(
                document.getElementById('saveState').textContent));
            const { meta } = openStoredRecord(folder, PASSWORD);
            assert.equal(meta.version, 2);
            assert.equal(meta.iterations, 600000);
            assert.equal(meta.salt.length, 24);

            await lockApp(page);
            assert.equal(await page.isVisible('#appFrame'), false);
            assert.equal(await text(page, '#authIntro'), 'Willkommen zurück');
            assert.equal(await text(page, '#authSubmit'), 'Entsperren');
            assert.equal(await page.isVisible('#authPasswordConfirm'), false);

            const storedBefore = [readEntry(folder, AUTH_META_KEY), readEntry(folder, ENCRYPTED_STATE_KEY)];
            for (let attempt = 0; attempt < 2; attempt += 1) {
                await page.fill('#authPassword', 'falsches-pferd');
                await submitOverlay(page);
                assert.equal(await text(page, '#authStatus'), 'Passwort ist falsch');
            }
            assert.deepEqual([readEntry(folder, AUTH_META_KEY), readEntry(folder, ENCRYPTED_STATE_KEY)],
                storedBefore, 'wrong passwords write nothing');
            assert.deepEqual(problems, []);
        });

        await withServer(folder, async ({ server, browser }) => {
            const { page } = await openApp(browser, server);
            assert.equal(await text(page, '#authIntro'), 'Willkommen zurück');
            await enterApp(page, PASSWORD);
            assert.equal(await page.isVisible('#appFrame'), true);
        });
    } finally {
        removeDataFolder(folder);
    }
});

test('a store with version-1 metadata is converted on the first unlock', async () => {
    const folder = newDataFolder();
    try {
        versionOneStore(folder, 'altes-passwort', { profile: { firstName: 'Vera', lastName: 'Alt' } });
        const before = readEntry(folder, ENCRYPTED_STATE_KEY);
        await withServer(folder, async ({ server, browser }) => {
            const { page } = await openApp(browser, server);
            assert.equal(await text(page, '#authIntro'), 'Willkommen zurück');
            await enterApp(page, 'altes-passwort');
        });
        const { meta, state } = openStoredRecord(folder, 'altes-passwort');
        assert.equal(meta.version, 2);
        assert.equal(meta.iterations, 600000);
        assert.ok(meta.dataKey && meta.dataKeyFingerprint);
        assert.notEqual(readEntry(folder, ENCRYPTED_STATE_KEY), before, 'the record is encrypted anew');
        assert.equal(state.profile.firstName, 'Vera');
        assert.equal(state.profile.lastName, 'Alt');
        // The next start takes the version-2 path with the same password.
        await withServer(folder, async ({ server, browser }) => {
            const { page } = await openApp(browser, server);
            await enterApp(page, 'altes-passwort');
        });
    } finally {
        removeDataFolder(folder);
    }
});

test('a legacy plain record becomes the encrypted record at set-up and is removed', async () => {
    const folder = newDataFolder();
    try {
        writeEntries(folder, { [STORAGE_KEY]: JSON.stringify({ profile: { firstName: 'Lotte', contractHours: 27.5 } }) });
        await withServer(folder, async ({ server, browser }) => {
            const { page } = await openApp(browser, server);
            assert.equal(await text(page, '#authIntro'), 'Beim ersten Start Passwort festlegen');
            await enterApp(page, PASSWORD);
        });
        assert.equal(readEntry(folder, STORAGE_KEY), null);
        const { state } = openStoredRecord(folder, PASSWORD);
        assert.equal(state.profile.firstName, 'Lotte');
        assert.equal(state.profile.contractHours, 27.5);
        assert.ok(!readEntry(folder, ENCRYPTED_STATE_KEY).includes('Lotte'));
    } finally {
        removeDataFolder(folder);
    }
});

test('recovery with the recovery key sets a new password', async () => {
    const folder = newDataFolder();
    const phrase = '0f3a-9b12-77c4-a0d1-5e6f-1234-abcd-9876';
    try {
        versionTwoStoreWithRecoveryKey(folder, 'vergessenes-passwort', phrase, { profile: { firstName: 'Greta' } });
        await withServer(folder, async ({ server, browser }) => {
            const { page } = await openApp(browser, server);
            assert.equal(await page.isVisible('#authRecoveryChoice'), true);
            assert.equal(await page.isVisible('#showRecoveryKeyAuth'), true);
            assert.equal(await page.isVisible('#showRecoveryQuestionsAuth'), false);

            await page.click('#showRecoveryKeyAuth');
            await page.waitForSelector('#authRecoveryKey');
            assert.equal(await text(page, '#authIntro'), 'Mit Wiederherstellungsschlüssel entsperren');
            assert.equal(await text(page, '#authSubmit'), 'Wiederherstellen');
            assert.equal(await page.isVisible('#authPassword'), false);

            await page.fill('#authRecoveryKey', `  ${phrase.toUpperCase()}\n`);
            await page.fill('#authNewPassword', 'neues-passwort');
            await page.fill('#authNewPasswordConfirm', 'neues-passwort');
            await submitOverlay(page);
            assert.equal(await page.isVisible('#appFrame'), true);

            await lockApp(page);
            await enterApp(page, 'neues-passwort');
        });
        const { meta, state } = openStoredRecord(folder, 'neues-passwort');
        assert.equal(state.profile.firstName, 'Greta');
        assert.ok(meta.recoveryKey, 'the recovery key stays valid');
    } finally {
        removeDataFolder(folder);
    }
});
