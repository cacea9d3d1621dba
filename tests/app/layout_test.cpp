// The main window as the form lays it out, before any handler has run.

#include "temp_folder.h"
#include "qt_print.h"
#include "main.h"
#include "recording_dialogs.h"
#include "user_input.h"

#include <QApplication>
#include <QFontInfo>
#include <QImage>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QStyleOptionSlider>

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <stdlib.h>

namespace {

// The current folder, while it lasts, is a fresh one holding both power
// sequence files, so that their buttons stay as the form has them.
class PowerFilesFolder {
public:
    PowerFilesFolder() : current_(folder_.path())
    {
        std::ofstream("power_on.csv");
        std::ofstream("power_off.csv");
    }

private:
    testsupport::TempFolder folder_;
    testsupport::CurrentFolder current_;
};

class MainWindow : public ::testing::Test {
protected:
    // Showing the window starts it up, which ends in a box without a library.
    ScopedRecordingDialogs dialogs;
    // Built before form, so the current folder already holds both power sequence files when the
    // form is constructed.
    PowerFilesFolder folder;
    // Constructed last and destroyed first, so the form never outlives the recorder or the
    // temporary folder.
    TForm1 form;

    // Looks the name up among all descendants of the form of class T, since findChildren searches
    // recursively by default, and requires exactly one match. A missing or duplicated name fails
    // the current test but the method still returns, giving the first match or nullptr, so every
    // caller has to cope with null.
    template <typename T = QWidget>
    T* find(const QString& name)
    {
        // Filters by both class and object name, so find<TrackBar>("HPLEdit") finds nothing even
        // though a widget of that name exists.
        const auto all = form.findChildren<T*>(name);
        EXPECT_EQ(all.size(), 1) << name.toStdString();
        // On a duplicate name the first match is returned, which keeps later checks running even
        // though the count expectation has already failed.
        return all.isEmpty() ? nullptr : all.first();
    }
};

// The nearest holder with a name: the unnamed ones (central area, the status
// detector groups) are skipped.
QString holderOf(const QWidget& w)
{
    // Starts at the parent, never at the widget itself, and climbs until a named ancestor is
    // found. For example, cHPDE sits in an unnamed detector group on TabSheet7, so its holder is
    // "TabSheet7". A widget with no named ancestor gets an empty string.
    for (const QWidget* p = w.parentWidget(); p; p = p->parentWidget()) {
        if (!p->objectName().isEmpty())
            return p->objectName();
    }
    return QString();
}

// The widget class family expected for each row, as isKind tests it; Group also covers the page
// control and status bar, which have no family of their own.
enum class Kind { Check, Combo, Track, Edit, RadioGroup, Radio, Button, Image, Group, Page, Memo, Label };

// One expected control in the form. Fields are listed in the order the brace initializers below
// fill them, so reordering them would silently shift every row's values.
struct Row {
    QString name;
    Kind kind;
    QString holder;
    QString text;      // caption, or the text of an edit
    QStringList items; // combo box or radio group
    QString hint;
    int tag = 0;
    bool shown = true;
    bool enabled = true;
    int value = 0; // checked, item index or position
};

// Generic row for controls with no hint, tag, items or value: always enabled, tag 0 and value 0.
Row row(const char* name, Kind kind, const char* holder, const char* text = "", bool shown = true)
{
    return {name, kind, holder, text, {}, {}, 0, shown, true, 0};
}

// The checked flag is stored in value as 0 or 1, matching what valueOf reads from isChecked.
Row chk(const char* name, const char* holder, const char* caption, const char* hint, int tag, bool checked = false,
        bool shown = true)
{
    return {name, Kind::Check, holder, caption, {}, hint, tag, shown, true, checked};
}

// The selected index goes into value and is compared against itemIndex; a combo with no
// preselection expects index 0.
Row cmb(const char* name, const char* holder, const QStringList& items, const char* hint, int tag, int index = 0,
        bool shown = true, bool enabled = true)
{
    return {name, Kind::Combo, holder, {}, items, hint, tag, shown, enabled, index};
}

// Track bars are listed at position 0 and have no caption, so their text and items stay empty.
Row trk(const char* name, const char* holder, const char* hint, int tag)
{
    return {name, Kind::Track, holder, {}, {}, hint, tag, true, true, 0};
}

// text holds the edit's initial contents, for example "-70" for the headphone gain edits or
// "0x0000" for the notch coefficients.
Row edt(const char* name, const char* holder, const char* text, const char* hint, int tag)
{
    return {name, Kind::Edit, holder, text, {}, hint, tag, true, true, 0};
}

// Every power-time radio button sits in GroupBox21 and shares the same hint; only the caption,
// tag, checked state and enabled state vary from button to button.
Row rad(const char* name, const char* caption, int tag, bool checked, bool enabled)
{
    return {name, Kind::Radio, "GroupBox21", caption, {}, "Reg#7DH, Bit6-0", tag, true, enabled, checked};
}

// Group boxes carry their title as text; an empty caption means the group shows no title.
Row grp(const char* name, const char* holder, const char* caption, bool shown = true)
{
    return {name, Kind::Group, holder, caption, {}, {}, 0, shown, true, 0};
}

// Image buttons are identified only by name, holder and tag; they have no text, hint or value.
Row img(const char* name, const char* holder, int tag)
{
    return {name, Kind::Image, holder, {}, {}, {}, tag, true, true, 0};
}

// Buttons keep tag 0 and value 0, because valueOf reads isChecked from any QAbstractButton and a
// plain button is never checked.
Row btn(const char* name, const char* holder, const char* caption, const char* hint)
{
    return {name, Kind::Button, holder, caption, {}, hint, 0, true, true, 0};
}

// Item lists shared by several rows; because the same list object is used, the rows that use it
// cannot drift apart.
const QStringList holdRelease{"Hold", "Release"};
const QStringList formats{"IIS", "Right Justified", "Left Justified", "DSP"};
const QStringList gains{"-21 dB", "-18 dB", "-15 dB", "-12 dB", "-9 dB", "-6 dB", "-3 dB", "0 dB"};

// "000000" to "111111": item k spells k.
QStringList sixBinaryDigits()
{
    QStringList items;
    // Exactly 64 items, one for each value that fits in six bits, so the combo's item index equals
    // the number the digits spell.
    for (int k = 0; k < 64; ++k) {
        QString digits;
        for (int bit = 5; bit >= 0; --bit)
            digits += (k >> bit) & 1 ? QLatin1Char('1') : QLatin1Char('0');
        items << digits;
    }
    return items;
}

const std::vector<Row>& layoutRows()
{
    // Built once, on the first call, and reused by both table-driven tests. Rows are grouped by
    // page in tab-strip order, but nothing depends on their order: each row is looked up by name.
    static const std::vector<Row> rows = {
        // Window regions
        row("Image1", Kind::Image, "Form1"),
        row("PageControl1", Kind::Group, "Form1"),
        row("StatusBar1", Kind::Group, "Form1"),
        img("imgExit", "Form1", 6),
        row("TabSheet1", Kind::Page, "PageControl1", "Power Up/Down"),
        row("TabSheet2", Kind::Page, "PageControl1", "Record"),
        row("TabSheet3", Kind::Page, "PageControl1", "Playback"),
        row("TabSheet9", Kind::Page, "PageControl1", "ALC"),
        row("TabSheet4", Kind::Page, "PageControl1", "Signal Processing 1"),
        row("TabSheet10", Kind::Page, "PageControl1", "Signal Processing 2"),
        row("TabSheet5", Kind::Page, "PageControl1", "Analog Path"),
        row("TabSheet6", Kind::Page, "PageControl1", "Audio Interface"),
        row("TabSheet7", Kind::Page, "PageControl1", "Status detect"),
        row("TabSheet8", Kind::Page, "PageControl1", "Digital Amp"),

        // Power Up/Down
        grp("GroupBox1", "TabSheet1", "Power up/down for each module"),
        chk("cPBIS", "GroupBox1", "Analog bias", "Reg#49H, Bit7", 16),
        chk("cPDAL", "GroupBox1", "DAC L-ch (DAL)", "Reg#49H, Bit5", 14),
        chk("cPDAR", "GroupBox1", "DAC R-ch (DAR)", "Reg#49H, Bit6", 15),
        chk("cPMXL", "GroupBox1", "Mixer L-ch (MXL)", "Reg#48H, Bit0", 7),
        chk("cPMXR", "GroupBox1", "Mixer R-ch (MXR)", "Reg#48H, Bit1", 8),
        chk("cPADL", "GroupBox1", "ADC L-ch (ADL)", "Reg#52H, Bit0", 26),
        chk("cPADR", "GroupBox1", "ADC R-ch (ADR)", "Reg#52H, Bit1", 27),
        chk("cPCOM", "GroupBox1", "Vcom", "Reg#4AH, Bit0", 17),
        chk("cPHPC", "GroupBox1", "HPCOM/MONO(HPC)", "Reg#49H, Bit4", 13),
        chk("cPHPL", "GroupBox1", "HP/Line out L-ch (HPL)", "Reg#49H, Bit2", 11),
        chk("cPHPR", "GroupBox1", "HP/Line out R-ch (HPR)", "Reg#49H, Bit3", 12),
        chk("cPSPL", "GroupBox1", "Speaker out L-ch (SPL)", "Reg#49H, Bit0", 9),
        chk("cPSPR", "GroupBox1", "Speaker out R-ch (SPR)", "Reg#49H, Bit1", 10),
        chk("cPADS", "GroupBox1", "Diff amp (D2S)", "Reg#52H, Bit3", 29),
        chk("cPMCB", "GroupBox1", "Mic Bias (MCB)", "Reg#52H, Bit2", 28),
        chk("cPAIL", "GroupBox1", "Gain AMP L-ch (PG1, PG5)", "Reg#52H, Bit4", 30),
        chk("cPAIR", "GroupBox1", "Gain AMP R-ch (PG2, PG6)", "Reg#52H, Bit5", 31),
        row("Label43", Kind::Label, "GroupBox1", "Vcom ramp up/down control", false),
        cmb("cbCMT", "GroupBox1", {"Normal", "Slow", "Fast", "Fstest"}, "Reg#5AH, Bit5-4", 29, 0, false),
        grp("GroupBox21", "GroupBox1", "Power UP/DOWN time (ms)"),
        cmb("cbVcomCap", "GroupBox21", {"1 uF", "2.2 uF", "4.7 uF", "10 uF"}, "", 0, 2),
        rad("rbPOW0", "100/300", 0, false, false),
        rad("rbPOW1", "250/400", 1, false, true),
        rad("rbPOW2", "450/750", 2, true, true),
        rad("rbPOW3", "900/1500", 3, false, true),
        grp("GroupBox27", "TabSheet1", "Power on/off sequence"),
        img("imgPON", "GroupBox27", 0),
        img("imgPOFF", "GroupBox27", 1),

        // Record
        grp("GroupBox2", "TabSheet2", "Gain control for ADC input"),
        trk("PG3TrackBar", "GroupBox2", "Reg#4FH, Bit5-0", 6),
        edt("PG3Edit", "GroupBox2", "0", "Reg#4FH, Bit5-0", 6),
        trk("PG4TrackBar", "GroupBox2", "Reg#50H, Bit5-0", 7),
        edt("PG4Edit", "GroupBox2", "0", "Reg#50H, Bit5-0", 7),
        grp("GroupBox24", "TabSheet2", "Digital mute (ATR)"),
        chk("cRMUL", "GroupBox24", "L-ch", "Reg#51H, Bit5", 25),
        chk("cRMUR", "GroupBox24", "R-ch", "Reg#51H, Bit4", 24),
        cmb("cbDSMC", "TabSheet2", {"Wait (10 ms at 48 kHz)", "No wait"}, "Reg#51H, Bit2", 15),

        // Playback
        grp("GroupBox3", "TabSheet3", "Headphone gain control"),
        trk("HPLTrack", "GroupBox3", "Reg#40H, Bit5-0", 0),
        edt("HPLEdit", "GroupBox3", "-70", "Reg#40H, Bit5-0", 0),
        chk("cHMUL", "GroupBox3", "Mute", "Reg#40H, Bit6", 0),
        trk("HPRTrack", "GroupBox3", "Reg#41H, Bit5-0", 1),
        edt("HPREdit", "GroupBox3", "-70", "Reg#41H, Bit5-0", 1),
        chk("cHMUR", "GroupBox3", "Mute", "Reg#41H, Bit6", 1),
        cmb("cbHPS", "GroupBox3", {"Stereo", "Mono (Single-ended out)", "Mono (Differential out)"}, "Reg#4AH, Bit3-2", 7),
        cmb("cbCMS", "GroupBox3", {"OFF", "Mono", "Inverted HPOL", "Inverted HPOR"}, "Reg#4AH, Bit6-4", 0),
        grp("GroupBox4", "TabSheet3", "Speaker gain control"),
        trk("SPLTrack", "GroupBox4", "Reg#42H, Bit5-0", 2),
        edt("SPLEdit", "GroupBox4", "0", "Reg#42H, Bit5-0", 2),
        chk("cSMUL", "GroupBox4", "Mute", "Reg#42H, Bit6", 2),
        trk("SPRTrack", "GroupBox4", "Reg#43H, Bit5-0", 3),
        edt("SPREdit", "GroupBox4", "0", "Reg#43H, Bit5-0", 3),
        chk("cSMUR", "GroupBox4", "Mute", "Reg#43H, Bit6", 3),
        cmb("cbSPKS", "GroupBox4", {"Stereo", "Mono"}, "Reg#4AH, Bit1", 6),
        grp("GroupBox5", "TabSheet3", "Digital attenuation (ATP)"),
        trk("ATPLTrack", "GroupBox5", "Reg#44H, Bit5-0", 4),
        edt("ATPLEdit", "GroupBox5", "0", "Reg#44H, Bit5-0", 4),
        chk("cPMUL", "GroupBox5", "Mute", "Reg#44H, Bit6", 4),
        trk("ATPRTrack", "GroupBox5", "Reg#45H, Bit5-0", 5),
        edt("ATPREdit", "GroupBox5", "0", "Reg#45H, Bit5-0", 5),
        chk("cPMUR", "GroupBox5", "Mute", "Reg#45H, Bit6", 5),
        cmb("cbSPX", "GroupBox5", {"0dB", "+6dB", "+12dB", "+18dB"}, "Reg#46H, Bit3-2", 1),
        chk("cHPCC", "TabSheet3", "Connect dummy DAC to HPC", "Reg#7DH, Bit7", 47, false, false),

        // ALC
        grp("ADC_ALC", "TabSheet9", ""),
        chk("cEnableALC", "ADC_ALC", "Auto Level Control (Record)", "Reg#53H, Bit7", 32),
        cmb("cbRecovery", "ADC_ALC", {"3.4 s", "13.6 s"}, "Reg#53H, Bit5", 19),
        cmb("cbAttack", "ADC_ALC", {"1 ms", "2 ms"}, "Reg#53H, Bit4", 18),
        cmb("cbCompression", "ADC_ALC", {"-2 dB", "-6dB", "-12 dB"}, "Reg#53H, Bit3-2", 17),
        cmb("cbGainLevel", "ADC_ALC", {"0 dB", "+6dB", "+14 dB", "+24 dB"}, "Reg#53H, Bit1-0", 16),
        grp("DAC_ALC", "TabSheet9", "", false),
        chk("cEnableALC_DAC", "DAC_ALC", "Auto Level Control (Playback)", "Reg#4EH, Bit7", 46, false, false),
        cmb("cbRecoveryDAC", "DAC_ALC", {"3.4 s", "13.6 s"}, "Reg#4EH, Bit5", 36, 0, false),
        cmb("cbAttackDAC", "DAC_ALC", {"1 ms", "2 ms"}, "Reg#4EH, Bit4", 35, 0, false),
        cmb("cbCompressionDAC", "DAC_ALC", {"-2 dB", "-6dB", "-12 dB"}, "Reg#4EH, Bit3-2", 34, 0, false),
        cmb("cbGainLevelDAC", "DAC_ALC", {"0 dB", "+6dB", "+14 dB", "+24 dB"}, "Reg#4EH, Bit1-0", 33, 0, false),

        // Signal Processing 1
        {"rgSDAS", Kind::RadioGroup, "TabSheet4", "Source", {"Digital input (DAC)", "Digital output (ADC)"},
         "Reg#5FH, Bit7", 1, true, true, 0},
        grp("GroupBox29", "TabSheet4", "Output"),
        cmb("cbMXEN", "GroupBox29", {"Stereo", "Mono"}, "Reg#60H, Bit0", 32),
        grp("GroupBox20", "TabSheet4", ""),
        chk("cToneControl", "GroupBox20", "Tone control", "No register", 0, true),
        edt("BassEdit", "GroupBox20", "0", "Reg#5CH, Bit4-0", 8),
        trk("BassTrack", "GroupBox20", "Reg#5CH, Bit4-0", 8),
        edt("MidEdit", "GroupBox20", "0", "Reg#5DH, Bit4-0", 9),
        trk("MidTrack", "GroupBox20", "Reg#5DH, Bit4-0", 9),
        edt("TrebleEdit", "GroupBox20", "0", "Reg#5EH, Bit4-0", 10),
        trk("TrebleTrack", "GroupBox20", "Reg#5EH, Bit4-0", 10),
        chk("cLPAE", "GroupBox20", "Pre-gain adjustment for bass boost", "Reg#5CH, Bit7", 42),
        grp("GroupBox7", "TabSheet4", ""),
        chk("c3DEN", "GroupBox7", "3&D effect", "Reg#5FH, Bit6", 43),
        cmb("cb3FL0", "GroupBox7", {"Narrow", "Wide"}, "Reg#5FH, Bit4", 31),
        cmb("cb3DP", "GroupBox7", {"0%", "10%", "20%", "30%", "40%", "50%", "60%", "70%", "80%", "90%", "100%"},
            "Reg#5FH, Bit3-0", 30),
        grp("GroupBox8", "TabSheet4", ""),
        chk("cNEN1", "GroupBox8", "Notch Filter &1 coefficient", "Reg#60H, Bit6", 44),
        edt("NF1A1", "GroupBox8", "0x0000", "Reg#61H-62H", 0),
        edt("NF1A2", "GroupBox8", "0x0000", "Reg#63H-64H", 0),
        btn("bNFilter1", "GroupBox8", "Update", "Reg#60H, Bit4"),
        grp("GroupBox9", "TabSheet4", ""),
        chk("cNEN2", "GroupBox9", "Notch Filter &2 coefficient", "Reg#60H, Bit7", 45),
        edt("NF2A1", "GroupBox9", "0x0000", "Reg#65H-66H", 0),
        edt("NF2A2", "GroupBox9", "0x0000", "Reg#67H-68H", 0),
        btn("bNFilter2", "GroupBox9", "Update", "Reg#60H, Bit5"),
        grp("GroupBox28", "TabSheet4", "Filter calculator"),
        edt("edF0", "GroupBox28", "0.4", "Center frequency", 0),
        edt("edFb", "GroupBox28", "0.1", "Band width", 0),
        edt("edFs", "GroupBox28", "44.1", "Sampling frequency", 0),
        btn("btnCalc1", "GroupBox28", "Apply to filter 1",
            "Press here to copy the result into the Notch filter 1 parameter edit box"),
        btn("btnCalc2", "GroupBox28", "Apply to filter 2",
            "Press here to copy the result into the Notch filter 2 parameter edit box"),

        // Signal Processing 2
        cmb("cbOVER", "TabSheet10", {"128fs", "192fs, 256fs, 384fs"}, "Reg#46H, Bit0", 0),
        cmb("cbZeroX", "TabSheet10", {"Disable", "Enable"}, "Reg#56H, Bit0", 22),
        cmb("cbDEM", "TabSheet10", {"OFF", "32kHz", "44.1kHz", "48kHz"}, "Reg#46H, Bit7-6", 3),
        cmb("cbHPF", "TabSheet10", {"fc = 4Hz @48kHz", "fc = 240Hz @48kHz", "Disable"}, "Reg#51H, Bit7-6", 0),

        // Analog Path
        grp("GroupBox10", "TabSheet5", "Analog input"),
        cmb("cbMUX1", "GroupBox10", {"Disconnected", "AIN1L", "AIN2L", "AIN3L"}, "Reg#57H, Bit1-0", 25),
        cmb("cbMUX2", "GroupBox10", {"Disconnected", "AIN1R", "AIN2R", "AIN3R"}, "Reg#57H, Bit5-4", 26),
        {"rgD2S", Kind::RadioGroup, "TabSheet5", "D2S select -> AIN1 type select (MUX3, MUX4)",
         {"Single-ended", "Differential"}, "Reg#57H, Bit7", 0, true, true, 0},
        grp("GroupBox11", "TabSheet5", "Analog Mixer"),
        grp("GroupBox12", "GroupBox11", "L-ch (MXL)"),
        chk("cMXL1", "GroupBox12", "Analog in L-ch (SW1)", "Reg#58H, Bit1", 35),
        chk("cMXL0", "GroupBox12", "DAC L-ch (SW2)", "Reg#58H, Bit0", 34),
        chk("cMXL2", "GroupBox12", "Analog in R-ch (SW3)", "Reg#58H, Bit2", 36),
        grp("GroupBox13", "GroupBox11", "R-ch (MXR)"),
        chk("cMXR1", "GroupBox13", "Analog in R-ch (SW4)", "Reg#58H, Bit5", 38),
        chk("cMXR0", "GroupBox13", "DAC R-ch (SW5)", "Reg#58H, Bit4", 37),
        chk("cMXR2", "GroupBox13", "Analog in L-ch (SW6)", "Reg#58H, Bit6", 39),
        chk("cGR20L", "TabSheet5", "+20dB for analog in (PG1)", "Reg#5AH, Bit0", 40),
        chk("cGR20R", "TabSheet5", "+20dB for analog in (PG2)", "Reg#5AH, Bit1", 41),
        cmb("cbGML", "TabSheet5", gains, "Reg#59H, Bit2-0", 27),
        cmb("cbGMR", "TabSheet5", gains, "Reg#59H, Bit6-4", 28),

        // Audio Interface
        grp("GroupBox6", "TabSheet6", "Audio interface setting 1"),
        cmb("cbPFM", "GroupBox6", formats, "Reg#46H, Bit5-4", 2, 2),
        cmb("cbRFM", "GroupBox6", formats, "Reg#51H, Bit1-0", 14, 2),
        cmb("cbMasterSlave", "GroupBox6", {"Slave", "Master"}, "Reg#54H, Bit2", 20),
        cmb("cbBitLen", "GroupBox6", {"20 bit", "16 bit", "24 bit"}, "Reg#54H, Bit1-0", 37, 1, true, false),
        grp("GroupBox26", "TabSheet6", "Audio interface setting 2"),
        cmb("cbMSR", "GroupBox26", {"000", "001", "010", "011", "100", "101", "110", "111"}, "Reg#56H, Bit6-4", 23),
        cmb("cbMBST", "GroupBox26", {"Normal", "Burst"}, "Reg#56H, Bit7", 24),
        cmb("cbNPR", "GroupBox26", sixBinaryDigits(), "Reg#55H, Bit5-0", 21),
        chk("cLoopBack", "TabSheet6", "Digital loop back (ADC to DAC)", "Reg#56H, Bit3", 33),

        // Status detect (the six groups have no name)
        chk("cHPDE", "TabSheet7", "HP insertion detection", "Reg#4BH, Bit6", 23),
        cmb("cbHPDP", "TabSheet7", {"Non invert", "Invert"}, "Reg#4BH, Bit7", 8),
        chk("rbHPDP", "TabSheet7", "Status", "Reg#4DH, Bit7", 128),
        chk("cSDHC", "TabSheet7", "HP COM short detection", "Reg#4BH, Bit4", 22),
        cmb("cbRLHC", "TabSheet7", holdRelease, "Reg#4CH, Bit4", 13, 0, false),
        chk("rdSTHC", "TabSheet7", "Status", "Reg#4DH, Bit4", 16),
        chk("cSDHL", "TabSheet7", "HP short detection (L-ch)", "Reg#4BH, Bit2", 20),
        cmb("cbRLHL", "TabSheet7", holdRelease, "Reg#4CH, Bit2", 11, 0, false),
        chk("rdSTHL", "TabSheet7", "Status", "Reg#4DH, Bit2", 4),
        chk("cSDHR", "TabSheet7", "HP short detection (R-ch)", "Reg#4BH, Bit3", 21),
        cmb("cbRLHR", "TabSheet7", holdRelease, "Reg#4CH, Bit3", 12, 0, false),
        chk("rdSTHR", "TabSheet7", "Status", "Reg#4DH, Bit3", 8),
        chk("cSDSL", "TabSheet7", "Speaker thermal protection (L-ch)", "Reg#4BH, Bit0", 18),
        cmb("cbRLSL", "TabSheet7", holdRelease, "Reg#4CH, Bit0", 9),
        chk("rdSTSL", "TabSheet7", "Status", "Reg#4DH, Bit0", 1),
        chk("cSDSR", "TabSheet7", "Speaker thermal protection (R-ch)", "Reg#4BH, Bit1", 19),
        cmb("cbRLSR", "TabSheet7", holdRelease, "Reg#4CH, Bit1", 10),
        chk("rdSTSR", "TabSheet7", "Status", "Reg#4DH, Bit1", 2),
        btn("btnStatusRead", "TabSheet7", "Status read", "Reg#4DH"),

        // Digital Amp
        chk("cSPSE", "TabSheet8", "Use Spectrum Spreading", "Reg#47H, Bit4", 6),
        cmb("cbSPS", "TabSheet8", {"Low", "Mid", "High"}, "Reg#47H, Bit3-2", 5),
        cmb("cbDFQ", "TabSheet8", {"1.5MHz", "2.25MHz", "2.65MHz", "3.00MHz"}, "Reg#47H, Bit1-0", 4),

        // History and direct access
        grp("GroupBox23", "Form1", "Register setting history"),
        row("Memo1", Kind::Memo, "GroupBox23"),
        img("imgSave", "GroupBox23", 2),
        img("imgClear", "GroupBox23", 3),
        grp("GroupBox25", "Form1", "Register direct access"),
        edt("RDA_reg", "GroupBox25", "0x40", "", 0),
        edt("RDA_data", "GroupBox25", "0x00", "", 0),
        img("imgRead", "GroupBox25", 4),
        img("imgWrite", "GroupBox25", 5),
    };
    // Returns a reference to the function-local static, which stays valid until the program exits.
    return rows;
}

// Reduces each control to one comparable number: the checked state as 0 or 1 for any
// QAbstractButton (check boxes, radios and plain buttons), the item index for combos and radio
// groups, and the position for track bars. Anything else yields 0, which matches rows that never
// set a value. The first matching cast wins.
int valueOf(const QWidget& w)
{
    if (auto* c = qobject_cast<const QAbstractButton*>(&w))
        return c->isChecked();
    if (auto* c = qobject_cast<const ComboBox*>(&w))
        return c->itemIndex();
    if (auto* c = qobject_cast<const TrackBar*>(&w))
        return c->position();
    if (auto* c = qobject_cast<const RadioGroup*>(&w))
        return c->itemIndex();
    return 0;
}

// One qobject_cast per kind, so a widget of a subclass still counts as its base kind. The Group
// case accepts three classes because PageControl1 and StatusBar1 are listed as groups in the
// table.
bool isKind(const QWidget& w, Kind kind)
{
    switch (kind) {
    case Kind::Check: return qobject_cast<const CheckBox*>(&w);
    case Kind::Combo: return qobject_cast<const ComboBox*>(&w);
    case Kind::Track: return qobject_cast<const TrackBar*>(&w);
    case Kind::Edit: return qobject_cast<const Edit*>(&w);
    case Kind::RadioGroup: return qobject_cast<const RadioGroup*>(&w);
    case Kind::Radio: return qobject_cast<const RadioButton*>(&w);
    case Kind::Button: return qobject_cast<const Button*>(&w);
    case Kind::Image: return qobject_cast<const Image*>(&w);
    case Kind::Group: return qobject_cast<const GroupBox*>(&w) || qobject_cast<const PageControl*>(&w) ||
                             qobject_cast<const StatusBar*>(&w);
    case Kind::Page: return qobject_cast<const TabSheet*>(&w);
    case Kind::Memo: return qobject_cast<const QPlainTextEdit*>(&w);
    case Kind::Label: return qobject_cast<const Label*>(&w);
    }
    // Reached only for an enumerator value the switch does not name; it also gives the function a
    // return path after the switch.
    return false;
}

// Picks the visible caption or contents by class: button text, line-edit text, group title, tab
// sheet caption, label text or memo text. Classes with no text, such as track bars and images,
// give an empty string, which matches rows with no text. The order matters where a widget could
// match more than one cast, because the first match wins.
QString textOf(const QWidget& w)
{
    if (auto* c = qobject_cast<const QAbstractButton*>(&w))
        return c->text();
    if (auto* c = qobject_cast<const QLineEdit*>(&w))
        return c->text();
    if (auto* c = qobject_cast<const QGroupBox*>(&w))
        return c->title();
    if (auto* c = qobject_cast<const TabSheet*>(&w))
        return c->caption();
    if (auto* c = qobject_cast<const QLabel*>(&w))
        return c->text();
    if (auto* c = qobject_cast<const QPlainTextEdit*>(&w))
        return c->toPlainText();
    return QString();
}

// Combos are read item by item through itemText and radio groups through items(); every other
// widget gives an empty list, matching rows whose items are {}.
QStringList itemsOf(const QWidget& w)
{
    QStringList items;
    if (auto* c = qobject_cast<const ComboBox*>(&w)) {
        for (int i = 0; i < c->count(); ++i)
            items << c->itemText(i);
    }
    if (auto* c = qobject_cast<const RadioGroup*>(&w))
        items = c->items();
    return items;
}

// The tab rows read from the pages outward, each row's tabs left to right.
std::vector<std::vector<int>> rowsFromThePages(const PageControl& pages)
{
    // Groups the tab indices by the top edge of their tab rectangles, largest top first. Tabs sit
    // above the pages, so the largest top is the row touching the pages. For example, tops of 20
    // and 0 give the row at 20 first. Only tabs with exactly equal tops share a row.
    std::map<int, std::vector<int>, std::greater<>> byTop;
    for (int i = 0; i < pages.pageCount(); ++i)
        byTop[pages.tabRect(i).top()].push_back(i);
    std::vector<std::vector<int>> rows;
    for (auto& [top, row] : byTop) {
        // Orders each row by left edge, so the result lists tabs as they appear on screen rather
        // than in page order.
        std::sort(row.begin(), row.end(), [&](int a, int b) { return pages.tabRect(a).x() < pages.tabRect(b).x(); });
        rows.push_back(row);
    }
    return rows;
}

} // namespace

