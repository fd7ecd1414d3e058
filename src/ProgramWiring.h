// The program's wiring (see ProgramWiring.cpp).
#pragma once

class QWidget;

// Installs every process-wide hook (messages, the payment agents, the setup dialog's agent
// services) and the maker of the sales screen, which wires the screen with WireSalesScreen.
// Called once by main() before the windows are created.
void WireProgram();

// Installs the launchers and hooks of the sales screen `parent`: the dialogs of every other part
// of the counter, opened over it.
void WireSalesScreen(QWidget& parent);
