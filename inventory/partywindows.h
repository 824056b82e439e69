#pragma once
// Registers the supplier, customer and label windows with the shell.
void registerPartyWindows();