// The form is not shown in this test, so visibility is judged through shownByDesign rather than
// isVisible, which stays false until the window is shown.
TEST_F(MainWindow, EveryControlAsTheFormLaysItOut)
{
    for (const Row& row : layoutRows()) {
        // Adds the row's name to every failure message reported inside this loop iteration.
        SCOPED_TRACE(row.name.toStdString());
        QWidget* w = find(row.name);
        // find has already reported a missing or duplicated name, so the remaining checks are
        // skipped rather than dereferencing null.
        if (!w)
            continue;
        // Prints the actual class name when the kind does not match.
        EXPECT_TRUE(isKind(*w, row.kind)) << w->metaObject()->className();
        EXPECT_EQ(holderOf(*w), row.holder);
        EXPECT_EQ(textOf(*w), row.text);
        EXPECT_EQ(itemsOf(*w), row.items);
        // A bound control takes its hint and Tag from its binding row, so the
        // literal ones here check each row's register, bits and place.
        EXPECT_EQ(w->toolTip(), row.hint);
        EXPECT_EQ(tagOf(w), row.tag);
        EXPECT_EQ(shownByDesign(*w), row.shown);
        EXPECT_EQ(w->isEnabled(), row.enabled);
        // Compares the checked state, item index or position with the row's value, using the same
        // reduction for every kind of control.
        EXPECT_EQ(valueOf(*w), row.value);
    }
}

