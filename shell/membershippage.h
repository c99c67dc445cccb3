#pragma once

class QWidget;

// The road to the membership page, shared by the user card and the marketing pop-up: inside the
// client on the legacy-xp OS profile (the caller asks the membership web pop-up for it), else in
// the system browser through a signed link, with a notice that new rights need a refresh of
// the client.
class MembershipPage
{
public:
    // Whether the page opens inside the client (OS profile legacy-xp).
    static bool opensInsideClient();
    // Asks for the signed link of the user centre's membership page (the main window opens it in
    // the browser when it arrives), then shows the notice as a modal box of `noticeParent`.
    static void openInBrowser(QWidget* noticeParent);
};
