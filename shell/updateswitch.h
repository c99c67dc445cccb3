#pragma once

// "UpdateSwitch" of switch.ini in the application folder, which turns on the online update check,
// the privacy prompt and the deferred update prompt.
class UpdateSwitch
{
public:
    // On only when the file has the top-level key with a non-zero number.
    static bool isOn();
};
