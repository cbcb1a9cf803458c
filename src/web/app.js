// The page script. It renders nothing itself: every user event on an element with
// data-action goes to the core as JSON (POST api/action), and the core's answer is
// applied here. The protocol is defined in src/app/answer.h; in short:
//
//   request  {action, args: {other data-* attributes}, value?, checked?, file?, fields?, confirmed?}
//   answer   {ok, sequence, regions: {id: innerHTML}, attributes: {id: {name: text|null}},
//             classes: {id: {name: bool}}, status?, effects?: [...], error?}
//   file     POST api/file: the chosen file's bytes as the body, the request (with
//            file: {name, size}) URI-encoded in the header X-Taktwerk-Request; a file
//            larger than the core takes goes to api/action without its bytes
//   poll     POST api/poll {since} -> {sequence, answers: [answer...], superseded?}, held
//            open by the core until a background answer exists (e.g. "Gespeichert 09:15"
//            after a save); only one poll waits, an older one answers "superseded"
//
// Which event of an element is sent: a form's submit, a <details>' toggle, the change
// of a check box, radio button, select or file field, the input of other fields, the
// click of anything else (data-event overrides). An element with data-partner sends
// the value of that element too ("partner"): the two times of a pair. Regions are
// morphed, so a focused field keeps its value, caret and scroll position.
//
// Nothing typed is lost: requests wait in an outbox and go out one after the other;
// while one waits, further keystrokes in the same field only update its value; and
// what still waits when the page goes away (reload, Sperren, closing) is sent then.
import morphdom from './vendor/morphdom.js';

const byId = (id) => document.getElementById(id);

// The newest answer sequence that set each region, attribute, class or the status line.
const appliedSequence = new Map();
let actionAnswers = 0;
let newestSequence = 0;
const outbox = []; // {request, bytes?, element?, done} in the order of the events
let sending = false;
let ending = false; // "Taktwerk beenden" went out: no new poll, the server is stopping

function eventKind(element) {
    if (element.dataset.event) return element.dataset.event;
    switch (element.tagName) {
        case 'FORM': return 'submit';
        case 'DETAILS': return 'toggle';
        case 'SELECT': return 'change';
        case 'TEXTAREA': return 'input';
        case 'INPUT':
            return ['checkbox', 'radio', 'file'].includes(element.type) ? 'change' : 'input';
        default: return 'click';
    }
}

const isTypedField = (element) => element.tagName === 'TEXTAREA' ||
    (element.tagName === 'INPUT' && !['checkbox', 'radio', 'file'].includes(element.type));

// What an element's event sends: {request} or, for a chosen file, {request, bytes}.
function messageFor(element) {
    const request = { action: element.dataset.action, args: {} };
    for (const [name, value] of Object.entries(element.dataset)) {
        if (!['action', 'event', 'partner'].includes(name)) request.args[name] = value;
    }
    if (element.dataset.partner) request.partner = byId(element.dataset.partner)?.value ?? '';
    if (element.tagName === 'FORM') {
        request.fields = Object.fromEntries(new FormData(element));
    } else if (element.tagName === 'DETAILS') {
        request.checked = element.open;
    } else if (element.tagName === 'INPUT' && element.type === 'file') {
        const file = element.files[0];
        if (!file) return null;
        element.value = ''; // choosing the same file again is a new event
        request.file = { name: file.name, size: file.size };
        const limit = Number(element.dataset.maxFileBytes ?? byId('appFrame')?.dataset.maxFileBytes ?? 0);
        return file.size <= limit ? { request, bytes: file } : { request };
    } else if (['INPUT', 'SELECT', 'TEXTAREA'].includes(element.tagName)) {
        request.value = element.value;
        if (element.type === 'checkbox' || element.type === 'radio') request.checked = element.checked;
    }
    return { request };
}

// Where the last press of a pointer began: a click on a dialog's darkened backdrop
// counts only when it also began there, so that a text selection dragged out of the
// panel does not close the dialog.
let pointerDownTarget = null;
document.addEventListener('pointerdown', (event) => { pointerDownTarget = event.target; }, true);
const isBackdropClick = (element, event) => element.classList.contains('modal-backdrop') && event.type === 'click';

function onEvent(event) {
    const element = event.target.closest ? event.target.closest('[data-action]') : null;
    if (!element || eventKind(element) !== event.type) return;
    if (isBackdropClick(element, event) && (event.target !== element || pointerDownTarget !== element)) return;
    if (event.type === 'submit' || (event.type === 'click' && element.tagName === 'A')) event.preventDefault();
    if (element.getAttribute('aria-disabled') === 'true' && !element.classList.contains('is-locked')) return;
    const message = messageFor(element);
    if (!message) return;
    if (isTypedField(element)) {
        // A keystroke while the field's last one still waits: only the newest value goes out.
        const waiting = outbox.find((queued) => queued.element === element);
        if (waiting) {
            waiting.request = message.request;
            return;
        }
        message.element = element;
    }
    send(message);
}

