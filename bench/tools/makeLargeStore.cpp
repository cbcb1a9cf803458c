// Writes the large record of the benchmarks (five archived school years, every
// month of the current one closed) into a store in FOLDER under PASSWORD, with the
// general notices confirmed, as a data folder for measuring a start of the whole
// program. The record is repaired as the first unlock would do it.
//
// Usage: makeLargeStore FOLDER PASSWORD
#include "../largeRecord.h"
#include "security/authFlows.h"
#include "security/statePersistence.h"
#include "security/systemNotices.h"

#include <cstdio>

using namespace taktwerk;

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "Aufruf: makeLargeStore ORDNER PASSWORT\n");
        return 2;
    }
    auto store = LocalStore::open(argv[1]);
    if (!store) {
        std::fprintf(stderr, "%s\n", store.error().c_str());
        return 1;
    }
    const StateHooks hooks = applicationStateHooks("2032-09-15");
    auto setup = setupPassword(*store.value(), argv[2], argv[2], hooks);
    if (!setup) {
        std::fprintf(stderr, "%s\n", setup.error().c_str());
        return 1;
    }
    Json record = hooks.normalizeLoaded(bench::recordWithYears(5, true));
    Status written =
        writeEncryptedState(*store.value(), SaveSnapshot{serializeState(record), setup->cryptoKey});
    for (const SystemNotice& notice : SYSTEM_NOTICES) {
        if (written) {
            written = acknowledgeSystemNotice(*store.value(), notice.id, "2032-09-01T08:00:00.000Z");
        }
    }
    if (!written) {
        std::fprintf(stderr, "%s\n", written.error().c_str());
        return 1;
    }
    return 0;
}
