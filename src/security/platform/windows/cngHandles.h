// Owning handles for CNG (bcrypt.h) objects: each closes or destroys its object
// when it goes out of scope, so every early return of the callers cleans up.
#pragma once

// windows.h declares the types bcrypt.h builds on, so it comes first.
// clang-format off
#include <windows.h>
#include <bcrypt.h>
// clang-format on
#include <memory>
#include <type_traits>

namespace taktwerk::platform {

struct AlgorithmClose {
    void operator()(BCRYPT_ALG_HANDLE handle) const { BCryptCloseAlgorithmProvider(handle, 0); }
};
struct KeyDestroy {
    void operator()(BCRYPT_KEY_HANDLE handle) const { BCryptDestroyKey(handle); }
};
struct HashDestroy {
    void operator()(BCRYPT_HASH_HANDLE handle) const { BCryptDestroyHash(handle); }
};

using AlgorithmHandle = std::unique_ptr<std::remove_pointer_t<BCRYPT_ALG_HANDLE>, AlgorithmClose>;
using KeyHandle = std::unique_ptr<std::remove_pointer_t<BCRYPT_KEY_HANDLE>, KeyDestroy>;
using HashHandle = std::unique_ptr<std::remove_pointer_t<BCRYPT_HASH_HANDLE>, HashDestroy>;

// The provider of an algorithm (BCRYPT_AES_ALGORITHM, BCRYPT_SHA256_ALGORITHM, ...);
// empty when CNG does not offer it.
inline AlgorithmHandle openAlgorithm(LPCWSTR algorithm, ULONG flags = 0) {
    BCRYPT_ALG_HANDLE handle = nullptr;
    if (!BCRYPT_SUCCESS(BCryptOpenAlgorithmProvider(&handle, algorithm, nullptr, flags))) {
        return nullptr;
    }
    return AlgorithmHandle(handle);
}

} // namespace taktwerk::platform
