#pragma once

#include <QByteArray>

// Keyed byte-string scramblers. The key's decimal digits, most significant first, are applied
// to the bytes in turn and repeat along the text.

// Turns the signing secret into the signing key (keyed by the user id). A byte changes only when
// the XOR with its key digit yields an ASCII digit or letter. A key without digits (0 or below)
// leaves the text unchanged.
QByteArray xorScramble(QByteArray text, int key);

// Hides a password. Its own inverse on printable ASCII; other bytes pass unchanged. The key 0
// means the guest user id of WireSettings.
QByteArray tableScramble(QByteArray text, int key);
