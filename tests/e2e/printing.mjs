// Printing in the end-to-end tests: the page's print function is replaced by a
// counter (the browser's print dialog would block the page), and what a print
// request prepared becomes a PDF through the print media, read with poppler.
import { execFileSync } from 'node:child_process';
import { writeFileSync } from 'node:fs';
import { actOn } from './harness.mjs';

// From the next page load on, window.print only counts its calls in
// window.printRequests.
export function countPrintRequests(context) {
    return context.addInitScript(() => {
        window.printRequests = 0;
        window.print = () => { window.printRequests += 1; };
    });
}

// Runs `trigger` (the click or key that prints), waits for the print request and
// writes the PDF of the print media to `file`. Resolves with the PDF's bytes, its
// page count, its page size in whole points ("842 x 595") and its text (pdftotext,
// laid out as on the page unless `layout` is false).
export async function printToPdf(page, trigger, file, { layout = true } = {}) {
    const requested = await page.evaluate(() => window.printRequests);
    await actOn(page, trigger);
    await page.waitForFunction((count) => window.printRequests > count, requested);
    await page.emulateMedia({ media: 'print' });
    const pdf = await page.pdf({ preferCSSPageSize: true, printBackground: true });
    await page.emulateMedia({ media: 'screen' });
    writeFileSync(file, pdf);
    const info = execFileSync('pdfinfo', [file]).toString();
    return {
        pdf,
        pages: Number(info.match(/^Pages:\s+(\d+)/m)[1]),
        pageSize: info.match(/^Page size:\s+([\d.]+) x ([\d.]+) pts/m).slice(1, 3)
            .map((points) => Math.round(Number(points))).join(' x '),
        text: execFileSync('pdftotext', [...(layout ? ['-layout'] : []), file, '-']).toString(),
    };
}
