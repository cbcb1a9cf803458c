// "Taktwerk beenden" in browser mode: a browser tab cannot end the program by
// closing, so the page offers the button, in the sidebar and on the password
// overlay. It writes a change still waiting for its save, stops the server (the
// process ends with status 0) and leaves the tab with a notice that it may be closed.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { PASSWORD, actOn, enterApp, launchBrowser, newDataFolder, openApp, removeDataFolder, startServer } from './harness.mjs';
import { openStoredRecord, writeSeenNotices } from './storeFixtures.mjs';

const ENDED_TEXT = 'Taktwerk wurde beendet. Dieser Tab kann jetzt geschlossen werden.';

// Clicks `button` and waits until the page shows the end notice and the process has ended.
async function quitWith(page, server, button) {
    assert.equal(await page.isVisible(button), true, `${button} is shown`);
    assert.equal((await page.textContent(button)).trim(), 'Taktwerk beenden');
    await page.click(button);
    await page.waitForSelector('.ended-notice');
    const exit = await server.exited;
    return {
        exit,
        notice: await page.textContent('.ended-notice p'),
        onlyNotice: await page.evaluate(() => document.body.children.length === 1 && !document.getElementById('appFrame')),
        shown: await page.isVisible('.ended-notice'),
    };
}

test('Taktwerk beenden writes the waiting change, ends the program and says so', async () => {
    const folder = newDataFolder();
    writeSeenNotices(folder, '2026-08-01T08:00:00.000Z');
    const browser = await launchBrowser();
    try {
        let server = await startServer(folder);
        let { page, problems } = await openApp(browser, server);
        await enterApp(page);
        await actOn(page, () => page.click('#navSettings'));
        await actOn(page, () => page.fill('#firstName', 'Quintana'));
        // At once, well within the pause before the change is saved.
        const ended = await quitWith(page, server, '#quitApp');
        assert.deepEqual(ended.exit, { code: 0, signal: null });
        assert.equal(ended.notice, ENDED_TEXT);
        assert.equal(ended.onlyNotice, true, 'nothing of the application stays in the page');
        assert.equal(ended.shown, true);
        assert.equal(openStoredRecord(folder, PASSWORD).state.profile.firstName, 'Quintana');
        assert.deepEqual(problems, []);

        // Locked, after the next start: the overlay offers it too.
        server = await startServer(folder);
        ({ page } = await openApp(browser, server));
        await page.waitForSelector('#authOverlay:not([hidden])');
        assert.equal(await page.isVisible('#quitApp'), false, 'the sidebar is hidden behind the overlay');
        const endedLocked = await quitWith(page, server, '#authQuitApp');
        assert.deepEqual(endedLocked.exit, { code: 0, signal: null });
        assert.equal(endedLocked.notice, ENDED_TEXT);
        assert.equal(openStoredRecord(folder, PASSWORD).state.profile.firstName, 'Quintana');
    } finally {
        await browser.close();
        removeDataFolder(folder);
    }
});
