#pragma once

// Brings every register control of the main window (Form1) into line with the
// register image. Setting a control runs its handler as a user's change would,
// so a refresh can write registers again; see the steps in Prop.cpp.
void RefreshControls();
