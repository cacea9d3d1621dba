#pragma once

// The application object's share of the command line: the program's name
// alone.  The program uses none of its arguments, and Qt's own (-reverse,
// -style, -stylesheet and the like) would change its look.  Qt keeps
// references to both, so this has to outlive the application object.
class ApplicationArguments {
public:
    ApplicationArguments(int argc, char* argv[]);

    int& count() { return count_; }
    char** values() { return values_; }

private:
    int count_ = 1;
    char* values_[2];
};

// The program after the application object exists: splash, title, the four
// windows, the message loop.  Returns 0 in every case; an exception that
// escapes is shown in the exception box.
int runApplication();

// Qt's file dialogs keep their history, last folder and view in the user's
// Qt settings (~/.config/QtProject.conf), read when a dialog is made and
// written when it goes.  The program keeps no settings and carries no view
// from one run to the next, so those settings are sent where nothing is
// found and nothing can be written.  Call before the first dialog is made.
void keepNoQtSettings();