function post(message) {
    if (message.bytes === undefined) {
        return fetch('api/action', {
            method: 'POST',
            headers: { 'Content-Type': 'application/json' },
            body: JSON.stringify(message.request),
        });
    }
    return fetch('api/file', {
        method: 'POST',
        headers: {
            'Content-Type': 'application/octet-stream',
            'X-Taktwerk-Request': encodeURIComponent(JSON.stringify(message.request)),
        },
        body: message.bytes,
    });
}

// Messages go out one after the other, so answers are applied in the order of events.
// Resolves once the message's answer is applied.
function send(message) {
    const done = new Promise((resolve) => { message.done = resolve; });
    outbox.push(message);
    pump();
    return done;
}

async function pump() {
    if (sending) return;
    sending = true;
    while (outbox.length > 0) {
        const message = outbox[0];
        if (message.request === null) { // only a marker to wait for
            outbox.shift();
            message.done();
            continue;
        }
        try {
            if (message.request.action === 'quitApp') ending = true;
            const pending = post(message);
            outbox.shift(); // on its way: later keystrokes make a new message
            const answer = await (await pending).json();
            apply(answer);
            actionAnswers += 1;
            document.documentElement.dataset.answers = String(actionAnswers);
        } catch {
            if (outbox[0] === message) outbox.shift();
            setStatus('Die Anwendung antwortet nicht.');
        }
        message.done();
    }
    sending = false;
}

// The page goes away (reload, Sperren, the window closes): what still waits is sent
// now, in order; such requests outlive the page.
function sendWaiting() {
    for (const message of outbox.splice(0)) {
        if (message.bytes !== undefined) continue;
        fetch('api/action', {
            method: 'POST',
            headers: { 'Content-Type': 'application/json' },
            body: JSON.stringify(message.request),
            keepalive: true,
        }).catch(() => {});
    }
}

// Resolves once every waiting request is answered (the desktop window asks before it closes).
window.taktwerkFlush = () => (outbox.length === 0 && !sending ? Promise.resolve() : send({ request: null }));

function isNewer(key, sequence) {
    if ((appliedSequence.get(key) ?? -1) > sequence) return false;
    appliedSequence.set(key, sequence);
    return true;
}

function isEditedField(element) {
    return element === document.activeElement && ['INPUT', 'TEXTAREA', 'SELECT'].includes(element.tagName);
}

function morphRegion(element, html) {
    const target = element.cloneNode(false);
    target.innerHTML = html;
    morphdom(element, target, {
        childrenOnly: true,
        onBeforeElUpdated: (from) => !isEditedField(from),
    });
}

function setStatus(text) {
    const status = byId('saveState');
    if (status) status.textContent = text;
}

// Inline event handlers and inline styles are never set, whatever an answer says.
const forbiddenAttribute = (name) => /^on/i.test(name) || name.toLowerCase() === 'style';

function apply(answer) {
    const sequence = answer.sequence ?? 0;
    newestSequence = Math.max(newestSequence, sequence);
    for (const [id, html] of Object.entries(answer.regions ?? {})) {
        const element = byId(id);
        if (element && isNewer(`region:${id}`, sequence)) morphRegion(element, html);
    }
    for (const [id, attributes] of Object.entries(answer.attributes ?? {})) {
        const element = byId(id);
        if (!element) continue;
        for (const [name, value] of Object.entries(attributes)) {
            if (forbiddenAttribute(name) || !isNewer(`attribute:${id}:${name}`, sequence)) continue;
            if (value === null) element.removeAttribute(name);
            else element.setAttribute(name, value);
        }
    }
    for (const [id, classes] of Object.entries(answer.classes ?? {})) {
        const element = byId(id);
        if (!element) continue;
        for (const [name, present] of Object.entries(classes)) {
            if (isNewer(`class:${id}:${name}`, sequence)) element.classList.toggle(name, present);
        }
    }
    if (typeof answer.status === 'string' && isNewer('status', sequence)) setStatus(answer.status);
    runEffects(answer.effects ?? []);
}

function highlight(element) {
    element.scrollIntoView({ block: 'center', behavior: 'smooth' });
    element.classList.remove('row-highlight');
    void element.offsetWidth; // restart the animation
    element.classList.add('row-highlight');
    setTimeout(() => element.classList.remove('row-highlight'), 1200);
}

function download({ fileName, mimeType, content }) {
    const url = URL.createObjectURL(new Blob([content], { type: mimeType }));
    const link = document.createElement('a');
    link.href = url;
    link.download = fileName;
    document.body.append(link);
    link.click();
    link.remove();
    setTimeout(() => URL.revokeObjectURL(url), 60000);
}

