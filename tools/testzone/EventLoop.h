#pragma once
// The loop of the running server: datagrams from the socket, command lines
// from standard input, and a tick every 10 ms, all on one thread.
#include "Host.h"
#include "UdpServer.h"

// Runs until "quit" (returns 0). Standard input reaching its end only stops
// the reading of commands.
int RunEventLoop(cHost& host, cUdpServer& udp, const Clock& clock, int commandFd);
