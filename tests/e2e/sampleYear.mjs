// A school year 2026/2027 with open points of every kind, for the warnings page and
// the accessibility checks: Erika Muster with pupils K1 and K2, a contract from the
// first school day and a second one without a start, a timetable for one week
// (14 to 18 September) whose Monday has the pupils overlapping, and entries with
// notices and an error. The server's clock stands on 12 August 2026, in the summer
// vacation, so no planned day lies in the past yet.
import { PASSWORD } from './harness.mjs';
import { versionOneStore, writeSeenNotices } from './storeFixtures.mjs';

export const SAMPLE_TODAY = '2026-08-12';

const week = (slots) => Object.fromEntries(Object.entries(slots).map(([day, [from, to]]) => [day, { from, to }]));
const entry = (id, date, assignment, from, to, activity = '') =>
    ({ id, date, assignment, from, to, pauseMinutes: 0, activity, note: '' });

export const SAMPLE_RECORD = {
    schoolYearStart: 2026,
    profile: {
        firstName: 'Erika', lastName: 'Muster', contractHours: 25, vacationDays: 30, workDays: 5,
        workWeekdays: [1, 2, 3, 4, 5],
        students: [{ id: 's1', name: 'K1' }, { id: 's2', name: 'K2' }],
    },
    contractPeriods: [
        { id: 'c1', label: 'Vertrag 1', validFrom: '2026-08-13', validTo: '', hoursPerWeek: 25, workWeekdays: [1, 2, 3, 4, 5] },
        { id: 'c2', label: 'Vertrag 2', validFrom: '', validTo: '', hoursPerWeek: 20, workWeekdays: [1, 2, 3] },
    ],
    schedulePeriods: [{ id: 'p1', label: 'Stundenplan 1', validFrom: '2026-09-14', validTo: '2026-09-18', children: [
        { id: 'k1', studentId: 's1', name: 'K1', preLeadMinutes: 0, postLeadMinutes: 0,
            evenWeek: week({ Mo: ['08:00', '12:00'] }), oddWeek: {} },
        { id: 'k2', studentId: 's2', name: 'K2', preLeadMinutes: 0, postLeadMinutes: 0,
            evenWeek: week({ Mo: ['11:30', '13:00'] }), oddWeek: week({ Di: ['09:00', '10:00'] }) },
    ] }],
    entries: {
        september: [
            entry('e1', '2026-09-15', 'Sonstiges', '05:30', '07:00', 'Elternabend vorbereitet'),
            entry('e2', '2026-09-16', 'Fortbildung', '08:00', '10:00', 'Erste Hilfe'),
            entry('e3', '2026-09-16', 'Sonstiges', '09:00', '11:00', 'Teamsitzung'),
        ],
        oktober: [entry('e4', '2026-10-05', 'Sonstiges', '18:00', '20:00', 'Elternabend')],
    },
};

// Writes the record into `folder`'s store, with the application's three notices
// already confirmed.
export function writeSampleYear(folder) {
    versionOneStore(folder, PASSWORD, SAMPLE_RECORD);
    writeSeenNotices(folder, '2026-08-01T08:00:00.000Z');
}
