// Prepares and inspects a data folder's local store the way earlier versions and
// other installations left it: metadata and envelopes made with Node's crypto in
// the stored format, rows written and read with the sqlite3 command-line tool.
import { execFileSync } from 'node:child_process';
import { createCipheriv, createDecipheriv, createHash, pbkdf2Sync, randomBytes } from 'node:crypto';
import { mkdirSync } from 'node:fs';
import { join } from 'node:path';

export const AUTH_META_KEY = 'taktwerk-auth-v1';
export const ENCRYPTED_STATE_KEY = 'taktwerk-encrypted-state-v1';
export const STORAGE_KEY = 'taktwerk-state-v1';
// The fixed text whose envelope proves a password right; every installation has it.
const VERIFIER_TEXT = 'taktwerk-verifier-v1';

function storeFile(dataFolder) {
    const folder = join(dataFolder, 'de.taktwerk.app');
    mkdirSync(folder, { recursive: true, mode: 0o700 });
    return join(folder, 'localStore.sqlite3');
}

// A record of Erika Muster with one contract from August 2026 and no entries yet.
export const CONTRACT_ONLY_RECORD = {
    schoolYearStart: 2026,
    profile: { firstName: 'Erika', lastName: 'Muster', contractHours: 27, vacationDays: 30, workDays: 5,
        workWeekdays: [1, 2, 3, 4, 5], openingBalance: 0, students: [{ id: 's1', name: 'K1' }] },
    contractPeriods: [
        { id: 'c1', label: 'Vertrag 1', validFrom: '2026-08-01', validTo: '', hoursPerWeek: 27, workWeekdays: [1, 2, 3, 4, 5] },
    ],
    entries: {},
};

const sqlText = (text) => `'${text.replaceAll("'", "''")}'`;

export function writeEntries(dataFolder, entries) {
    writeStoreEntries(storeFile(dataFolder), entries);
}

// Writes rows into the store database at `file` (a store outside an XDG data folder).
export function writeStoreEntries(file, entries) {
    const statements = ['CREATE TABLE IF NOT EXISTS keyValue (key TEXT PRIMARY KEY NOT NULL, value TEXT NOT NULL);'];
    for (const [key, value] of Object.entries(entries)) {
        statements.push(`INSERT OR REPLACE INTO keyValue (key, value) VALUES (${sqlText(key)}, ${sqlText(value)});`);
    }
    execFileSync('sqlite3', [file], { input: statements.join('\n') });
}

// Marks the application's three general notices as seen at `seen`, as by a user
// who confirmed them earlier.
export function writeSeenNotices(dataFolder, seen) {
    writeEntries(dataFolder, seenNoticesEntries(seen));
}

export function seenNoticesEntries(seen) {
    return { 'taktwerk-system-notices-v1': JSON.stringify(
        { 'private-app-v1': seen, 'no-clear-names-v1': seen, 'personal-control-v1': seen }) };
}

// The stored text of `key`, or null.
export function readEntry(dataFolder, key) {
    const out = execFileSync('sqlite3', ['-json', storeFile(dataFolder),
        `SELECT value FROM keyValue WHERE key = ${sqlText(key)};`]).toString().trim();
    return out ? JSON.parse(out)[0].value : null;
}

export function deriveKey(password, saltBase64, iterations) {
    return pbkdf2Sync(Buffer.from(password, 'utf8'), Buffer.from(saltBase64, 'base64'), iterations, 32, 'sha256');
}

export function encrypt(text, key) {
    const iv = randomBytes(12);
    const cipher = createCipheriv('aes-256-gcm', key, iv);
    const data = Buffer.concat([cipher.update(text, 'utf8'), cipher.final(), cipher.getAuthTag()]);
    return { iv: iv.toString('base64'), data: data.toString('base64') };
}

export function decrypt(envelope, key) {
    const data = Buffer.from(envelope.data, 'base64');
    const decipher = createDecipheriv('aes-256-gcm', key, Buffer.from(envelope.iv, 'base64'));
    decipher.setAuthTag(data.subarray(data.length - 16));
    return Buffer.concat([decipher.update(data.subarray(0, data.length - 16)), decipher.final()]).toString('utf8');
}

const fingerprint = (dataKey) => createHash('sha256').update(dataKey).digest('base64');

// Version-1 metadata (no data key, the record encrypted under the password key,
// the old default count).
export function versionOneStore(dataFolder, password, state) {
    const salt = randomBytes(16).toString('base64');
    const key = deriveKey(password, salt, 250000);
    writeEntries(dataFolder, {
        [AUTH_META_KEY]: JSON.stringify({ salt, verifier: encrypt(VERIFIER_TEXT, key) }),
        [ENCRYPTED_STATE_KEY]: JSON.stringify(encrypt(JSON.stringify(state), key)),
    });
}

// Version-2 metadata with a recovery key made from `recoveryPhrase` (as typed when
// it was set up: lower case, single blanks).
export function versionTwoStoreWithRecoveryKey(dataFolder, password, recoveryPhrase, state) {
    const dataKey = randomBytes(32);
    const salt = randomBytes(16).toString('base64');
    const passwordKey = deriveKey(password, salt, 600000);
    const recoverySalt = randomBytes(16).toString('base64');
    const recoveryKey = deriveKey(recoveryPhrase, recoverySalt, 600000);
    const meta = {
        recoveryKey: {
            salt: recoverySalt, iterations: 600000, dataKey: encrypt(dataKey.toString('base64'), recoveryKey),
            dataKeyFingerprint: fingerprint(dataKey), createdAt: '2026-09-01T07:00:00.000Z',
        },
        version: 2, kdf: 'PBKDF2-SHA-256', iterations: 600000, salt,
        verifier: encrypt(VERIFIER_TEXT, passwordKey),
        dataKey: encrypt(dataKey.toString('base64'), passwordKey),
        dataKeyFingerprint: fingerprint(dataKey),
    };
    writeEntries(dataFolder, {
        [AUTH_META_KEY]: JSON.stringify(meta),
        [ENCRYPTED_STATE_KEY]: JSON.stringify(encrypt(JSON.stringify(state), dataKey)),
    });
}

// The record as the store holds it now, opened with the password over version-2
// metadata.
export function openStoredRecord(dataFolder, password) {
    const meta = JSON.parse(readEntry(dataFolder, AUTH_META_KEY));
    const passwordKey = deriveKey(password, meta.salt, meta.iterations);
    const dataKey = Buffer.from(decrypt(meta.dataKey, passwordKey), 'base64');
    return { meta, state: JSON.parse(decrypt(JSON.parse(readEntry(dataFolder, ENCRYPTED_STATE_KEY)), dataKey)) };
}
