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
// click of anything else (data-event overrides). Regions are morphed, so a focused
// field keeps its value, caret and scroll position.
import morphdom from './vendor/morphdom.js';

const byId = (id) => document.getElementById(id);

// The newest answer sequence that set each region, attribute, class or the status line.
const appliedSequence = new Map();
let actionAnswers = 0;
let newestSequence = 0;
let queue = Promise.resolve();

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

// What an element's event sends: {request} or, for a chosen file, {request, bytes}.
async function messageFor(element) {
    const request = { action: element.dataset.action, args: {} };
    for (const [name, value] of Object.entries(element.dataset)) {
        if (name !== 'action' && name !== 'event') request.args[name] = value;
    }
    if (element.tagName === 'FORM') {
        request.fields = Object.fromEntries(new FormData(element));
    } else if (element.tagName === 'DETAILS') {
        request.checked = element.open;
    } else if (element.tagName === 'INPUT' && element.type === 'file') {
        const file = element.files[0];
        if (!file) return null;
        element.value = ''; // choosing the same file again is a new event
        request.file = { name: file.name, size: file.size };
        const limit = Number(byId('appFrame')?.dataset.maxFileBytes ?? 0);
        return file.size <= limit ? { request, bytes: file } : { request };
    } else if (['INPUT', 'SELECT', 'TEXTAREA'].includes(element.tagName)) {
        request.value = element.value;
        if (element.type === 'checkbox' || element.type === 'radio') request.checked = element.checked;
    }
    return { request };
}

function onEvent(event) {
    const element = event.target.closest ? event.target.closest('[data-action]') : null;
    if (!element || eventKind(element) !== event.type) return;
    if (event.type === 'submit' || (event.type === 'click' && element.tagName === 'A')) event.preventDefault();
    if (element.getAttribute('aria-disabled') === 'true' && !element.classList.contains('is-locked')) return;
    send(messageFor(element));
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
function send(message) {
    queue = queue.then(async () => {
        const ready = await message;
        if (!ready) return;
        try {
            const response = await post(ready);
            const answer = await response.json();
            apply(answer);
            actionAnswers += 1;
            document.documentElement.dataset.answers = String(actionAnswers);
        } catch {
            setStatus('Die Anwendung antwortet nicht.');
        }
    });
    return queue;
}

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
    element.scrollIntoView({ block: 'center' });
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

function runEffects(effects) {
    for (const effect of effects) {
        switch (effect.type) {
            case 'confirm':
                if (window.confirm(effect.text)) send({ request: { ...effect.then, confirmed: true } });
                break;
            case 'prompt': {
                const value = window.prompt(effect.text, '');
                if (value !== null) send({ request: { ...effect.then, value, confirmed: true } });
                break;
            }
            case 'alert': window.alert(effect.text); break;
            case 'focus': byId(effect.id)?.focus(); break;
            case 'highlight': { const element = byId(effect.id); if (element) highlight(element); break; }
            case 'print': window.print(); break;
            case 'download': download(effect); break;
            case 'reload': setTimeout(() => window.location.reload(), effect.afterMs ?? 0); break;
            case 'setValue': { const element = byId(effect.id); if (element) element.value = effect.value ?? ''; break; }
        }
    }
}

// Background answers: one poll open at a time; after a failure, try again later.
async function pollForever() {
    let since = newestSequence; // background answers older than the page are of no use
    let pause = 1000;
    for (;;) {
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

for (const type of ['click', 'input', 'change', 'submit']) document.addEventListener(type, onEvent);
document.addEventListener('toggle', onEvent, true); // toggle does not bubble
send({ request: { action: 'init' } }).then(pollForever);
