// Fuzzes the backup import path: reading the chosen file, the checks before and
// after the password, and the repair of the decrypted record. No input may crash
// or read out of bounds; every refusal must carry a message; nothing accepted may
// be unreadable afterwards.
//
// The first byte chooses what the rest is:
//   even: the text of a chosen file, read as the import reads it (a backup file is
//         checked with the password "fuzz", a plain record checked and repaired);
//   odd:  the decrypted text of a backup that opens with its password, so that the
//         checks and the repair behind the decryption see every input.
// Key derivation is replaced by one PBKDF2 round: the real count would make every
// run take half a second and adds nothing the fuzzer can reach.
#include "security/authMeta.h"
#include "security/backupExport.h"
#include "security/backupImport.h"
#include "security/base64.h"
#include "security/keyDerivation.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

namespace {

using namespace taktwerk;

constexpr const char* PASSWORD = "fuzz";

Result<AesKey> oneRound(std::string_view secret, const std::vector<unsigned char>& salt, int) {
    return deriveKey(secret, salt, 1);
}

const StateHooks& hooks() {
    static const StateHooks value = applicationStateHooks("2026-09-15");
    return value;
}

// A version-2 backup whose record is `plain`, under fixed keys.
Json backupOf(std::string_view plain) {
    static const std::vector<unsigned char> salt(16, 7);
    static const SecretBytes dataKey(std::string_view("0123456789abcdef0123456789abcdef"));
    static const AesKey passwordKey = oneRound(PASSWORD, salt, 1).value();
    static const AesKey payloadKey = *importAesKey(dataKey);
    static const Json auth = Json{{"version", 2},
                                  {"iterations", 600000},
                                  {"salt", bytesToBase64(salt.data(), salt.size())},
                                  {"verifier", encryptString(VERIFIER_TEXT, passwordKey).value()},
                                  {"dataKey", encryptString(bytesToBase64(dataKey), passwordKey).value()},
                                  {"dataKeyFingerprint", dataKeyFingerprint(dataKey)}};
    return Json{{"type", ENCRYPTED_BACKUP_TYPE},
                {"auth", auth},
                {"payload", encryptString(plain, payloadKey).value()}};
}

void expectMessage(const std::string& message) {
    if (message.empty()) {
        std::abort(); // a refusal without a message would leave the user guessing
    }
}

void checkFile(std::string_view text) {
    auto parsed = parseImportFile(text);
    if (!parsed) {
        expectMessage(parsed.error());
        return;
    }
    if (!isEncryptedBackup(parsed.value())) {
        auto record = checkPlainRecord(std::move(parsed).value(), hooks());
        if (!record) {
            expectMessage(record.error());
        } else if (!record.value().is_object()) {
            std::abort();
        }
        return;
    }
    auto verified = verifyBackup(parsed.value(), PASSWORD, hooks(), oneRound);
    if (!verified) {
        expectMessage(verified.error());
    }
}

void checkDecrypted(std::string_view plain) {
    auto verified = verifyBackup(backupOf(plain), PASSWORD, hooks(), oneRound);
    if (!verified) {
        expectMessage(verified.error());
        return;
    }
    // What is accepted is written as it came: the envelope must read back.
    Json stored = Json::parse(verified.value().encryptedStateText, nullptr, false);
    if (!isEncryptedStringPayload(stored) ||
        Json::parse(verified.value().metaText, nullptr, false).is_discarded()) {
        std::abort();
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) {
        return 0;
    }
    std::string_view rest(reinterpret_cast<const char*>(data + 1), size - 1);
    if ((data[0] & 1) == 0) {
        checkFile(rest);
    } else {
        checkDecrypted(rest);
    }
    return 0;
}
