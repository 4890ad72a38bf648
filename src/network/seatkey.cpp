// SPDX-License-Identifier: MIT
#include "network/seatkey.h"

#include "network/gamefiles.h"

#include <QtGlobal>

#include <openssl/evp.h>

namespace sabilot {

namespace {

// Makes an Ed25519 key pair through OpenSSL, signs messages with it and checks signatures against
// raw public keys. The SeatKey constructor either leaves a complete key with its public half or
// ends the program, so sign can use the key unchecked. signedBy needs no SeatKey object and turns
// every failure into false.
struct FreeContext {
    void operator()(EVP_MD_CTX* c) const { EVP_MD_CTX_free(c); }
};
using Context = std::unique_ptr<EVP_MD_CTX, FreeContext>;

const unsigned char* bytes(std::string_view s) {
    return reinterpret_cast<const unsigned char*>(s.data());
}

} // namespace

void SeatKey::Free::operator()(evp_pkey_st* key) const {
    EVP_PKEY_free(key);
}

SeatKey::SeatKey()
    : m_key(EVP_PKEY_Q_keygen(nullptr, nullptr, "ED25519")) {
    // OpenSSL fails here only when it is broken or out of memory: no table can play then.
    std::size_t size = gamefiles::PublicKeyBytes;
    // OpenSSL writes straight into this buffer, so it needs its full length first; size passes the
    // capacity in and brings the written length back.
    m_public.resize(size);
    if (!m_key ||
        EVP_PKEY_get_raw_public_key(m_key.get(), reinterpret_cast<unsigned char*>(m_public.data()),
                                    &size) != 1 ||
        size != gamefiles::PublicKeyBytes)
        qFatal("no Ed25519 key could be made");
}

SeatKey::~SeatKey() = default;

std::string SeatKey::sign(std::string_view message) const {
    Context ctx(EVP_MD_CTX_new());
    std::string signature(gamefiles::SignatureBytes, '\0');
    std::size_t size = signature.size();
    // Ed25519 does its own hashing, so the digest argument must stay null and the whole message
    // goes in one call.
    if (!ctx || EVP_DigestSignInit(ctx.get(), nullptr, nullptr, nullptr, m_key.get()) != 1 ||
        EVP_DigestSign(ctx.get(), reinterpret_cast<unsigned char*>(signature.data()), &size,
                       bytes(message), message.size()) != 1 ||
        size != signature.size())
        qFatal("no Ed25519 signature could be made");
    return signature;
}

bool signedBy(std::string_view publicKey, std::string_view message, std::string_view signature) {
    if (publicKey.size() != gamefiles::PublicKeyBytes ||
        signature.size() != gamefiles::SignatureBytes)
        return false;
    std::unique_ptr<EVP_PKEY, SeatKey::Free> key(
        EVP_PKEY_new_raw_public_key(EVP_PKEY_ED25519, nullptr, bytes(publicKey), publicKey.size()));
    Context ctx(EVP_MD_CTX_new());
    // Comparing with 1 matters: OpenSSL can report errors as negative values, which a plain truth
    // test would accept as a valid signature.
    return key && ctx &&
           EVP_DigestVerifyInit(ctx.get(), nullptr, nullptr, nullptr, key.get()) == 1 &&
           EVP_DigestVerify(ctx.get(), bytes(signature), signature.size(), bytes(message),
                            message.size()) == 1;
}

} // namespace sabilot
