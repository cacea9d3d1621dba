#pragma once

// The program after the application object exists: splash, title, the four
// windows, the message loop.  Returns 0 in every case; an exception that
// escapes is shown in the exception box.
int runApplication();