// The reverse of the table test: every named widget in the form must have a row, so adding a
// control without listing it fails here.
TEST_F(MainWindow, NoNamedControlOutsideTheTable)
{
    std::set<QString> listed;
    for (const Row& row : layoutRows())
        listed.insert(row.name);
    for (QWidget* w : form.findChildren<QWidget*>()) {
        const QString name = w->objectName();
        // Skips unnamed widgets, Qt's internal helper widgets whose names begin with "qt_", and
        // menus, whose structure is checked by MenuTree instead.
        if (name.isEmpty() || name.startsWith(QLatin1String("qt_")) || qobject_cast<QMenu*>(w) ||
            qobject_cast<QMenuBar*>(w))
            continue;
        // std::set::count is 0 or 1, so it works as a membership test.
        EXPECT_TRUE(listed.count(name)) << "unlisted control " << name.toStdString();
    }
}

// Checks range, tick spacing and orientation for every track bar. The level and attenuation bars
// run horizontally; the three tone bars run vertically.
TEST_F(MainWindow, TrackBarRanges)
{
    const struct {
        const char* name;
        int min;
        int max;
        int tick;
        Qt::Orientation orientation;
    } cases[] = {
        {"HPLTrack", 0, 63, 4, Qt::Horizontal},     {"HPRTrack", 0, 63, 4, Qt::Horizontal},
        {"SPLTrack", 0, 63, 4, Qt::Horizontal},     {"SPRTrack", 0, 63, 4, Qt::Horizontal},
        {"ATPLTrack", -62, 0, 2, Qt::Horizontal},   {"ATPRTrack", -62, 0, 2, Qt::Horizontal},
        {"PG3TrackBar", -12, 30, 3, Qt::Horizontal}, {"PG4TrackBar", -12, 30, 3, Qt::Horizontal},
        {"BassTrack", -12, 12, 3, Qt::Vertical},    {"MidTrack", -12, 12, 3, Qt::Vertical},
        {"TrebleTrack", -12, 12, 3, Qt::Vertical},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto* track = find<TrackBar>(c.name);
        ASSERT_TRUE(track);
        EXPECT_EQ(track->minimum(), c.min);
        EXPECT_EQ(track->maximum(), c.max);
        EXPECT_EQ(track->tickInterval(), c.tick);
        EXPECT_EQ(track->orientation(), c.orientation);
        // Vertical bars are expected to show ticks on both sides, horizontal ones only below.
        EXPECT_EQ(track->tickPosition(),
                  c.orientation == Qt::Vertical ? QSlider::TicksBothSides : QSlider::TicksBelow);
    }
}

