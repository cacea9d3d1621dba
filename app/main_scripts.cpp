// Register scripts: the File menu's script command, the runner, and the
// power-sequence buttons.

#include "main.h"

#include "Prop.h"
#include "core/record_files.h"
#include "core/script.h"
#include "forms.h"
#include "scrProg.h"

#include <QFile>

#include <chrono>
#include <climits>
#include <string>
#include <thread>
#include <vector>

namespace {

const QString scriptFileError = QStringLiteral("Script file error");
const QString powerOnFile = QStringLiteral("power_on.csv");
const QString powerOffFile = QStringLiteral("power_off.csv");

QString latin1(std::string_view text)
{
    return QString::fromLatin1(text.data(), static_cast<qsizetype>(text.size()));
}

bool fileExists(const QString& name)
{
    return vexo::fileExists(QFile::encodeName(name).toStdString());
}

// Applies the lines in order; a bad line shows its box and stops the run
// with the lines before it applied.
void runLines(TForm1& form, const std::vector<std::string>& lines)
{
    for (std::size_t i = 0; i < lines.size(); ++i) {
        if (scriptProgress)
            scriptProgress->ProgressBar1->setPosition(static_cast<int>(std::min<std::size_t>(i, INT_MAX)));
        const vexo::ScriptLine line = vexo::parseScriptLine(lines[i]);
        switch (line.kind) {
        case vexo::ScriptLine::Kind::sleep:
            std::this_thread::sleep_for(std::chrono::milliseconds(line.sleepMs));
            break;
        case vexo::ScriptLine::Kind::record:
            // Stored as it is, so that without a board the refresh still
            // shows it; a register outside the image is not stored.
            form.registerImage.storeUnmasked(line.reg, line.value);
            form.WriteRegister(line.reg, line.value);
            break;
        case vexo::ScriptLine::Kind::error:
            dialogs().error(latin1(line.error), scriptFileError);
            return;
        }
    }
}

// Hides the progress window and turns the history on again however the
// run ends, so that it is never left off.
class ScriptEnd {
public:
    explicit ScriptEnd(TForm1& form) : form_(form) {}
    ~ScriptEnd()
    {
        if (scriptProgress)
            scriptProgress->hide();
        form_.historyEnabled = true;
    }
    ScriptEnd(const ScriptEnd&) = delete;
    ScriptEnd& operator=(const ScriptEnd&) = delete;

private:
    TForm1& form_;
};

} // namespace

void TForm1::bindScriptEvents()
{
    Open1->onClick = [this](MenuItem& sender) { Open1Click(&sender); };
    imgPON->onClick = [this](Image& sender) { bPONClick(&sender); };
    imgPOFF->onClick = [this](Image& sender) { bPOFFClick(&sender); };
}

void TForm1::setPowerSequenceButtons()
{
    // Settled once: a file added or removed later changes neither button.
    const bool on = fileExists(powerOnFile);
    imgPON->setEnabled(on);
    imgPON->setPicture(ImageList1->picture(on ? 0 : 2));
    const bool off = fileExists(powerOffFile);
    imgPOFF->setEnabled(off);
    imgPOFF->setPicture(ImageList1->picture(off ? 1 : 3));
}

void TForm1::bPONClick(Image*)
{
    if (fileExists(powerOnFile))
        RunScript(powerOnFile);
}

void TForm1::bPOFFClick(Image*)
{
    if (fileExists(powerOffFile))
        RunScript(powerOffFile);
}

void TForm1::Open1Click(MenuItem*)
{
    if (OpenDialog1->execute())
        RunScript(OpenDialog1->fileName);
}

bool TForm1::RunScript(const QString& fileName)
{
    const std::string path = QFile::encodeName(fileName).toStdString();
    if (!vexo::fileExists(path)) {
        dialogs().error(QStringLiteral("File not exist."), scriptFileError);
        return false;
    }
    historyEnabled = false;
    ScriptEnd end(*this);
    {
        const vexo::FileReadResult file = vexo::readWholeFile(path);
        if (file.ok) {
            const std::vector<std::string> lines = vexo::splitScriptLines(file.bytes);
            if (scriptProgress) {
                scriptProgress->ProgressBar1->setMax(static_cast<int>(std::min<std::size_t>(lines.size(), INT_MAX)));
                scriptProgress->show();
                paintNow(*scriptProgress);
            }
            runLines(*this, lines);
        } else {
            dialogs().error(QString::fromLocal8Bit(file.error), scriptFileError);
        }
    }
    RefreshControls();
    return true;
}
