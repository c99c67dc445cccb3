/*
 * Both scramblers change bytes in place in their own copy of the text, so its length stays the
 * same, and pick the key digit by position modulo the number of digits. One uses the digit itself
 * as the XOR mask, the other as an index into the two mask tables of WireSettings, whose setter
 * accepts just tables of ten entries.
 */
#include "core/util/scramble.h"

#include "core/util/wiresettings.h"

#include <QVector>

namespace {

QVector<int> keyDigits(int key)
{
    QVector<int> digits;
    if (key <= 0)
        return digits;
    // Division yields the last digit first, so prepending restores the written order: 305 gives 3,
    // 0, 5.
    for (int k = key; k > 0; k /= 10)
        digits.prepend(k % 10);
    return digits;
}

bool isAlnum(unsigned char c)
{
    return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

} // namespace

QByteArray xorScramble(QByteArray text, int key)
{
    const QVector<int> digits = keyDigits(key);
    if (digits.isEmpty())
        return text;
    for (int i = 0; i < text.size(); ++i) {
        const unsigned char b = static_cast<unsigned char>(text[i]);
        const unsigned char r = static_cast<unsigned char>(b ^ digits[i % digits.size()]);
        // With digit 8, "a" (0x61) becomes "i" (0x69), but "3" (0x33) would become ";" (0x3B) and
        // therefore stays "3".
        if (isAlnum(r))
            text[i] = static_cast<char>(r);
    }
    return text;
}

QByteArray tableScramble(QByteArray text, int key)
{
    // Only 0 is replaced; a negative key has no digits and leaves the text as it is.
    if (key == 0)
        key = WireSettings::guestUserId();
    const QVector<int> digits = keyDigits(key);
    if (digits.isEmpty() || text.isEmpty())
        return text;
    const QVector<quint32> low = WireSettings::lowMasks();
    const QVector<quint32> high = WireSettings::highMasks();
    for (int i = 0; i < text.size(); ++i) {
        const unsigned char b = static_cast<unsigned char>(text[i]);
        const int d = digits[i % digits.size()];
        if (b >= 0x20 && b <= 0x5F) {
            text[i] = static_cast<char>(b ^ low[d]);
        } else if (b >= 0x60 && b <= 0x7F) {
            const unsigned char r = static_cast<unsigned char>(b ^ high[d]);
            // A byte that would turn into DEL (0x7F) stays as it is. A second pass meets the same
            // byte and mask and skips it again, so the scramble remains its own inverse.
            if (r != 0x7F)
                text[i] = static_cast<char>(r);
        }
    }
    return text;
}