// Asks the style where it would draw the bass bar's handle at each end of the range, using the
// same option fields a slider fills in for itself, and requires the minimum to appear above the
// maximum.
TEST_F(MainWindow, ToneBarsHaveTheirMinimumAtTheTop)
{
    // Activates the bass bar's page and shows the window first, so the bar has real geometry for
    // the style to lay out against.
    form.PageControl1->setActivePage(form.TabSheet4);
    form.show();
    TrackBar* bass = form.BassTrack;
    auto handleTop = [&](int position) {
        bass->setPosition(position);
        QStyleOptionSlider option;
        option.initFrom(bass);
        option.orientation = bass->orientation();
        option.minimum = bass->minimum();
        option.maximum = bass->maximum();
        option.sliderPosition = bass->position();
        option.sliderValue = bass->position();
        // For a vertical slider upsideDown is the inverse of invertedAppearance; getting this
        // wrong would flip the measured handle positions.
        option.upsideDown = !bass->invertedAppearance();
        option.subControls = QStyle::SC_SliderHandle;
        return bass->style()->subControlRect(QStyle::CC_Slider, &option, QStyle::SC_SliderHandle, bass).top();
    };
    // A smaller top edge is higher on screen, so -12 must be drawn above +12.
    EXPECT_LT(handleTop(-12), handleTop(12));
    bass->setPosition(0);
    // From 0, one Up keypress must move toward the top end, which is the minimum, giving -1.
    userKey(*bass, Qt::Key_Up);
    EXPECT_EQ(bass->position(), -1) << "Up moves toward the top end";
}

