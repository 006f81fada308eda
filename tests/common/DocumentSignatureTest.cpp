// DocumentSignature: signatures of the openssl command verify here and ours verify there, for
// each key type; certificates against trusted bundles; keys, certificates and signatures that
// cannot be used fail with messages naming the file.
#include <gtest/gtest.h>

#include "ScratchDirectory.hpp"
#include "TestKeys.hpp"

#include <corvane/soa/common/DocumentSignature.hpp>
#include <corvane/soa/common/exceptions/IOException.hpp>
#include <corvane/soa/common/exceptions/SignatureException.hpp>

#include <ctime>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

namespace {

using Corvane::Soa::Common::DocumentSignature;
using Corvane::Soa::Common::Exceptions::IOException;
using Corvane::Soa::Common::Exceptions::SignatureException;

constexpr char kDocumentBytes[] = "<doc id=\"1\">\0\xff signed bytes</doc>\n";
constexpr std::string_view kDocument(kDocumentBytes, sizeof kDocumentBytes - 1);

class DocumentSignatureTest : public ::testing::Test {
protected:
    // Keys (rsa, ec, ed), a test CA and another, a certificate for the RSA key issued by the CA
    // and one that expired in 2020; made once for all the tests.
    static void SetUpTestSuite() {
        if (!ScratchDirectory::has("openssl")) {
            return;
        }
        s_scratch = std::make_unique<ScratchDirectory>();
        s_scratch->write("doc", std::string(kDocument));
        const CommandOutcome made = makeTestKeys(*s_scratch);
        ASSERT_EQ(made.status, 0) << made.output;
    }
    static void TearDownTestSuite() { s_scratch.reset(); }

    void SetUp() override {
        if (!s_scratch) {
            GTEST_SKIP() << "openssl is not installed";
        }
    }

