// Register snapshot and history files, and clearing the history.

#include "main.h"

#include "core/exception.h"
#include "core/record_files.h"

#include <QFile>
#include <QPlainTextEdit>
#include <QTextDocument>

#include <filesystem>
#include <optional>

namespace {

const QString overwriteQuestion =
    QStringLiteral("The file you specified is already exists.\nAre you sure you want to save?");

// The save dialog, then the overwrite question when the name is taken;
// nothing when the user backs out of either.
std::optional<std::string> chooseFile(FileDialog& dialog)
{
    if (!dialog.execute())
        return std::nullopt;
    const std::string path = QFile::encodeName(dialog.fileName).toStdString();
    std::error_code ec;
    const auto status = std::filesystem::status(path, ec);
    if (std::filesystem::exists(status) && !std::filesystem::is_directory(status) &&
        !dialogs().question(overwriteQuestion, QStringLiteral("File exits")))
        return std::nullopt;
    return path;
}

// A failure leaves the handler for the application's exception box, as
// any error the platform raises there would.
void save(const std::string& path, const std::string& bytes)
{
    const vexo::FileWriteResult result = vexo::writeFileReplacing(path, bytes);
    if (!result.ok)
        throw Exception(result.error);
}

// The memo's lines as typed. A soft line break (Shift+Enter) shows as a
// line of its own, so it is saved as one.
std::vector<std::string> memoLines(const QPlainTextEdit& memo)
{
    QString text = memo.document()->toRawText();
    if (text.isEmpty())
        return {};
    text.replace(QChar::LineSeparator, QChar::ParagraphSeparator);
    std::vector<std::string> lines;
    for (const QString& line : text.split(QChar::ParagraphSeparator))
        lines.push_back(line.toLocal8Bit().toStdString());
    return lines;
}

} // namespace

void TForm1::bindFileEvents()
{
    SaveRegisterDump->onClick = [this](MenuItem& sender) { SaveRegisterDumpClick(&sender); };
    imgSave->onClick = [this](Image& sender) { bSaveHistryClick(&sender); };
    imgClear->onClick = [this](Image& sender) { bClearHistryClick(&sender); };
}

void TForm1::SaveRegisterDumpClick(MenuItem*)
{
    // Codec reads work only over I2C.
    if (SPI1->isChecked()) {
        dialogs().message(QStringLiteral("Plese use this feature at I2C mode."));
        return;
    }
    const auto path = chooseFile(*SaveDialog1);
    if (!path)
        return;
    save(*path, vexo::snapshotText([this](int32_t reg) { return ReadRegister(reg); }));
}

void TForm1::bSaveHistryClick(Image*)
{
    const auto path = chooseFile(*SaveDialog1);
    if (!path)
        return;
    save(*path, vexo::historyText(memoLines(*Memo1)));
}

void TForm1::bClearHistryClick(Image*)
{
    Memo1->clear();
}
