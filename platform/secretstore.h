#pragma once

#include <QString>

// Keeps small secrets (the remembered password) unreadable at rest. A value is sealed with
// libsodium's secretbox under a random key of the user, kept in a file readable by the user only
// in the application's data folder. Sealed values are text: a version prefix and Base64 of the
// nonce followed by the ciphertext. A text without that prefix is taken for a value written before
// sealing existed and is handed back unchanged. Nothing is ever written in the clear: when the key
// cannot be had, sealing fails.
class SecretStore
{
public:
    static const char* const kPrefix;   // "sb1:"
    static const char* const kKeyFileName;  // "secret.key"

    // Seals a value; creates the key file (mode 0600) on first use. An empty text on failure,
    // with *ok false.
    static QString protect(const QString& plain, bool* ok = nullptr);
    // Opens a sealed value. A text that is not a sealed value (an older plain value) comes back
    // unchanged with *ok true; a sealed value that cannot be opened (missing or other key, damaged
    // text) comes back unchanged with *ok false. Never creates a key.
    static QString unprotect(const QString& stored, bool* ok = nullptr);
    static bool isProtected(const QString& stored);

    static QString keyFilePath();
    // Tests point the key folder elsewhere; an empty text restores the application's data folder.
    static void setKeyDirForTesting(const QString& dir);
};
