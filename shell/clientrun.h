#pragma once

#include <functional>

// The whole run of the client, as `main` hands it over: the application object with its
// single-instance check (a later start passes its wish to the running client and ends with 0),
// the start-up chain, the event loop and the shut-down in reverse order.
//
// `beforeEventLoop`, when set, is called once the windows exist and are wired, just before the
// event loop runs; the client itself passes none. Returns the event loop's exit code.
int runClient(int& argc, char** argv, const std::function<void()>& beforeEventLoop = {});