// Prints the print area once the page has drawn it. The desktop window offers a
// message handler that writes a PDF under a proposed file name; a browser opens
// its own print dialog.
function printDocument(fileName) {
    requestAnimationFrame(() => requestAnimationFrame(() => {
        const desktopPrint = window.webkit?.messageHandlers?.taktwerkPrint;
        if (desktopPrint) desktopPrint.postMessage(fileName);
        else window.print();
    }));
}

function runEffects(effects) {
    for (const effect of effects) {
        switch (effect.type) {
            case 'confirm':
                if (window.confirm(effect.text)) send({ request: { ...effect.then, confirmed: true } });
                else if (effect.cancel) send({ request: effect.cancel }); // a Cancel the core must hear
                break;
            case 'prompt': {
                const value = window.prompt(effect.text, '');
                if (value !== null) send({ request: { ...effect.then, value, confirmed: true } });
                else if (effect.cancel) send({ request: effect.cancel });
                break;
            }
            case 'alert': window.alert(effect.text); break;
            case 'focus': byId(effect.id)?.focus(); break;
            case 'highlight': { const element = byId(effect.id); if (element) highlight(element); break; }
            case 'print': printDocument(effect.fileName ?? ''); break;
            case 'download': download(effect); break;
            case 'request': send({ request: effect.request }); break;
            case 'reload': setTimeout(() => window.location.reload(), effect.afterMs ?? 0); break;
            case 'ended': showEnded(effect.text ?? ''); break;
            case 'setValue': {
                const element = byId(effect.id);
                if (element && (effect.force || !isEditedField(element))) element.value = effect.value ?? '';
                break;
            }
            case 'setChecked': {
                const element = byId(effect.id);
                if (element) element.checked = Boolean(effect.checked);
                break;
            }
        }
    }
}

// The program has ended: the page shows only that (polling stopped when the quit went out).
function showEnded(text) {
    const notice = document.createElement('main');
    notice.className = 'ended-notice';
    const heading = document.createElement('h1');
    heading.textContent = 'Taktwerk';
    const message = document.createElement('p');
    message.textContent = text;
    notice.append(heading, message);
    document.body.replaceChildren(notice);
    document.title = 'Taktwerk (beendet)';
}

// Background answers: one poll open at a time; after a failure, try again later.
async function pollForever() {
    let since = newestSequence; // background answers older than the page are of no use
    let pause = 1000;
    while (!ending) {
        try {
            const response = await fetch('api/poll', {
                method: 'POST',
                headers: { 'Content-Type': 'application/json' },
                body: JSON.stringify({ since }),
            });
            if (!response.ok) throw new Error(String(response.status));
            const reply = await response.json();
            for (const answer of reply.answers ?? []) apply(answer);
            since = reply.sequence ?? since;
            pause = 1000;
            // Another poll of this session took over (a second tab): do not race it.
            if (reply.superseded) await new Promise((resolve) => setTimeout(resolve, 2000));
        } catch {
            await new Promise((resolve) => setTimeout(resolve, pause));
            pause = Math.min(pause * 2, 15000);
        }
    }
}

// Menus are popovers: the browser closes them on a click outside and on Escape. An
// opened menu stands below its button (above it when there is no room); choosing an
// item closes the menu before the item's action goes out; a closed menu gives the
// focus back to its button when the focus was in it.
function placeMenu(menu, button) {
    const box = button.getBoundingClientRect();
    const left = Math.max(8, Math.min(box.left, window.innerWidth - menu.offsetWidth - 8));
    const below = box.bottom + 4;
    const top = below + menu.offsetHeight <= window.innerHeight ? below : Math.max(8, box.top - menu.offsetHeight - 4);
    menu.style.left = `${left}px`;
    menu.style.top = `${top}px`;
}

document.addEventListener('toggle', (event) => {
    const menu = event.target;
    if (!(menu instanceof HTMLElement) || !menu.hasAttribute('popover')) return;
    const button = document.querySelector(`[popovertarget="${CSS.escape(menu.id)}"]`);
    if (!button) return;
    if (event.newState === 'open') placeMenu(menu, button);
    else if (document.activeElement === document.body || menu.contains(document.activeElement)) button.focus();
}, true);

document.addEventListener('click', (event) => {
    const menu = event.target.closest ? event.target.closest('[popover]') : null;
    if (menu && event.target.closest('[data-action]') && menu.matches(':popover-open')) menu.hidePopover();
}, true);

// Escape in an open dialog cancels it, like its "Abbrechen".
document.addEventListener('keydown', (event) => {
    const dialog = event.key === 'Escape' ? document.querySelector('.modal-backdrop:not([hidden])') : null;
    if (!dialog) return;
    event.preventDefault();
    dialog.querySelector('button[type="button"][data-action]')?.click();
});

for (const type of ['click', 'input', 'change', 'submit']) document.addEventListener(type, onEvent);
document.addEventListener('toggle', onEvent, true); // toggle does not bubble
window.addEventListener('pagehide', sendWaiting);
send({ request: { action: 'init' } }).then(pollForever);
