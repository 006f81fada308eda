#include <corvane/soa/common/DocumentSignature.hpp>

#include <corvane/soa/common/exceptions/IOException.hpp>
#include <corvane/soa/common/exceptions/SignatureException.hpp>
#include "common/FileDescriptor.hpp"

#include <fcntl.h>
#include <openssl/bio.h>
#include <openssl/err.h>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/x509.h>
#include <openssl/x509_vfy.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstring>
#include <new>
#include <stdexcept>
#include <utility>
#include <vector>

namespace Corvane::Soa::Common {

using Exceptions::IOException;
using Exceptions::SignatureException;

namespace {

struct Free {
    void operator()(BIO* bio) const { BIO_free(bio); }
    void operator()(EVP_PKEY* key) const { EVP_PKEY_free(key); }
    void operator()(X509* certificate) const { X509_free(certificate); }
    void operator()(EVP_MD_CTX* context) const { EVP_MD_CTX_free(context); }
    void operator()(EVP_PKEY_CTX* context) const { EVP_PKEY_CTX_free(context); }
    void operator()(X509_STORE* store) const { X509_STORE_free(store); }
    void operator()(X509_STORE_CTX* context) const { X509_STORE_CTX_free(context); }
    void operator()(STACK_OF(X509) * chain) const { sk_X509_free(chain); }
};
template <typename T>
using Owned = std::unique_ptr<T, Free>;

// Whatever a call leaves on the crypto library's per-thread error queue is dropped on the way
// out, so that it cannot show up in the next caller's error report.
struct ErrorQueueDrain {
    ErrorQueueDrain() = default;
    ErrorQueueDrain(const ErrorQueueDrain&) = delete;
    ErrorQueueDrain& operator=(const ErrorQueueDrain&) = delete;
    ~ErrorQueueDrain() { ERR_clear_error(); }
};

std::string quoted(const std::string& name) { return "'" + name + "'"; }

std::string readFile(const std::string& path) {
    const FileDescriptor file = FileDescriptor::openForReading(path);
    int error = file.isOpen() ? 0 : errno;
    std::string bytes;
    if (error == 0) {
        error = file.readAll(bytes);
    }
    if (error != 0) {
        throw IOException("cannot read '" + path + "': " + std::strerror(error));
    }
    return bytes;
}

Owned<BIO> memoryBio(std::string_view bytes, const std::string& name, const char* what) {
    if (bytes.size() > static_cast<std::size_t>(INT_MAX)) {
        throw SignatureException("cannot read " + std::string(what) + " from " + quoted(name) +
                                 ": the file is too large");
    }
    Owned<BIO> bio(BIO_new_mem_buf(bytes.data(), static_cast<int>(bytes.size())));
    if (!bio) {
        throw std::bad_alloc();
    }
    return bio;
}

// Hands the passphrase to the PEM reader; none at all refuses, so that nothing prompts on the
// terminal for an encrypted key.
int passphraseCallback(char* buffer, int size, int /*writing*/, void* passphrase) {
    const auto& text = *static_cast<const std::string*>(passphrase);
    if (text.empty() || text.size() > static_cast<std::size_t>(size)) {
        return -1;
    }
    text.copy(buffer, text.size());
    return static_cast<int>(text.size());
}

const EVP_MD* sha256() {
    static EVP_MD* const algorithm = EVP_MD_fetch(nullptr, "SHA256", nullptr);
    if (algorithm == nullptr) {
        throw std::runtime_error("SHA-256 is not available from the crypto library");
    }
    return algorithm;
}

const char kBase64Digits[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

std::string toBase64(const unsigned char* bytes, std::size_t size) {
    std::string text;
    text.reserve((size + 2) / 3 * 4);
    std::size_t i = 0;
    for (; i + 3 <= size; i += 3) {
        const unsigned group = (bytes[i] << 16U) | (bytes[i + 1] << 8U) | bytes[i + 2];
        text += kBase64Digits[(group >> 18U) & 63U];
        text += kBase64Digits[(group >> 12U) & 63U];
        text += kBase64Digits[(group >> 6U) & 63U];
        text += kBase64Digits[group & 63U];
    }
    if (i < size) {
        const bool two = i + 1 < size;
        const unsigned group = (bytes[i] << 16U) | (two ? bytes[i + 1] << 8U : 0U);
        text += kBase64Digits[(group >> 18U) & 63U];
        text += kBase64Digits[(group >> 12U) & 63U];
        text += two ? kBase64Digits[(group >> 6U) & 63U] : '=';
        text += '=';
    }
    return text;
}

int base64Value(char c) {
    if (c >= 'A' && c <= 'Z') {
        return c - 'A';
    }
    if (c >= 'a' && c <= 'z') {
        return c - 'a' + 26;
    }
    if (c >= '0' && c <= '9') {
        return c - '0' + 52;
    }
    return c == '+' ? 62 : c == '/' ? 63 : -1;
}

bool isSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

// The bytes of base64 text, white space anywhere ignored (so that wrapped output of other tools
// reads too); false when it is not base64: another character, a wrong length, padding inside,
// bits left over.
bool fromBase64(std::string_view text, std::vector<unsigned char>& bytes) {
    unsigned group = 0;
    int digits = 0;
    int padding = 0;
    for (const char c : text) {
        if (isSpace(c)) {
            continue;
        }
        if (c == '=') {
            if (digits < 2 || ++padding + digits > 4) {
                return false;
            }
            continue;
        }
        const int value = base64Value(c);
        if (value < 0 || padding > 0) {
            return false;
        }
        group = (group << 6U) | static_cast<unsigned>(value);
        if (++digits == 4) {
            bytes.push_back(static_cast<unsigned char>(group >> 16U));
            bytes.push_back(static_cast<unsigned char>(group >> 8U));
            bytes.push_back(static_cast<unsigned char>(group));
            group = 0;
            digits = 0;
        }
    }
    if (digits == 0) {
        return padding == 0 && !bytes.empty();
    }
    // The bits of the last digit beyond the last byte must be zero: one signature, one text.
    const unsigned unused = digits == 2 ? 0xfU : 0x3U;
    if (digits + padding != 4 || (group & unused) != 0) {
        return false;
    }
    group <<= 6U * static_cast<unsigned>(padding);
    bytes.push_back(static_cast<unsigned char>(group >> 16U));
    if (digits == 3) {
        bytes.push_back(static_cast<unsigned char>(group >> 8U));
    }
    return true;
}

bool isEncryptedPem(std::string_view pem) {
    return pem.find("-----BEGIN ENCRYPTED PRIVATE KEY-----") != std::string_view::npos ||
           pem.find("Proc-Type: 4,ENCRYPTED") != std::string_view::npos;
}

}  // namespace

struct DocumentSignature::Key {
    Owned<EVP_PKEY> key;
    Owned<X509> certificate;
    std::vector<Owned<X509>> chain;  // the certificates after the first in its file
    bool isPrivate = false;
    bool pure = false;  // Ed25519: the document itself is signed, no digest in between
    std::string name;
};

DocumentSignature::DocumentSignature(std::shared_ptr<const Key> key) : m_key(std::move(key)) {}

namespace {

// Refuses the key types other than RSA, EC and Ed25519, and tells which scheme the key uses.
bool isPureScheme(EVP_PKEY* key, const std::string& name) {
    switch (EVP_PKEY_get_base_id(key)) {
        case EVP_PKEY_RSA:
        case EVP_PKEY_EC:
            return false;
        case EVP_PKEY_ED25519:
            return true;
        default: {
            const char* type = EVP_PKEY_get0_type_name(key);
            throw SignatureException("cannot use the key in " + quoted(name) + ": a key of type " +
                                     (type != nullptr ? type : "unknown") +
                                     " cannot sign documents; use an RSA, EC or Ed25519 key");
        }
    }
}

}  // namespace

DocumentSignature DocumentSignature::fromPrivateKeyPem(std::string_view pem,
                                                       const std::string& name,
                                                       const std::string& passphrase) {
    const ErrorQueueDrain drain;
    const Owned<BIO> bio = memoryBio(pem, name, "a private key");
    auto key = std::make_shared<Key>();
    key->key.reset(PEM_read_bio_PrivateKey(bio.get(), nullptr, passphraseCallback,
                                           const_cast<std::string*>(&passphrase)));
    if (!key->key) {
        const bool encrypted = isEncryptedPem(pem);
        throw SignatureException("cannot read a private key from " + quoted(name) + ": " +
                                 (!encrypted           ? "not a PEM private key"
                                  : passphrase.empty() ? "it is encrypted; give its passphrase"
                                                       : "wrong passphrase"));
    }
    key->pure = isPureScheme(key->key.get(), name);
    // The PEM reader takes a key's parts as they come; a damaged one would sign, but nothing
    // would verify what it signed.
    const Owned<EVP_PKEY_CTX> check(EVP_PKEY_CTX_new_from_pkey(nullptr, key->key.get(), nullptr));
    if (!check || EVP_PKEY_pairwise_check(check.get()) != 1) {
        throw SignatureException("cannot use the key in " + quoted(name) +
                                 ": its private and public parts do not match (a damaged key)");
    }
    key->isPrivate = true;
    key->name = name;
    return DocumentSignature(std::move(key));
}

DocumentSignature DocumentSignature::fromPublicKeyPem(std::string_view pem,
                                                      const std::string& name) {
    const ErrorQueueDrain drain;
    const Owned<BIO> bio = memoryBio(pem, name, "a public key");
    auto key = std::make_shared<Key>();
    key->key.reset(PEM_read_bio_PUBKEY(bio.get(), nullptr, nullptr, nullptr));
    if (!key->key && !isEncryptedPem(pem)) {
        // A private key holds its public half.
        const std::string none;
        const Owned<BIO> again = memoryBio(pem, name, "a public key");
        key->key.reset(PEM_read_bio_PrivateKey(again.get(), nullptr, passphraseCallback,
                                               const_cast<std::string*>(&none)));
    }
    if (!key->key) {
        throw SignatureException("cannot read a public key from " + quoted(name) +
                                 ": not a PEM public key");
    }
    key->pure = isPureScheme(key->key.get(), name);
    key->name = name;
    return DocumentSignature(std::move(key));
}

DocumentSignature DocumentSignature::fromCertificatePem(std::string_view pem,
                                                        const std::string& name) {
    const ErrorQueueDrain drain;
    const Owned<BIO> bio = memoryBio(pem, name, "a certificate");
    auto key = std::make_shared<Key>();
    key->certificate.reset(PEM_read_bio_X509(bio.get(), nullptr, nullptr, nullptr));
    if (!key->certificate) {
        throw SignatureException("cannot read a certificate from " + quoted(name) +
                                 ": not a PEM certificate");
    }
    key->key.reset(X509_get_pubkey(key->certificate.get()));
    if (!key->key) {
        throw SignatureException("cannot use the certificate in " + quoted(name) +
                                 ": its public key cannot be read");
    }
    key->pure = isPureScheme(key->key.get(), name);
    // The certificates that follow, if any, help to build its chain.
    while (Owned<X509> next{PEM_read_bio_X509(bio.get(), nullptr, nullptr, nullptr)}) {
        key->chain.push_back(std::move(next));
    }
    key->name = name;
    return DocumentSignature(std::move(key));
}

DocumentSignature DocumentSignature::fromPrivateKeyFile(const std::string& path,
                                                        const std::string& passphrase) {
    return fromPrivateKeyPem(readFile(path), path, passphrase);
}

DocumentSignature DocumentSignature::fromPublicKeyFile(const std::string& path) {
    return fromPublicKeyPem(readFile(path), path);
}

DocumentSignature DocumentSignature::fromCertificateFile(const std::string& path) {
    return fromCertificatePem(readFile(path), path);
}

std::string DocumentSignature::getKeyType() const {
    switch (EVP_PKEY_get_base_id(m_key->key.get())) {
        case EVP_PKEY_RSA:
            return "RSA";
        case EVP_PKEY_EC:
            return "EC";
        default:
            return "Ed25519";
    }
}

bool DocumentSignature::canSign() const noexcept { return m_key->isPrivate; }

bool DocumentSignature::hasCertificate() const noexcept {
    return static_cast<bool>(m_key->certificate);
}

std::string DocumentSignature::sign(std::string_view document) const {
    const ErrorQueueDrain drain;
    if (!m_key->isPrivate) {
        throw SignatureException("cannot sign with " + quoted(m_key->name) +
                                 ": it holds no private key");
    }
    const Owned<EVP_MD_CTX> context(EVP_MD_CTX_new());
    std::size_t size = 0;
    const auto* bytes = reinterpret_cast<const unsigned char*>(document.data());
    if (!context ||
        EVP_DigestSignInit(context.get(), nullptr, m_key->pure ? nullptr : sha256(), nullptr,
                           m_key->key.get()) != 1 ||
        EVP_DigestSign(context.get(), nullptr, &size, bytes, document.size()) != 1) {
        throw SignatureException("cannot sign with the key in " + quoted(m_key->name));
    }
    std::vector<unsigned char> signature(size);
    if (EVP_DigestSign(context.get(), signature.data(), &size, bytes, document.size()) != 1) {
        throw SignatureException("cannot sign with the key in " + quoted(m_key->name));
    }
    return toBase64(signature.data(), size);
}

bool DocumentSignature::verify(std::string_view document, std::string_view signature,
                               const std::string& signatureName) const {
    const ErrorQueueDrain drain;
    std::vector<unsigned char> bytes;
    bytes.reserve(signature.size() / 4 * 3 + 3);
    if (!fromBase64(signature, bytes)) {
        throw SignatureException("cannot read " + signatureName + ": not base64 text");
    }
    const Owned<EVP_MD_CTX> context(EVP_MD_CTX_new());
    if (!context) {
        throw std::bad_alloc();
    }
    if (EVP_DigestVerifyInit(context.get(), nullptr, m_key->pure ? nullptr : sha256(), nullptr,
                             m_key->key.get()) != 1) {
        throw SignatureException("cannot verify with the key in " + quoted(m_key->name));
    }
    return EVP_DigestVerify(context.get(), bytes.data(), bytes.size(),
                            reinterpret_cast<const unsigned char*>(document.data()),
                            document.size()) == 1;
}

std::string DocumentSignature::signFile(const std::string& documentPath) const {
    return sign(readFile(documentPath));
}

bool DocumentSignature::verifyFile(const std::string& documentPath,
                                   const std::string& signaturePath) const {
    const std::string signature = readFile(signaturePath);
    return verify(readFile(documentPath), signature, "the signature in " + quoted(signaturePath));
}

bool DocumentSignature::isTrustedBy(const std::string& bundlePath, std::string* reason,
                                    std::time_t at) const {
    const ErrorQueueDrain drain;
    if (!m_key->certificate) {
        throw SignatureException("cannot check " + quoted(m_key->name) +
                                 " against trusted certificates: it is a key, not a certificate");
    }
    const std::string bundle = readFile(bundlePath);
    const Owned<BIO> bio = memoryBio(bundle, bundlePath, "certificates");
    const Owned<X509_STORE> store(X509_STORE_new());
    if (!store) {
        throw std::bad_alloc();
    }
    int count = 0;
    while (const Owned<X509> trusted{PEM_read_bio_X509(bio.get(), nullptr, nullptr, nullptr)}) {
        X509_STORE_add_cert(store.get(), trusted.get());
        ++count;
    }
    if (count == 0) {
        throw SignatureException("cannot read certificates from " + quoted(bundlePath) +
                                 ": no PEM certificate in it");
    }
    const Owned<STACK_OF(X509)> chain(sk_X509_new_null());
    const Owned<X509_STORE_CTX> context(X509_STORE_CTX_new());
    if (!chain || !context) {
        throw std::bad_alloc();
    }
    for (const Owned<X509>& link : m_key->chain) {
        sk_X509_push(chain.get(), link.get());
    }
    if (X509_STORE_CTX_init(context.get(), store.get(), m_key->certificate.get(), chain.get()) !=
        1) {
        throw std::bad_alloc();
    }
    if (at != 0) {
        X509_STORE_CTX_set_time(context.get(), 0, at);
    }
    const bool trusted = X509_verify_cert(context.get()) == 1;
    if (!trusted && reason != nullptr) {
        *reason = X509_verify_cert_error_string(X509_STORE_CTX_get_error(context.get()));
    }
    return trusted;
}

}  // namespace Corvane::Soa::Common