// Each case starts the bar at 0 and sends one arrow key. Right and Down go to +1; Left and Up go
// to -1. The bass edit shows the negated position and the PG3 edit shows the position as it is, so
// the same key gives opposite texts.
TEST_F(MainWindow, ArrowKeysMoveTheBarsAsTheClassLibrarysDo)
{
    form.show();
    // Right and Down go toward the maximum: the bottom end of a tone bar,
    // whose edit shows the negated position.
    const struct {
        TabSheet* page;
        TrackBar* track;
        Edit* edit;
        int key;
        int position;
        const char* text;
    } cases[] = {
        {form.TabSheet4, form.BassTrack, form.BassEdit, Qt::Key_Right, 1, "-1"},
        {form.TabSheet4, form.BassTrack, form.BassEdit, Qt::Key_Down, 1, "-1"},
        {form.TabSheet4, form.BassTrack, form.BassEdit, Qt::Key_Left, -1, "1"},
        {form.TabSheet4, form.BassTrack, form.BassEdit, Qt::Key_Up, -1, "1"},
        {form.TabSheet2, form.PG3TrackBar, form.PG3Edit, Qt::Key_Right, 1, "1"},
        {form.TabSheet2, form.PG3TrackBar, form.PG3Edit, Qt::Key_Down, 1, "1"},
        {form.TabSheet2, form.PG3TrackBar, form.PG3Edit, Qt::Key_Left, -1, "-1"},
        {form.TabSheet2, form.PG3TrackBar, form.PG3Edit, Qt::Key_Up, -1, "-1"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.track->objectName().toStdString() << ", key "
                                        << QKeySequence(c.key).toString().toStdString());
        // The bar's page is made active first, so the bar is on the page being shown when the key
        // arrives.
        form.PageControl1->setActivePage(c.page);
        c.track->setPosition(0);
        userKey(*c.track, c.key);
        EXPECT_EQ(c.track->position(), c.position);
        // Checks that the paired edit followed the bar, which shows that the change was passed on
        // to the edit and not only applied to the bar.
        EXPECT_EQ(c.edit->text(), QString::fromLatin1(c.text));
    }
}

// Each rectangle is the widget's geometry in its parent's coordinates, given as x, y, width and
// height.
TEST_F(MainWindow, GivenRectangles)
{
    const struct {
        const char* name;
        QRect rect;
    } cases[] = {
        {"Image1", {24, 8, 349, 19}},          {"PageControl1", {24, 36, 458, 453}},
        {"GroupBox23", {496, 32, 217, 337}},   {"GroupBox25", {496, 376, 217, 65}},
        {"imgExit", {600, 460, 111, 24}},      {"GroupBox1", {24, 5, 401, 300}},
        {"GroupBox21", {16, 216, 337, 73}},    {"GroupBox27", {24, 312, 297, 65}},
        {"imgPON", {27, 25, 111, 24}},         {"imgPOFF", {163, 25, 111, 24}},
        {"GroupBox2", {24, 16, 273, 105}},     {"GroupBox24", {312, 16, 113, 105}},
        {"GroupBox3", {24, 8, 401, 145}},      {"GroupBox4", {24, 160, 401, 105}},
        {"GroupBox5", {24, 272, 401, 105}},    {"ADC_ALC", {24, 16, 401, 105}},
        {"DAC_ALC", {24, 144, 401, 105}},      {"rgSDAS", {16, 8, 273, 52}},
        {"GroupBox29", {296, 8, 129, 52}},     {"GroupBox20", {16, 64, 409, 121}},
        {"GroupBox7", {16, 192, 409, 57}},     {"GroupBox8", {16, 256, 209, 57}},
        {"GroupBox9", {16, 320, 209, 57}},     {"GroupBox28", {232, 256, 193, 121}},
        {"GroupBox10", {24, 16, 401, 73}},     {"rgD2S", {24, 104, 401, 49}},
        {"GroupBox11", {24, 168, 401, 121}},   {"GroupBox12", {16, 16, 177, 89}},
        {"GroupBox13", {208, 16, 177, 89}},    {"GroupBox6", {24, 16, 401, 113}},
        {"GroupBox26", {24, 152, 401, 105}},   {"btnStatusRead", {312, 352, 75, 25}},
        {"Memo1", {24, 24, 169, 265}},         {"imgSave", {28, 298, 79, 24}},
        {"imgClear", {116, 298, 79, 24}},      {"RDA_reg", {16, 32, 33, 23}},
        {"RDA_data", {56, 32, 33, 23}},        {"imgRead", {96, 32, 53, 24}},
        {"imgWrite", {152, 32, 53, 24}},
    };
    for (const auto& c : cases) {
        QWidget* w = find(c.name);
        ASSERT_TRUE(w) << c.name;
        EXPECT_EQ(w->geometry(), c.rect) << c.name;
    }
    // The six status-detector groups have no names, so each is reached through the parent of its
    // enable check box. They stand 56 pixels apart: 8, 64 and so on up to 288.
    const int tops[] = {8, 64, 120, 176, 232, 288};
    const char* detectors[] = {"cHPDE", "cSDHC", "cSDHL", "cSDHR", "cSDSL", "cSDSR"};
    for (int k = 0; k < 6; ++k) {
        QWidget* w = find(detectors[k]);
        ASSERT_TRUE(w);
        EXPECT_EQ(w->parentWidget()->geometry(), QRect(40, tops[k], 353, 49)) << detectors[k];
    }
}

// For each column, every control must share the left edge of the one listed before it and start
// strictly below that one's bottom edge. QRect::bottom is top + height - 1, so touching rectangles
// still pass.
TEST_F(MainWindow, ControlsStandInTheirColumnsAndRows)
{
    // Each list: top to bottom in one column.
    const std::vector<std::vector<const char*>> columns = {
        {"cPBIS", "cPDAL", "cPDAR", "cPMXL", "cPMXR", "cPADL", "cPADR", "cPCOM"},
        {"cPHPC", "cPHPL", "cPHPR", "cPSPL", "cPSPR", "cPADS", "cPMCB", "cPAIL", "cPAIR"},
        {"rbPOW0", "rbPOW1"},
        {"rbPOW2", "rbPOW3"},
        {"cRMUL", "cRMUR"},
        {"cMXL1", "cMXL0", "cMXL2"},
        {"cMXR1", "cMXR0", "cMXR2"},
        {"cbOVER", "cbZeroX", "cbDEM", "cbHPF"},
    };
    for (const auto& column : columns) {
        for (size_t i = 1; i < column.size(); ++i) {
            const QRect above = find(column[i - 1])->geometry();
            const QRect below = find(column[i])->geometry();
            EXPECT_EQ(below.left(), above.left()) << column[i];
            // Overlapping controls, or controls listed in the wrong order, fail here.
            EXPECT_GT(below.top(), above.bottom()) << column[i];
        }
    }
    // Checks how the columns are arranged side by side: the power check boxes in two columns, the
    // power-time radio buttons in two columns, and the capacitor combo to the left of the radio
    // buttons.
    EXPECT_LT(find("cPBIS")->x(), find("cPHPC")->x());
    EXPECT_LT(find("rbPOW0")->x(), find("rbPOW2")->x());
    EXPECT_LT(find("cbVcomCap")->x(), find("rbPOW0")->x());
}

