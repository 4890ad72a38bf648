// SPDX-License-Identifier: MIT
#pragma once

#include <memory>
#include <string>
#include <string_view>

struct evp_pkey_st;

namespace sabilot {

// A seat's own Ed25519 key, drawn for one game: its records are signed with it, so no other
// table and no third party can write a move in its name.
class SeatKey {
public:
    SeatKey();
    ~SeatKey();
    SeatKey(const SeatKey&) = delete;
    SeatKey& operator=(const SeatKey&) = delete;

    // The raw public key, gamefiles::PublicKeyBytes long.
    const std::string& publicKey() const { return m_public; }
    // The signature of message, gamefiles::SignatureBytes long.
    std::string sign(std::string_view message) const;

    struct Free {
        void operator()(evp_pkey_st* key) const;
    };

private:
    std::unique_ptr<evp_pkey_st, Free> m_key;
    std::string m_public;
};

// Whether signature is the signature of message by the holder of publicKey.
bool signedBy(std::string_view publicKey, std::string_view message, std::string_view signature);

} // namespace sabilot
