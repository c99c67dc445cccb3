#pragma once

class obesrverApater;

// Makes the adapters of the notification bus. Stateless; one process-wide object, made on first
// use and never destroyed.
class obesrverApaterFactory
{
public:
    static obesrverApaterFactory* instance();

    // A new adapter without a parent; the caller owns it.
    obesrverApater* createApater() const;

private:
    obesrverApaterFactory() = default;
};
