#pragma once
// How long a test waits for something to become ready (a gateway started, a window's first
// activation, a link free again): the event ends the wait at once, so only a fault waits it out;
// a loaded machine's pause of several seconds is no fault. Well under a test function's limit.
namespace testsupport {
constexpr int readyWithin = 30000;
}
