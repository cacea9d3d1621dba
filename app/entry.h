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
