#include "common/db/ownerpwd.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>

#include <openssl/evp.h>

#include <optional>
#include <string>

using namespace tn::db;

namespace {

// The hash of an independent PBKDF2 call in the same PHC form, to pin the layout.
std::string ReferenceVerifier(const std::string& password, const std::string& salt16, int iterations) {
    unsigned char hash[32];
    PKCS5_PBKDF2_HMAC(password.data(), static_cast<int>(password.size()),
                      reinterpret_cast<const unsigned char*>(salt16.data()), 16, iterations, EVP_sha256(), 32,
                      hash);
    auto b64 = [](const unsigned char* d, int n) {
        std::string out(4 * ((n + 2) / 3), '\0');
        EVP_EncodeBlock(reinterpret_cast<unsigned char*>(out.data()), d, n);
        while (!out.empty() && out.back() == '=')
            out.pop_back();
        return out;
    };
    return "$pbkdf2-sha256$i=" + std::to_string(iterations) + "$" +
           b64(reinterpret_cast<const unsigned char*>(salt16.data()), 16) + "$" + b64(hash, 32);
}

} // namespace

TEST(OwnerPassword, NewVerifierHoldsNoClearPasswordAndOpensOnlyWithIt) {
    const std::string password = "s3cret d\xC3\xA9j\xC3\xA0"; // UTF-8 bytes are hashed as they are
    const std::string stored = MakeOwnerPasswordValue(false, password, 1000);
    ASSERT_FALSE(stored.empty());
    EXPECT_EQ(stored.rfind("$pbkdf2-sha256$i=1000$", 0), 0u) << stored;
    EXPECT_EQ(stored.find(password), std::string::npos);
    EXPECT_TRUE(IsOwnerPasswordVerifier(stored));
    EXPECT_TRUE(OwnerPasswordMatches(stored, password));
    EXPECT_FALSE(OwnerPasswordMatches(stored, "s3cret"));
    EXPECT_FALSE(OwnerPasswordMatches(stored, ""));
    EXPECT_FALSE(OwnerPasswordMatches(stored, stored)); // the verifier is not a password
    // A fresh salt each time: the same password never gives the same text.
    EXPECT_NE(stored, MakeOwnerPasswordValue(false, password, 1000));
}

TEST(OwnerPassword, DefaultCountAndIndependentlyMadeVerifierAgree) {
    const std::string stored = MakeOwnerPasswordValue(false, "pw");
    EXPECT_EQ(stored.rfind("$pbkdf2-sha256$i=" + std::to_string(kOwnerPasswordIterations) + "$", 0), 0u);
    EXPECT_TRUE(OwnerPasswordMatches(stored, "pw"));
    const std::string reference = ReferenceVerifier("open sesame", std::string("0123456789abcdef"), 2000);
    EXPECT_TRUE(IsOwnerPasswordVerifier(reference));
    EXPECT_TRUE(OwnerPasswordMatches(reference, "open sesame"));
    EXPECT_FALSE(OwnerPasswordMatches(reference, "open sesame "));
}

TEST(OwnerPassword, NoPasswordFormsOpenWithAnything) {
    EXPECT_EQ(MakeOwnerPasswordValue(true, "ignored"), "_KXVA_");
    for (const std::optional<std::string>& stored : {std::optional<std::string>(), std::optional<std::string>("_KXVA_")}) {
        EXPECT_TRUE(OwnerHasNoPassword(stored));
        EXPECT_TRUE(OwnerPasswordMatches(stored, ""));
        EXPECT_TRUE(OwnerPasswordMatches(stored, "whatever"));
    }
    EXPECT_FALSE(OwnerHasNoPassword(std::string("_kxva_")));
}

TEST(OwnerPassword, OlderClearTextOpensWithExactlyThatText) {
    const std::optional<std::string> stored = std::string("Old'Pass");
    EXPECT_FALSE(IsOwnerPasswordVerifier(*stored));
    EXPECT_TRUE(OwnerPasswordMatches(stored, "Old'Pass"));
    EXPECT_FALSE(OwnerPasswordMatches(stored, "old'pass"));
    EXPECT_FALSE(OwnerPasswordMatches(stored, "Old'Pass "));
    EXPECT_FALSE(OwnerPasswordMatches(std::string(""), "x")); // an empty clear password
    EXPECT_TRUE(OwnerPasswordMatches(std::string(""), ""));
}

// Someone guessing an older clear-text password by timing: a guess wrong in its first byte
// takes as long as one wrong only in its last (a plain compare stops at the first difference).
TEST(OwnerPassword, OlderClearTextTakesNoLongerForABetterGuess) {
    const std::string secret(1 << 20, 'p');
    std::string early = secret, late = secret;
    early.front() = 'q';
    late.back() = 'q';
    auto fastest = [&](const std::string& guess) {
        auto best = std::chrono::steady_clock::duration::max();
        for (int i = 0; i < 7; ++i) {
            const auto start = std::chrono::steady_clock::now();
            EXPECT_FALSE(OwnerPasswordMatches(secret, guess));
            best = std::min(best, std::chrono::steady_clock::now() - start);
        }
        return double(std::chrono::duration_cast<std::chrono::nanoseconds>(best).count());
    };
    const double earlyNs = fastest(early), lateNs = fastest(late);
    EXPECT_LT(lateNs, 3 * earlyNs) << "first byte wrong: " << earlyNs << " ns, last byte wrong: " << lateNs
                                   << " ns";
    EXPECT_TRUE(OwnerPasswordMatches(secret, secret));
}

TEST(OwnerPassword, DamagedOrHostileVerifiersAreRefused) {
    const std::string good = ReferenceVerifier("pw", "0123456789abcdef", 1000);
    const std::string salt = good.substr(good.find("$i=1000$") + 8, 22);
    const std::string hash = good.substr(good.rfind('$') + 1);
    const std::string cases[] = {
        "$pbkdf2-sha256$",
        "$pbkdf2-sha256$i=0$" + salt + "$" + hash,
        "$pbkdf2-sha256$i=-5$" + salt + "$" + hash,
        "$pbkdf2-sha256$i=2147483647$" + salt + "$" + hash, // would stall the program
        "$pbkdf2-sha256$i=99999999999999999999$" + salt + "$" + hash,
        "$pbkdf2-sha256$i=1000x$" + salt + "$" + hash,
        "$pbkdf2-sha256$i=1000$" + salt.substr(1) + "$" + hash, // short salt
        "$pbkdf2-sha256$i=1000$" + salt + "$" + hash + "AA",    // long hash
        "$pbkdf2-sha256$i=1000$" + salt + "$" + hash + "=",     // padding
        "$pbkdf2-sha256$i=1000$" + salt + "$" + hash.substr(0, 42) + "*",
        "$pbkdf2-sha256$i=1000$" + salt + hash,
    };
    for (const std::string& stored : cases) {
        EXPECT_FALSE(IsOwnerPasswordVerifier(stored)) << stored;
        EXPECT_FALSE(OwnerPasswordMatches(stored, "pw")) << stored;
        EXPECT_FALSE(OwnerPasswordMatches(stored, stored)) << stored;
    }
    EXPECT_TRUE(OwnerPasswordMatches(good, "pw"));
}
