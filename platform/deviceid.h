#pragma once

#include <QString>

// The id of this computer that every request carries. It is derived from the system's machine id
// (/etc/machine-id) by a keyed hash under an application constant, so the raw machine id never
// leaves the computer: 16 upper-case hexadecimal digits. When no machine id can be read, a random
// id of the same form is made; the caller stores it so later starts send the same id.
class DeviceId
{
public:
    // The hashed machine id, or a new random id when the machine id is missing or malformed.
    static QString compute();
    // The hashed machine id; empty when the machine id cannot be read or is not 32 hex digits.
    static QString fromMachineId();
    // 16 upper-case hexadecimal digits from a new random UUID.
    static QString randomId();

    static QString machineIdPath();
    // Tests read the machine id from another file; an empty text restores /etc/machine-id.
    static void setMachineIdPathForTesting(const QString& path);
};
