// A first user who works only with the keyboard: sets her password on the overlay,
// confirms the general notices, records a day in the month view (quick add, times,
// note), closes the month and prints its sheet to PDF, without a single click. Every
// control she reaches shows that it has the focus. One server and one page.
import { after, before, test } from 'node:test';
import assert from 'node:assert/strict';
import { mkdtempSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { PASSWORD, actOn, launchBrowser, newDataFolder, openApp, removeDataFolder, startServer } from './harness.mjs';
import { countPrintRequests, printToPdf } from './printing.mjs';

const TODAY = '2026-09-15';
const NOTE = 'Ausflug in den Zoo vorbereitet';

let folder;
let pdfFolder;
let server;
let browser;
let page;

before(async () => {
    folder = newDataFolder();
    pdfFolder = mkdtempSync(join(tmpdir(), 'taktwerk-keyboard-'));
    server = await startServer(folder, { today: TODAY });
    browser = await launchBrowser();
    let context;
    ({ context, page } = await openApp(browser, server));
    await countPrintRequests(context);
    // A question box of the browser's own would be answered as Enter answers it.
    page.on('dialog', (dialog) => dialog.accept());
    await page.reload();
    await page.waitForFunction(() => Number(document.documentElement.dataset.answers) >= 1);
    await page.setViewportSize({ width: 1280, height: 860 });
});

after(async () => {
    await browser?.close();
    await server?.stop();
    removeDataFolder(folder);
    rmSync(pdfFolder, { recursive: true, force: true });
});

const focused = () => page.evaluate(() => {
    const element = document.activeElement;
    return element ? element.id || element.dataset.field || element.textContent.trim() : '';
});

// Presses Tab until the element matching `selector` has the focus, and checks that
// it shows it (an outline or a focus ring).
async function tabTo(selector) {
    for (let presses = 0; presses < 600; presses += 1) {
        if (await page.evaluate((wanted) => document.activeElement?.matches(wanted), selector)) {
            const ring = await page.evaluate(() => {
                const style = getComputedStyle(document.activeElement);
                return { outline: style.outlineStyle, width: style.outlineWidth, shadow: style.boxShadow };
            });
            assert.ok((ring.outline !== 'none' && ring.width !== '0px') || ring.shadow !== 'none',
                `no visible focus on ${selector}: ${JSON.stringify(ring)}`);
            return;
        }
        await page.keyboard.press('Tab');
    }
    assert.fail(`Tab never reached ${selector}`);
}

const press = (key) => actOn(page, () => page.keyboard.press(key));

// Types a time into the focused time field as digits. Where the browser shows the
// 12-hour clock, the field is complete only with its AM/PM part, typed as its letter.
async function typeTime(field, digits) {
    await page.keyboard.type(digits);
    if ((await page.inputValue(field)) === '') {
        await actOn(page, () => page.keyboard.type(Number(digits.slice(0, 2)) < 12 ? 'A' : 'P'));
    }
    await page.waitForFunction((selector) => document.querySelector(selector).value !== '', field);
}

test('set-up on the overlay with the keyboard alone', async () => {
    assert.equal(await focused(), 'authPassword', 'the password field has the focus at once');
    await page.keyboard.type(PASSWORD);
    await page.keyboard.press('Tab');
    assert.equal(await focused(), 'authPasswordConfirm');
    await page.keyboard.type(PASSWORD);
    await page.keyboard.press('Enter');
    await page.waitForSelector('#appFrame:not([hidden])', { timeout: 60000 });
    while (await page.locator('[data-action="acknowledgeSystemNotice"]').count() > 0) {
        await tabTo('[data-action="acknowledgeSystemNotice"]');
        await press('Enter');
    }
});

test('a day recorded in the month view: quick add, times and note', async () => {
    await tabTo('#navMonth');
    await press('Enter');
    assert.equal(await page.isVisible('#monthView'), true);
    assert.equal(await page.inputValue('#monthSelect'), 'august', 'the first month of the school year');
    await tabTo('#rows-2026-08-20 button[data-action="addEntry"][data-assignment="Schulassistenz"]');
    await press('Enter');
    await page.waitForSelector('#rows-2026-08-20 input[data-field="from"]');
    await tabTo('#rows-2026-08-20 input[data-field="from"]');
    await typeTime('#rows-2026-08-20 input[data-field="from"]', '0745');
    await tabTo('#rows-2026-08-20 input[data-field="to"]');
    await typeTime('#rows-2026-08-20 input[data-field="to"]', '1245');
    await tabTo('#rows-2026-08-20 input[data-field="note"]');
    await actOn(page, () => page.keyboard.type(NOTE));
    await page.waitForFunction(() => /^Gespeichert/.test(document.getElementById('saveState').textContent));
    assert.equal(await page.inputValue('#rows-2026-08-20 input[data-field="from"]'), '07:45');
    assert.equal(await page.inputValue('#rows-2026-08-20 input[data-field="to"]'), '12:45');
    assert.equal(await page.inputValue('#rows-2026-08-20 input[data-field="note"]'), NOTE);
});

test('the month closed and its sheet printed to PDF', async () => {
    await tabTo('#monthClosed');
    await press('Enter');
    await page.waitForFunction(() => document.getElementById('monthClosed').textContent === 'Monat entsperren');

    await tabTo('#navExport');
    await press('Enter');
    await tabTo('button[data-action="printExport"][data-key="month"]');
    const printed = await printToPdf(page, () => page.keyboard.press('Enter'), join(pdfFolder, 'monat.pdf'));
    const text = printed.text.replace(/[ \t]+/g, ' ');
    assert.match(text, /20\.8\.2026/);
    assert.ok(text.includes(NOTE), `the note is printed:\n${text}`);
    assert.equal(printed.pageSize, '842 x 595', 'A4 landscape');
});
