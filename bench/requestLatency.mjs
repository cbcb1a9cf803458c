// Browser mode round trips, measured in Chromium and from a local program:
//  - a view switch, from the click to the answer applied in the page;
//  - a burst of 40 actions clicked at once, from the first click to the last answer applied;
//  - an action while 8 polls wait (each from its own connection, with the cookie);
//  - an action while 200 connections sit idle without sending anything.
// Each figure is the median of its rounds, in milliseconds.
//
// Usage: TAKTWERK_BINARY=path/to/taktwerk node bench/requestLatency.mjs
import { connect } from 'node:net';
import { performance } from 'node:perf_hooks';
import {
    enterApp, launchBrowser, newDataFolder, openApp, rawRequest, removeDataFolder, startServer, tradeToken,
} from '../tests/e2e/harness.mjs';

const ROUNDS = 15;

const median = (values) => [...values].sort((a, b) => a - b)[Math.floor(values.length / 2)];

async function inPage(page) {
    await enterApp(page);
    for (let open = 3; open > 0; open -= 1) {
        await page.click('[data-action="acknowledgeSystemNotice"]');
        await page.waitForFunction((left) => document.querySelectorAll('[data-action="acknowledgeSystemNotice"]').length < left, open);
    }
    const timeClicks = (count) => page.evaluate(async (clicks) => {
        const answers = () => Number(document.documentElement.dataset.answers);
        const target = answers() + clicks;
        const views = ['help', 'info', 'export', 'schedule'];
        const start = performance.now();
        for (let index = 0; index < clicks; index += 1) {
            document.querySelector(`[data-view="${views[index % views.length]}"]`).click();
        }
        await new Promise((resolve) => {
            const check = () => (answers() >= target ? resolve() : requestAnimationFrame(check));
            check();
        });
        return performance.now() - start;
    }, count);
    const switches = [];
    const bursts = [];
    for (let round = 0; round < ROUNDS; round += 1) {
        switches.push(await timeClicks(1));
        bursts.push(await timeClicks(40));
    }
    return { viewSwitch: median(switches), burstOf40: median(bursts) };
}

async function fromOutside(server) {
    const cookie = await tradeToken(server);
    const host = new URL(server.origin).host;
    const headers = { Host: host, Origin: server.origin, Cookie: cookie, 'Content-Type': 'application/json' };
    const action = async () => {
        const start = performance.now();
        await rawRequest(server.origin, { method: 'POST', path: '/api/action', headers, agent: false,
            body: JSON.stringify({ action: 'switchView', args: { view: 'help' } }) });
        return performance.now() - start;
    };

    const withPolls = [];
    const sequence = JSON.parse((await rawRequest(server.origin,
        { method: 'POST', path: '/api/poll', headers, body: '{"since":0}' })).body).sequence;
    for (let round = 0; round < 3; round += 1) {
        for (let poll = 0; poll < 8; poll += 1) {
            rawRequest(server.origin, { method: 'POST', path: '/api/poll', headers, agent: false,
                body: JSON.stringify({ since: sequence + 100000 }) }).catch(() => {});
        }
        await new Promise((resolve) => setTimeout(resolve, 200));
        withPolls.push(await action());
    }

    const withIdle = [];
    for (let round = 0; round < 3; round += 1) {
        const sockets = [];
        for (let index = 0; index < 200; index += 1) {
            sockets.push(await new Promise((resolve) => {
                const socket = connect(new URL(server.origin).port, '127.0.0.1', () => resolve(socket));
                socket.on('error', () => {});
            }));
        }
        withIdle.push(await action());
        for (const socket of sockets) socket.destroy();
    }
    return { actionWith8Polls: median(withPolls), actionWith200Idle: median(withIdle) };
}

const folder = newDataFolder();
const server = await startServer(folder);
const browser = await launchBrowser();
try {
    const { page } = await openApp(browser, server);
    const page1 = await inPage(page);
    await browser.close();
    const outside = await fromOutside(server);
    console.log(JSON.stringify({ ...page1, ...outside }, (key, value) =>
        (typeof value === 'number' ? Math.round(value * 10) / 10 : value)));
} finally {
    await browser.close();
    await server.stop();
    removeDataFolder(folder);
}