// Only widgets that sit directly on a page or group are checked, each against its own holder's
// rectangle, so nesting is handled one level at a time. Windows and controls hidden by design are
// left out.
TEST_F(MainWindow, EveryShownControlFitsInsideItsHolder)
{
    for (QWidget* w : form.findChildren<QWidget*>()) {
        QWidget* holder = w->parentWidget();
        const bool onPageOrGroup = qobject_cast<TabSheet*>(holder) || qobject_cast<GroupBox*>(holder);
        if (!onPageOrGroup || w->isWindow() || !shownByDesign(*w))
            continue;
        // holder->rect() is in the holder's own coordinates and geometry() is in the same frame,
        // so this checks that the control fits inside the holder with no part cut off.
        EXPECT_TRUE(holder->rect().contains(w->geometry()))
            << (w->objectName().isEmpty() ? textOf(*w).toStdString() : w->objectName().toStdString()) << " in "
            << holder->objectName().toStdString();
    }
}

TEST_F(MainWindow, LabelsOfEachPage)
{
    const struct {
        const char* holder;
        // Labels are compared as a sorted list because their order of creation is not part of the
        // layout.
        QStringList labels; // "(hidden) " before those never shown
    } cases[] = {
        {"TabSheet1", {"(hidden) Vcom ramp up/down control", "Vcom capacitor:"}},
        {"TabSheet2", {"(PG3)", "(PG4)", "Digital out mute control", "L-ch", "R-ch", "dB", "dB"}},
        {"TabSheet3", {"Digital boost", "HP COM/MONO source select", "L-ch", "L-ch (HPL)", "L-ch (SPL)",
                       "Output configuration", "Output configuration", "R-ch", "R-ch (HPR)", "R-ch (SPR)", "dB", "dB",
                       "dB", "dB", "dB", "dB"}},
        {"TabSheet9", {"(hidden) Attack time", "(hidden) Compression", "(hidden) Expansion", "(hidden) Recovery time",
                       "Attack time", "Compression", "Expansion", "Recovery time"}},
        {"TabSheet4", {"Bass", "Effect type", "Efficiency", "Fs =", "Mid", "Treble", "Unit : kHz", "a1", "a1", "a2",
                       "a2", "dB", "dB", "dB", "fb =", "fc ="}},
        {"TabSheet10", {"DAC over sampling control", "De-emphasis filter", "High Pass Filter", "Zero cross control"}},
        {"TabSheet5", {"MUX1", "MUX2", "PG5 Gain", "PG6 Gain"}},
        {"TabSheet6", {"ADC", "BCK", "Bit length", "DAC", "MSR", "Master/Slave", "NPR"}},
        {"TabSheet7", {"(hidden) Short detection recovery", "(hidden) Short detection recovery",
                       "(hidden) Short detection recovery", "Headphone detection", "Thermal protection recovery",
                       "Thermal protection recovery"}},
        {"TabSheet8", {"Spectrum Spreading control", "Switching frequency"}},
        {"GroupBox25", {"Address", "Data"}},
    };
    for (const auto& c : cases) {
        QStringList labels;
        // findChildren is recursive, so the list includes labels inside nested groups; for
        // example, the TabSheet3 list holds every label in its three groups.
        for (Label* l : find(c.holder)->findChildren<Label*>())
            labels << (shownByDesign(*l) ? QString() : QStringLiteral("(hidden) ")) + l->caption();
        // The default sort is case-sensitive by code point, so "(hidden) ..." entries come before
        // capitalised captions, and those come before lower-case ones such as "a1" and "dB".
        labels.sort();
        EXPECT_EQ(labels, c.labels) << c.holder;
    }
}

TEST_F(MainWindow, MenuTree)
{
    QStringList tree;
    // Held in a std::function rather than declared auto, because the lambda calls itself for
    // submenus and an auto variable cannot be named inside its own initializer.
    std::function<void(const QList<QAction*>&, const QString&)> walk = [&](const QList<QAction*>& actions,
                                                                           const QString& indent) {
        for (QAction* action : actions) {
            QString line = indent + action->objectName();
            // A separator is written as its object name followed by " -" and must carry no text,
            // since any text would be drawn on the separator line.
            if (action->isSeparator()) {
                EXPECT_TRUE(action->text().isEmpty()) << "a text shows on the line";
                tree << line + QStringLiteral(" -");
                continue;
            }
            line += QStringLiteral(" \"%1\"").arg(action->text());
            // Only radio items get a group index and tag; for example, "N12288MHz1 ... radio 2 tag
            // 1 checked" is the default in group 2.
            if (auto* item = qobject_cast<MenuItem*>(action); item && item->radioItem())
                line += QStringLiteral(" radio %1 tag %2").arg(item->groupIndex()).arg(item->tag);
            if (action->isChecked())
                line += QStringLiteral(" checked");
            tree << line;
            if (action->menu())
                walk(action->menu()->actions(), indent + QStringLiteral("  "));
        }
    };
    // Starts from the menu bar's top-level actions, the three menus File, Setting and Help.
    walk(form.MainMenu1->actions(), QString());
    const QStringList expected = {
        R"(File1 "&File")",
        R"(  Open1 "&Open script")",
        R"(  SaveRegisterDump "&Save register snapshot")",
        R"(  N1 -)",
        R"(  Exit1 "Exit")",
        R"(Settings1 "&Setting")",
        R"(  Interface1 "&Interface")",
        R"(    IIC1 "II&C" radio 1 tag 0 checked)",
        R"(    SPI1 "&SPI" radio 1 tag 0)",
        R"(  CCB1 "RX&7310T")",
        R"(    PLLSCK1 "PLL SCK")",
        R"(      N256fs1 "256fs" radio 1 tag 0 checked)",
        R"(      N384fs1 "384fs" radio 1 tag 1)",
        R"(      N512fs1 "512fs" radio 1 tag 2)",
        R"(      N512fs2 "512fs/2" radio 1 tag 3)",
        R"(    XIN1 "XIN SCK")",
        R"(      N112896MHz1 "11.2896MHz" radio 2 tag 0)",
        R"(      N12288MHz1 "12.288MHz" radio 2 tag 1 checked)",
        R"(      N169344MHz1 "16.9344MHz" radio 2 tag 2)",
        R"(      N225792MHz1 "22.5792MHz" radio 2 tag 1)",
        R"(      N24576MHz1 "24.576MHz" radio 2 tag 2)",
        R"(      N338688MHz1 "33.8688MHz" radio 2 tag 2)",
        R"(      NoXtal "No X'tal" radio 2 tag 8)",
        R"(    CKOUTDiv1 "CK OUT Div.")",
        R"(      N111 "1/1" radio 3 tag 0 checked)",
        R"(      N121 "1/2" radio 3 tag 1)",
        R"(    N2 -)",
        R"(    Format1 "Format")",
        R"(      LeftJustified1 "Left-Justified" radio 4 tag 0 checked)",
        R"(      IIS1 "IIS" radio 4 tag 1)",
        R"(      RightJustified1 "Right-Justified" radio 4 tag 4)",
        R"(About1 "&Help")",
        R"(  About2 "&About")",
    };
    EXPECT_EQ(tree, expected);
}

// Showing the window first lets the menu bar take its real height, which the expected sizes build
// on.
TEST_F(MainWindow, TheWindowItself)
{
    form.show();
    EXPECT_EQ(form.windowTitle(), QStringLiteral("Vexo Controller"));
    EXPECT_EQ(form.pos(), QPoint(195, 123));
    // Client area: everything below the menu bar, status bar included.
    EXPECT_EQ(form.centralWidget()->size(), QSize(739, 543 - 19));
    EXPECT_EQ(form.StatusBar1->geometry(), QRect(0, form.menuBar()->height() + 524, 739, 19));
    EXPECT_EQ(form.size(), QSize(739, form.menuBar()->height() + 543));
    // Equal minimum and maximum sizes leave the window with one fixed size.
    EXPECT_EQ(form.minimumSize(), form.maximumSize()) << "the user cannot resize it";
    EXPECT_EQ(form.palette().color(QPalette::Window), QColor(0xC0, 0xC0, 0xC0));
    // Pages use the application's palette rather than the window's silver background.
    EXPECT_EQ(form.TabSheet1->palette().color(QPalette::Window), QApplication::palette().color(QPalette::Window));
    EXPECT_EQ(form.StatusBar1->simpleText(), QString());
    EXPECT_EQ(form.PageControl1->activePage(), form.TabSheet1);
    // Ten captions across a 458-pixel-wide page control need more than one tab row.
    EXPECT_GE(form.PageControl1->tabRowCount(), 2) << "the tabs do not fit in one row";
}

