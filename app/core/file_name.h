#pragma once

// File names that the file dialogs give back.

#include <string>

// A name chosen in a file dialog without an extension gets the dialog's
// default one ("report" -> "report.csv"); a name with any extension is kept.
std::string withDefaultExtension(const std::string& path, const std::string& extension);

// The same for an open dialog, which first takes the name as given: one
// that names an existing file ("notes") is kept, extension or not; only a
// name that names nothing gets the default extension.
std::string openedFileName(const std::string& path, const std::string& extension);