    static std::string path(const std::string& name) { return s_scratch->path(name); }
    static const ScratchDirectory& scratch() { return *s_scratch; }

private:
    static std::unique_ptr<ScratchDirectory> s_scratch;
};

std::unique_ptr<ScratchDirectory> DocumentSignatureTest::s_scratch;

TEST_F(DocumentSignatureTest, InteroperatesWithOpensslForEachKeyType) {
    const struct {
        std::string key, type, opensslSign, opensslVerify, verified;
    } cases[] = {
        // RSA's signature in wrapped base64 (64 characters a line), as openssl writes it.
        {"rsa", "RSA", "openssl dgst -sha256 -sign rsa.pem -out theirs.sig doc",
         "openssl dgst -sha256 -verify rsa.pub.pem -signature ours.sig doc", "Verified OK\n"},
        {"ec", "EC", "openssl dgst -sha256 -sign ec.pem -out theirs.sig doc",
         "openssl dgst -sha256 -verify ec.pub.pem -signature ours.sig doc", "Verified OK\n"},
        {"ed", "Ed25519", "openssl pkeyutl -sign -rawin -inkey ed.pem -in doc -out theirs.sig",
         "openssl pkeyutl -verify -pubin -inkey ed.pub.pem -rawin -in doc -sigfile ours.sig",
         "Signature Verified Successfully\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.key);
        const std::string base64Flags = c.key == "rsa" ? "" : " -A";
        const CommandOutcome theirs = scratch().run(
            c.opensslSign + " && openssl base64" + base64Flags + " -in theirs.sig -out theirs.b64");
        ASSERT_EQ(theirs.status, 0) << theirs.output;
        const DocumentSignature verifier =
            DocumentSignature::fromPublicKeyFile(path(c.key + ".pub.pem"));
        EXPECT_EQ(verifier.getKeyType(), c.type);
        EXPECT_FALSE(verifier.canSign());
        EXPECT_TRUE(verifier.verify(kDocument, scratch().read("theirs.b64")));
        EXPECT_TRUE(verifier.verifyFile(path("doc"), path("theirs.b64")));
        EXPECT_FALSE(verifier.verify(std::string(kDocument) + " ", scratch().read("theirs.b64")));

        const DocumentSignature signer =
            DocumentSignature::fromPrivateKeyFile(path(c.key + ".pem"));
        const std::string ours = signer.sign(kDocument);
        EXPECT_EQ(ours.find_first_of("\r\n"), std::string::npos);
        EXPECT_EQ(signer.signFile(path("doc")).size(), ours.size());
        EXPECT_TRUE(signer.verify(kDocument, ours));
        scratch().write("ours.b64", ours);
        const CommandOutcome there =
            scratch().run("openssl base64 -d -A -in ours.b64 -out ours.sig && " + c.opensslVerify);
        EXPECT_EQ(there.output, c.verified);
        // Another type's key finds the signature wrong, without an error.
        for (const char* other : {"rsa", "ec", "ed"}) {
            if (other != c.key) {
                EXPECT_FALSE(
                    DocumentSignature::fromPublicKeyFile(path(std::string(other) + ".pub.pem"))
                        .verify(kDocument, ours));
            }
        }
    }
}

TEST_F(DocumentSignatureTest, CertificatesVerifyAndChainToTrustedOnes) {
    const DocumentSignature signer = DocumentSignature::fromCertificateFile(path("signer.pem"));
    EXPECT_TRUE(signer.hasCertificate());
    EXPECT_EQ(signer.getKeyType(), "RSA");
    EXPECT_TRUE(signer.verify(
        kDocument, DocumentSignature::fromPrivateKeyFile(path("rsa.pem")).sign(kDocument)));
    scratch().write("both.pem", scratch().read("other.pem") + scratch().read("ca.pem"));

    const std::time_t later = std::time(nullptr) + std::time_t{40} * 86400;
    const struct {
        std::string certificate, bundle;
        std::time_t at;
        std::string reason;  // empty: trusted
    } cases[] = {
        {"signer.pem", "ca.pem", 0, ""},
        {"signer.pem", "both.pem", 0, ""},
        {"signer.pem", "other.pem", 0, "unable to get local issuer certificate"},
        {"signer.pem", "ca.pem", later, "certificate has expired"},
        {"signer.pem", "ca.pem", 946684800, "certificate is not yet valid"},
        {"expired.pem", "ca.pem", 0, "certificate has expired"},
        {"ca.pem", "ca.pem", 0, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.certificate + " by " + c.bundle);
        std::string reason;
        EXPECT_EQ(DocumentSignature::fromCertificateFile(path(c.certificate))
                      .isTrustedBy(path(c.bundle), &reason, c.at),
                  c.reason.empty());
        EXPECT_EQ(reason, c.reason);
    }
}

TEST_F(DocumentSignatureTest, EncryptedKeysNeedTheirPassphrase) {
    ASSERT_EQ(scratch()
                  .run("openssl pkey -in ec.pem -aes256 -passout pass:secret -out pkcs8.pem && "
                       "openssl pkey -in ec.pem -traditional -aes256 -passout pass:secret "
                       "-out traditional.pem")
                  .status,
              0);
    const DocumentSignature verifier = DocumentSignature::fromPublicKeyFile(path("ec.pub.pem"));
    for (const char* name : {"pkcs8.pem", "traditional.pem"}) {
        SCOPED_TRACE(name);
        const std::string key = path(name);
        const std::string cannot = "cannot read a private key from '" + key + "': ";
        EXPECT_TRUE(verifier.verify(
            kDocument, DocumentSignature::fromPrivateKeyFile(key, "secret").sign(kDocument)));
        for (const auto& [passphrase, problem] :
             {std::pair<std::string, std::string>{"wrong", "wrong passphrase"},
              {"", "it is encrypted; give its passphrase"}}) {
            try {
                DocumentSignature::fromPrivateKeyFile(key, passphrase);
                ADD_FAILURE() << passphrase;
            } catch (const SignatureException& e) {
                EXPECT_EQ(e.getMessage(), cannot + problem);
            }
        }
    }
}

TEST_F(DocumentSignatureTest, WhatCannotBeReadOrUsedNamesTheFile) {
    scratch().write("garbage.pem",
                    "-----BEGIN PRIVATE KEY-----\nnot base64!\n-----END PRIVATE KEY-----\n");
    scratch().write("bad.sig", "c2lnbmF0dXJl?\n");
    ASSERT_EQ(scratch().run("openssl genpkey -algorithm X25519 -out x25519.pem").status, 0);
    // An RSA key with one character changed, which the fuzzer found: it reads, and would sign.
    const std::string damaged = ScratchDirectory::readFile(
        CVSOA_SOURCE_DIR "/fuzz/corpus/fuzz_signature/private-rsa-damaged");
    scratch().write("damaged.pem", damaged.substr(1));
    const std::string garbage = path("garbage.pem");
    const std::string pub = path("rsa.pub.pem");
    const std::string missing = path("missing.pem");
    const DocumentSignature rsaPublic = DocumentSignature::fromPublicKeyFile(pub);
    const DocumentSignature rsaCertificate =
        DocumentSignature::fromCertificateFile(path("signer.pem"));
    const struct {
        std::function<void()> call;
        std::string message;
        bool io;
    } cases[] = {
        {[&] { DocumentSignature::fromPrivateKeyFile(garbage); },
         "cannot read a private key from '" + garbage + "': not a PEM private key", false},
        {[&] { DocumentSignature::fromPrivateKeyFile(pub); },
         "cannot read a private key from '" + pub + "': not a PEM private key", false},
        {[&] { DocumentSignature::fromPublicKeyFile(garbage); },
         "cannot read a public key from '" + garbage + "': not a PEM public key", false},
        {[&] { DocumentSignature::fromCertificateFile(pub); },
         "cannot read a certificate from '" + pub + "': not a PEM certificate", false},
        {[&] { DocumentSignature::fromPrivateKeyFile(path("x25519.pem")); },
         "cannot use the key in '" + path("x25519.pem") +
             "': a key of type X25519 cannot sign documents; use an RSA, EC or Ed25519 key",
         false},
        {[&] { DocumentSignature::fromPrivateKeyFile(path("damaged.pem")); },
         "cannot use the key in '" + path("damaged.pem") +
             "': its private and public parts do not match (a damaged key)",
         false},
        {[&] { rsaPublic.sign(kDocument); },
         "cannot sign with '" + pub + "': it holds no private key", false},
        {[&] { rsaPublic.verifyFile(path("doc"), path("bad.sig")); },
         "cannot read the signature in '" + path("bad.sig") + "': not base64 text", false},
        {[&] { rsaPublic.isTrustedBy(path("ca.pem")); },
         "cannot check '" + pub + "' against trusted certificates: it is a key, not a certificate",
         false},
        {[&] { rsaCertificate.isTrustedBy(pub); },
         "cannot read certificates from '" + pub + "': no PEM certificate in it", false},
        {[&] { DocumentSignature::fromPublicKeyFile(missing); },
         "cannot read '" + missing + "': No such file or directory", true},
        {[&] { rsaCertificate.isTrustedBy(missing); },
         "cannot read '" + missing + "': No such file or directory", true},
    };
    for (const auto& c : cases) {
        try {
            c.call();
            ADD_FAILURE() << c.message;
        } catch (const SignatureException& e) {
            EXPECT_FALSE(c.io);
            EXPECT_EQ(e.getMessage(), c.message);
        } catch (const IOException& e) {
            EXPECT_TRUE(c.io);
            EXPECT_EQ(e.getMessage(), c.message);
        }
    }
    // Text that is not base64 cannot be a signature; a wrong one that is, is just wrong.
    for (const char* text :
         {"", " \n", "abc", "ab=c", "a===", "YWJj=", "YW Jj*", "YQ==YQ==", "YR==", "YWJ="}) {
        EXPECT_THROW(rsaPublic.verify(kDocument, text), SignatureException) << text;
    }
    for (const char* text : {"YWJj", "YQ==", " YW\nJj\r\n"}) {
        EXPECT_FALSE(rsaPublic.verify(kDocument, text)) << text;
    }
}

}  // namespace