TEST_F(MainWindow, TheTenTabsTakeTwoRowsInTabOrder)
{
    PageControl& pages = *form.PageControl1;
    using Rows = std::vector<std::vector<int>>;
    // Tabs 0 to 4 form one row and tabs 5 to 9 the other. Whichever row holds the active tab is
    // listed first, because it sits next to the pages.
    const Rows firstRowActive = {{0, 1, 2, 3, 4}, {5, 6, 7, 8, 9}};
    const Rows secondRowActive = {{5, 6, 7, 8, 9}, {0, 1, 2, 3, 4}};
    EXPECT_EQ(pages.tabRowCount(), 2) << "compact tabs need no third row";
    EXPECT_EQ(rowsFromThePages(pages), firstRowActive);
    // Activating a tab in the 5 to 9 row moves that row next to the pages; activating one in the 0
    // to 4 row moves it back.
    pages.setActivePage(form.TabSheet5); // "Analog Path"
    EXPECT_EQ(rowsFromThePages(pages), secondRowActive);
    pages.setActivePage(form.TabSheet8); // "Digital Amp"
    EXPECT_EQ(rowsFromThePages(pages), secondRowActive);
    pages.setActivePage(form.TabSheet9); // "ALC"
    EXPECT_EQ(rowsFromThePages(pages), firstRowActive);
    for (int i = 0; i < pages.pageCount(); ++i) {
        const QString caption = pages.page(i)->caption();
        // Each tab must be at least 12 pixels wider than the advance of its caption in the page
        // control's font, so no caption is cut off.
        EXPECT_GE(pages.tabRect(i).width(), QFontMetrics(pages.font()).horizontalAdvance(caption) + 12)
            << caption.toStdString();
    }
}

TEST_F(MainWindow, Fonts)
{
    const struct {
        const char* name;
        int pixelSize;
        bool italic;
    } cases[] = {
        {"Form1", 12, true},       {"PageControl1", 12, false}, {"cPBIS", 12, false},   {"GroupBox23", 12, false},
        {"GroupBox25", 12, false}, {"RDA_reg", 12, false},      {"btnCalc1", 11, false}, {"btnCalc2", 11, false},
    };
    for (const auto& c : cases) {
        // The form is not one of its own children, so find cannot return it; it is used directly
        // instead.
        QWidget* w = c.name == std::string("Form1") ? &form : find(c.name);
        ASSERT_TRUE(w);
        EXPECT_EQ(w->font().pixelSize(), c.pixelSize) << c.name;
        EXPECT_EQ(w->font().italic(), c.italic) << c.name;
        // QFontInfo reports the family that was actually matched, not the one that was requested,
        // so this checks the font the text is really drawn in.
        EXPECT_EQ(QFontInfo(w->font()).family(), QStringLiteral("Liberation Sans")) << c.name << ": Arial's stand-in";
    }
    // The two labels in the direct-access group use a smaller size than the rest of the window.
    for (Label* l : form.GroupBox25->findChildren<Label*>())
        EXPECT_EQ(l->font().pixelSize(), 11) << l->caption().toStdString();
}

// These widgets must not inherit the window's italic font or silver background. They must take the
// application's font and palette for their own widget class.
TEST_F(MainWindow, MenuBarAndStatusBarUseTheSystemsFontAndColours)
{
    form.show();
    const QColor silver(0xC0, 0xC0, 0xC0);
    // The status bar's text is shown by a child label, which is checked as well as the bar itself.
    QLabel* panel = form.StatusBar1->findChild<QLabel*>();
    ASSERT_TRUE(panel);
    for (QWidget* w : std::initializer_list<QWidget*>{form.MainMenu1, form.StatusBar1, panel, form.File1}) {
        SCOPED_TRACE(std::string(w->metaObject()->className()));
        // QApplication::font(w) gives the default font for w's class, which may differ from the
        // general application font.
        const QFont system = QApplication::font(w);
        EXPECT_FALSE(w->font().italic());
        EXPECT_EQ(w->font().family(), system.family());
        EXPECT_EQ(QFontInfo(w->font()).pixelSize(), QFontInfo(system).pixelSize());
        // The resolved family must differ from the window's own, which shows the window's font did
        // not reach these widgets.
        EXPECT_NE(QFontInfo(w->font()).family(), QFontInfo(form.font()).family()) << "not the window's Arial";
        for (auto role : {QPalette::Window, QPalette::WindowText, QPalette::Button, QPalette::ButtonText})
            EXPECT_EQ(w->palette().color(role), QApplication::palette(w).color(role)) << role;
        EXPECT_NE(w->palette().color(QPalette::Window), silver);
    }
}

TEST_F(MainWindow, Pictures)
{
    // Samples the pixel in the middle column, three rows from the top. isGrey accepts a colour
    // whose red, green and blue values are each within 8 of the next, so the power-on picture must
    // be clearly reddish and the power-off one clearly bluish.
    auto colourAt = [](const QPixmap& p) { return p.toImage().pixelColor(p.width() / 2, 3); };
    auto isGrey = [](QColor c) { return std::abs(c.red() - c.green()) < 8 && std::abs(c.green() - c.blue()) < 8; };

    // The image list must hold exactly four pictures, all of the list's 111 by 24 size, because
    // the picture checks below index up to 3.
    ASSERT_EQ(form.ImageList1->count(), 4);
    EXPECT_EQ(form.ImageList1->width(), 111);
    EXPECT_EQ(form.ImageList1->height(), 24);
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(form.ImageList1->picture(i).size(), QSize(111, 24)) << i;
    const QColor red = colourAt(form.ImageList1->picture(0));
    const QColor blue = colourAt(form.ImageList1->picture(1));
    EXPECT_GT(red.red(), 2 * red.blue());
    EXPECT_GT(blue.blue(), 2 * blue.red());
    EXPECT_TRUE(isGrey(colourAt(form.ImageList1->picture(2))));
    EXPECT_TRUE(isGrey(colourAt(form.ImageList1->picture(3))));
    // Compared as QImage so that the pixels themselves are compared; the two sequence buttons must
    // show the first two list pictures.
    EXPECT_EQ(form.imgPON->picture().toImage(), form.ImageList1->picture(0).toImage());
    EXPECT_EQ(form.imgPOFF->picture().toImage(), form.ImageList1->picture(1).toImage());

    // Every other image button must have a picture the same size as the button, grey at the top
    // and with at least one near-white pixel in row 12.
    for (Image* image : {form.imgSave, form.imgClear, form.imgRead, form.imgWrite, form.imgExit}) {
        SCOPED_TRACE(image->objectName().toStdString());
        EXPECT_EQ(image->picture().size(), image->size());
        EXPECT_TRUE(isGrey(colourAt(image->picture())));
        // White lettering somewhere in the middle row.
        const QImage picture = image->picture().toImage();
        bool white = false;
        for (int x = 0; x < picture.width(); ++x)
            white |= picture.pixelColor(x, 12).lightness() > 240;
        EXPECT_TRUE(white);
    }

    const QImage banner = form.Image1->picture().toImage();
    EXPECT_EQ(banner.size(), QSize(349, 19));
    // Pixel (348, 0) is the banner's top-right corner, since the banner is 349 wide, and must
    // match the window's silver.
    EXPECT_EQ(banner.pixelColor(348, 0), QColor(0xC0, 0xC0, 0xC0));
    bool green = false;
    for (int x = 0; x < banner.width(); ++x) {
        const QColor c = banner.pixelColor(x, 10);
        // A pixel counts as green only when its green value is more than 40 above both its red and
        // its blue.
        green |= c.green() > c.red() + 40 && c.green() > c.blue() + 40;
    }
    EXPECT_TRUE(green);
}

