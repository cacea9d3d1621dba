#pragma once

// A Dialogs that shows nothing: it records every box and dialog the program
// asks for and answers as the test scripted it.

#include "dialogs.h"
#include "qt_print.h"

#include <QDialog>

#include <deque>
#include <functional>
#include <optional>
#include <vector>

class RecordingDialogs : public Dialogs {
public:
    enum class Kind { Message, Error, Question, Exception, OpenFile, SaveFile, Modal };
    struct Shown {
        Kind kind;
        QString text;    // box text; the dialog's name for file and modal dialogs
        QString caption; // box caption
        bool operator==(const Shown&) const = default;
        friend void PrintTo(const Shown& s, std::ostream* out)
        {
            static const char* const kinds[] = {"message", "error", "question", "exception", "open", "save", "modal"};
            *out << kinds[static_cast<int>(s.kind)] << " \"" << s.text.toStdString() << "\" captioned \""
                 << s.caption.toStdString() << '"';
        }
    };

    std::vector<Shown> shown;
    // Answers, taken in order; when none is left: No, Cancel, the cancel result 2.
    std::deque<bool> answers;
    std::deque<QString> fileNames; // a null QString cancels
    std::deque<int> modalResults;
    // Runs as each box or dialog comes up, to look at the program then.
    std::function<void(const Shown&)> onShown;

    void message(const QString& text) override { record({Kind::Message, text, applicationTitle()}); }
    void error(const QString& text, const QString& caption) override { record({Kind::Error, text, caption}); }
    bool question(const QString& text, const QString& caption) override
    {
        record({Kind::Question, text, caption});
        return take(answers, false);
    }
    void exception(const QString& text) override { record({Kind::Exception, text, applicationTitle()}); }
    std::optional<QString> openFileName(const FileDialog& dialog) override
    {
        record({Kind::OpenFile, dialog.objectName(), QString()});
        return chosenFile();
    }
    std::optional<QString> saveFileName(const FileDialog& dialog) override
    {
        record({Kind::SaveFile, dialog.objectName(), QString()});
        return chosenFile();
    }
    int execModal(QDialog& dialog) override
    {
        record({Kind::Modal, dialog.objectName(), QString()});
        return take(modalResults, 2);
    }

private:
    void record(const Shown& s)
    {
        shown.push_back(s);
        if (onShown)
            onShown(s);
    }

    std::optional<QString> chosenFile()
    {
        const QString name = take(fileNames, QString());
        if (name.isNull())
            return std::nullopt;
        return name;
    }

    template <typename T>
    static T take(std::deque<T>& queue, T otherwise)
    {
        if (queue.empty())
            return otherwise;
        T value = queue.front();
        queue.pop_front();
        return value;
    }
};

// Installed for the lifetime of the object.
class ScopedRecordingDialogs : public RecordingDialogs {
public:
    ScopedRecordingDialogs() : previous_(setDialogs(this)) {}
    ~ScopedRecordingDialogs() override { setDialogs(previous_); }
    ScopedRecordingDialogs(const ScopedRecordingDialogs&) = delete;
    ScopedRecordingDialogs& operator=(const ScopedRecordingDialogs&) = delete;

private:
    Dialogs* previous_;
};