// Both dialogs default to the csv extension and list a CSV filter first; the two filter lists
// differ only in the capitalisation of "All Files".
TEST_F(MainWindow, FileDialogs)
{
    using Filters = QVector<FileDialog::Filter>;
    EXPECT_EQ(form.OpenDialog1->kind(), FileDialog::Kind::Open);
    EXPECT_EQ(form.OpenDialog1->filters(), (Filters{{"CSV", "*.csv"}, {"All Files", "*.*"}}));
    EXPECT_EQ(form.OpenDialog1->defaultExt(), QStringLiteral("csv"));
    EXPECT_EQ(form.SaveDialog1->kind(), FileDialog::Kind::Save);
    EXPECT_EQ(form.SaveDialog1->filters(), (Filters{{"CSV", "*.csv"}, {"All files", "*.*"}}));
    EXPECT_EQ(form.SaveDialog1->defaultExt(), QStringLiteral("csv"));
    // No file name is preset before the user picks one.
    EXPECT_TRUE(form.OpenDialog1->fileName.isEmpty());
}

// The combo is disabled, so a user pick of index 2 leaves it on its initial index 1. It also has
// no change handler attached.
TEST_F(MainWindow, BitLengthCannotBeChangedByTheUser)
{
    userPick(*form.cbBitLen, 2);
    EXPECT_EQ(form.cbBitLen->itemIndex(), 1);
    EXPECT_FALSE(form.cbBitLen->onChange);
}

// Showing the window and visiting every page makes sure no hidden control appears on any page.
TEST_F(MainWindow, HiddenControlsNeverAppearButCodeChangesStillRunTheirHandlers)
{
    form.show();
    std::vector<QWidget*> hidden = {form.Label43, form.cbCMT,   form.cHPCC,  form.DAC_ALC, form.cEnableALC_DAC,
                                    form.cbRLHC,  form.cbRLHL,  form.cbRLHR};
    for (int i = 0; i < form.PageControl1->pageCount(); ++i) {
        form.PageControl1->setActivePageIndex(i);
        for (QWidget* w : hidden)
            EXPECT_FALSE(w->isVisible()) << w->objectName().toStdString();
    }
    int runs = 0;
    // The handler is attached before the user click, so the click would count if it reached the
    // box. Only the later setChecked(true) from code counts, giving one run per box and two in
    // all.
    for (CheckBox* box : {form.cHPCC, form.cEnableALC_DAC}) {
        box->onClick = [&](CheckBox&) { ++runs; };
        userClick(*box);
        EXPECT_FALSE(box->isChecked()) << "out of the user's reach";
        box->setChecked(true);
    }
    EXPECT_EQ(runs, 2);
}

// All four buttons count their clicks. rbPOW2 starts checked, so clicking rbPOW3 must move the
// check to it. rbPOW0 is disabled, so clicking it changes nothing and adds no count, leaving
// exactly one.
TEST_F(MainWindow, PowerTimeButtonsExcludeEachOtherOnly)
{
    int clicks = 0;
    for (RadioButton* b : {form.rbPOW0, form.rbPOW1, form.rbPOW2, form.rbPOW3})
        b->onClick = [&](RadioButton&) { ++clicks; };
    form.show();
    userClick(*form.rbPOW3);
    EXPECT_TRUE(form.rbPOW3->isChecked());
    EXPECT_FALSE(form.rbPOW2->isChecked());
    userClick(*form.rbPOW0);
    EXPECT_TRUE(form.rbPOW3->isChecked()) << "rbPOW0 is disabled";
    EXPECT_EQ(clicks, 1);
}

TEST_F(MainWindow, TextTypedIntoTheHistoryStays)
{
    form.show();
    EXPECT_FALSE(form.Memo1->isReadOnly());
    EXPECT_EQ(form.Memo1->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);
    // Every event carries the key code N but the text of its own character; the memo inserts the
    // event text, so the four presses type "note".
    for (const QChar c : QStringLiteral("note")) {
        QKeyEvent key(QEvent::KeyPress, Qt::Key_N, Qt::NoModifier, QString(c));
        QApplication::sendEvent(form.Memo1, &key);
    }
    EXPECT_EQ(form.Memo1->toPlainText(), QStringLiteral("note"));
}

// Image buttons never take keyboard focus, while the page control must accept Tab focus so its
// tabs can be reached from the keyboard.
TEST_F(MainWindow, ImageButtonsTakeNoFocusAndPagesDo)
{
    for (Image* image : form.findChildren<Image*>())
        EXPECT_EQ(image->focusPolicy(), Qt::NoFocus) << image->objectName().toStdString();
    EXPECT_NE(form.PageControl1->focusPolicy() & Qt::TabFocus, 0);
}

// A standalone page control 300 pixels wide with eight long captions, so its tabs need at least
// two rows.
TEST(PageControlTabs, RowsWrapAndTheActiveRowSitsNextToThePages)
{
    QWidget window;
    PageControl pages(&window, QStringLiteral("p"));
    pages.setGeometry(0, 0, 300, 200);
    for (int i = 0; i < 8; ++i)
        pages.addPage(QStringLiteral("s%1").arg(i), QStringLiteral("Page number %1").arg(i));
    ASSERT_GE(pages.tabRowCount(), 2);
    // Before any page is made active, the first tab's row has the largest top, which makes it the
    // row touching the pages.
    const int bottomRowTop = pages.tabRect(0).top();
    for (int i = 1; i < pages.pageCount(); ++i)
        EXPECT_LE(pages.tabRect(i).top(), bottomRowTop) << "the first tab's row is the one next to the pages";
    pages.setActivePageIndex(pages.pageCount() - 1);
    const QRect active = pages.tabRect(pages.pageCount() - 1);
    for (int i = 0; i < pages.pageCount(); ++i)
        EXPECT_LE(pages.tabRect(i).top(), active.top());
    // The active tab's bottom edge lies 4 pixels above the top of the page area.
    EXPECT_EQ(active.bottom() + 1, pages.pageRect().top() - 4);
    for (int i = 0; i < pages.pageCount(); ++i) {
        // isHidden reads the explicit hidden flag, so it works before the window is shown: only
        // the active page is not hidden.
        EXPECT_EQ(pages.page(i)->isHidden(), i != pages.activePageIndex());
        EXPECT_EQ(pages.page(i)->geometry(), pages.pageRect());
        EXPECT_LE(pages.tabRect(i).right(), pages.width());
    }

    // The window is shown before the mouse and key events are sent.
    window.show();
    QMouseEvent press(QEvent::MouseButtonPress, QPointF(pages.tabRect(2).center()),
                      pages.mapToGlobal(QPointF(pages.tabRect(2).center())), Qt::LeftButton, Qt::LeftButton,
                      Qt::NoModifier);
    // A press at the centre of tab 2 selects that page, and Ctrl+Tab then moves to the next page,
    // 3.
    QApplication::sendEvent(&pages, &press);
    EXPECT_EQ(pages.activePageIndex(), 2);
    QKeyEvent next(QEvent::KeyPress, Qt::Key_Tab, Qt::ControlModifier);
    QApplication::sendEvent(&pages, &next);
    EXPECT_EQ(pages.activePageIndex(), 3);
}

// Ten equal tabs: in a very wide control they fit in one row, and once the width is narrowed they
// wrap into rows of 3, 3, 3 and 1.
TEST(PageControlTabs, RowsKeepTheirCyclicOrderGoingAwayFromThePages)
{
    QWidget window;
    window.resize(2100, 400);
    PageControl pages(&window, QStringLiteral("p"));
    for (int i = 0; i < 10; ++i)
        pages.addPage(QStringLiteral("s%1").arg(i), QStringLiteral("Page"));
    window.show();
    // Room for exactly three of the equal tabs in a row.
    pages.setGeometry(0, 0, 2000, 300);
    ASSERT_EQ(pages.tabRowCount(), 1);
    // Uses the width of the first tab as measured in the single-row layout.
    pages.setGeometry(0, 0, 3 * pages.tabRect(0).width() + 4, 300);
    ASSERT_EQ(pages.tabRowCount(), 4);

    using Rows = std::vector<std::vector<int>>;
    const struct {
        int active;
        Rows rows; // from the pages outward
    } cases[] = {
        {0, {{0, 1, 2}, {3, 4, 5}, {6, 7, 8}, {9}}},
        {2, {{0, 1, 2}, {3, 4, 5}, {6, 7, 8}, {9}}},
        {4, {{3, 4, 5}, {6, 7, 8}, {9}, {0, 1, 2}}},
        {7, {{6, 7, 8}, {9}, {0, 1, 2}, {3, 4, 5}}},
        {9, {{9}, {0, 1, 2}, {3, 4, 5}, {6, 7, 8}}},
        {1, {{0, 1, 2}, {3, 4, 5}, {6, 7, 8}, {9}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.active);
        pages.setActivePageIndex(c.active);
        EXPECT_EQ(rowsFromThePages(pages), c.rows);
        // Whichever row is active, the active tab's bottom edge stays 4 pixels above the pages.
        EXPECT_EQ(pages.tabRect(c.active).bottom() + 1, pages.pageRect().top() - 4) << "next to the pages";
    }
}
