// The main window's controls as the form lays them out: names, captions,
// items, design-time states, tags, hints, places and fonts.

#include "main.h"

#include "core/hint.h"
#include "forms.h"
#include "pictures.h"

#include <QApplication>
#include <QLayout>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>

namespace {

// The window background colour, which the banner picture is also given.
const QColor silver(0xC0, 0xC0, 0xC0);

// Tooltip text naming a register and a bit range, high bit first; for example hint(0x51, 7, 6)
// covers bits 7 to 6 of register 0x51.
QString hint(int reg, int highBit, int lowBit)
{
    return QString::fromStdString(fieldHint(reg, highBit, lowBit));
}

// A one-bit field is the range whose high and low bits are the same bit.
QString hint(int reg, int bit)
{
    return hint(reg, bit, bit);
}

// Tag and hint of a bound control. Its Tag is its row and its hint names the
// row's register and bits, so both come from the binding tables, which state
// each field once; the control is found there by its name.
struct Marks {
    // The control's row index in its binding table. The generic handlers in the bindings code use
    // it as an index, so it must not be changed by hand.
    int tag;
    // Tooltip text built by bindingHint from the same row.
    QString hint;
};

// Searches the table linearly for the first row whose control-name member, chosen by the member
// pointer, compares equal in content to `name`. It returns that row's index as the tag. A name
// with no row aborts, so every control built through a bound helper must have a row.
template <typename Row, std::size_t N>
Marks boundMarks(const std::array<Row, N>& rows, std::string_view Row::*control, const char* name)
{
    for (std::size_t i = 0; i < N; ++i) {
        if (rows[i].*control == name)
            return {static_cast<int>(i), QString::fromStdString(vexo::bindingHint(rows[i]))};
    }
    // qFatal does not return, so the function never falls off its end.
    qFatal("No binding row names %s", name);
}

// Lists every value of the given number of bits as zero-padded binary text, so an item's index
// equals its value. For example, digits 3 gives "000" up to "111", eight items, and digits 6 gives
// 64.
QStringList binaryItems(int digits)
{
    QStringList items;
    for (int k = 0; k < (1 << digits); ++k)
        items << QString::number(k, 2).rightJustified(digits, QLatin1Char('0'));
    return items;
}

// Eleven items, "0%" to "100%" in steps of ten, so index k stands for 10k percent.
QStringList percentItems()
{
    QStringList items;
    for (int k = 0; k <= 10; ++k)
        items << QStringLiteral("%1%").arg(10 * k);
    return items;
}

// A check box with no binding row. Its tag and tooltip are whatever the caller passes, so the
// generic check handler cannot rely on its tag.
CheckBox* check(QWidget* parent, const char* name, const QString& caption, QRect rect, int tag,
                const QString& toolTip)
{
    auto* box = new CheckBox(caption, parent, QLatin1String(name));
    box->setGeometry(rect);
    box->tag = tag;
    box->setToolTip(toolTip);
    return box;
}

CheckBox* boundCheck(QWidget* parent, const char* name, const QString& caption, QRect rect)
{
    const Marks m = boundMarks(vexo::checkBindings, &vexo::CheckBinding::checkBox, name);
    return check(parent, name, caption, rect, m.tag, m.hint);
}

// A check box standing on the top frame line of its group box.
CheckBox* frameCheck(QWidget* group, const char* name, const QString& caption, int tag, const QString& toolTip)
{
    // It is first made with an empty rectangle, then resized from its own size hint. The width is
    // the hint plus 2 and the height 17, at x 8 and y 0, so it sits on the group's top frame line
    // in place of a caption.
    auto* box = check(group, name, caption, QRect(), tag, toolTip);
    // It paints its own background, so the frame line under the caption text does not show
    // through.
    box->setAutoFillBackground(true);
    box->setGeometry(8, 0, box->sizeHint().width() + 2, 17);
    return box;
}

CheckBox* boundFrameCheck(QWidget* group, const char* name, const QString& caption)
{
    const Marks m = boundMarks(vexo::checkBindings, &vexo::CheckBinding::checkBox, name);
    return frameCheck(group, name, caption, m.tag, m.hint);
}

// itemIndex picks the item shown at start; by default it is the first.
ComboBox* combo(QWidget* parent, const char* name, const QStringList& items, QRect rect, int tag,
                const QString& toolTip, int itemIndex = 0)
{
    auto* box = new ComboBox(items, itemIndex, parent, QLatin1String(name));
    box->setGeometry(rect);
    box->tag = tag;
    box->setToolTip(toolTip);
    return box;
}

// The system's font and colours for the widget's class, kept whatever the
// window sets: every property counts as set on the widget itself, so none
// is taken over from the window.
void useSystemLook(QWidget& widget)
{
    QFont font = QApplication::font(&widget);
    font.setResolveMask(QFont::AllPropertiesResolved);
    widget.setFont(font);
    QPalette palette = QApplication::palette(&widget);
    // Setting every brush to the value it already has marks every colour role as set on the widget
    // itself. Because of that, none is taken from the window's silver palette.
    for (int group = 0; group < QPalette::NColorGroups; ++group) {
        for (int role = 0; role < QPalette::NColorRoles; ++role) {
            const auto g = static_cast<QPalette::ColorGroup>(group);
            const auto r = static_cast<QPalette::ColorRole>(role);
            // NoRole is skipped, as it names no colour.
            if (r != QPalette::NoRole)
                palette.setBrush(g, r, palette.brush(g, r));
        }
    }
    widget.setPalette(palette);
}

ComboBox* boundCombo(QWidget* parent, const char* name, const QStringList& items, QRect rect, int itemIndex = 0)
{
    const Marks m = boundMarks(vexo::comboBindings, &vexo::ComboBinding::comboBox, name);
    return combo(parent, name, items, rect, m.tag, m.hint, itemIndex);
}

// Every track bar is bound.
TrackBar* track(QWidget* parent, const char* name, Qt::Orientation orientation, int min, int max, int frequency,
                QRect rect)
{
    // The row is looked up before the bar exists, so an unknown name aborts without leaving a
    // half-made control.
    const Marks m = boundMarks(vexo::trackBindings, &vexo::TrackBinding::trackBar, name);
    auto* bar = new TrackBar(orientation, parent, QLatin1String(name));
    // For example, PG3 runs from -12 to 30 with a tick every 3 positions, and ATP from -62 to 0
    // with a tick every 2.
    bar->setRange(min, max);
    // Every bar starts at 0. For the 0 to 63 gain bars that is the minimum, and for the -62 to 0
    // attenuation bars the maximum.
    bar->setValue(0);
    bar->setTickInterval(frequency);
    if (orientation == Qt::Horizontal) {
        bar->setTickPosition(QSlider::TicksBelow);
    } else {
        // The bar keeps its minimum at the top; the wheel turned up moves
        // the thumb up.
        bar->setTickPosition(QSlider::TicksBothSides);
        bar->setInvertedControls(true);
    }
    bar->setGeometry(rect);
    bar->tag = m.tag;
    bar->setToolTip(m.hint);
    return bar;
}

Edit* edit(QWidget* parent, const char* name, const QString& text, QRect rect, int tag, const QString& toolTip)
{
    auto* box = new Edit(text, parent, QLatin1String(name));
    box->setGeometry(rect);
    box->tag = tag;
    box->setToolTip(toolTip);
    return box;
}

// The edit of a track bar, which carries the track bar's row.
Edit* boundEdit(QWidget* parent, const char* name, const QString& text, QRect rect)
{
    // The edit is found through the row's edit-name member, so it gets the same tag as its track
    // bar. TrackEditKeyUp uses that tag to reach the row that holds both.
    const Marks m = boundMarks(vexo::trackBindings, &vexo::TrackBinding::edit, name);
    return edit(parent, name, text, rect, m.tag, m.hint);
}

// A radio group is built in place; its Tag and hint come from its row too.
void markBound(RadioGroup& group)
{
    // The name is held in a local byte array, so constData() stays valid for the whole search.
    const QByteArray name = group.objectName().toLatin1();
    // The group's object name, given when it was constructed, must match a radio row, or the
    // search aborts.
    const Marks m = boundMarks(vexo::radioBindings, &vexo::RadioBinding::radioGroup, name.constData());
    group.tag = m.tag;
    group.setToolTip(m.hint);
}

// Labels made without a name get an empty object name; only their position is set here.
Label* label(QWidget* parent, const QString& caption, QPoint at, const char* name = "")
{
    auto* l = new Label(caption, parent, QLatin1String(name));
    l->move(at);
    return l;
}

Button* button(QWidget* parent, const char* name, const QString& caption, QRect rect, const QString& toolTip)
{
    auto* b = new Button(caption, parent, QLatin1String(name));
    b->setGeometry(rect);
    b->setToolTip(toolTip);
    return b;
}

// The tag indexes the image buttons' rest places in the direct-access code. In placeImageButtons
// and imgMouseDown, index i has to be the same button: imgPON 0, imgPOFF 1, imgSave 2, imgClear 3,
// imgRead 4, imgWrite 5, imgExit 6. Each rectangle given here also matches that button's rest
// place.
Image* imageButton(QWidget* parent, const char* name, QRect rect, int tag, const QPixmap& picture)
{
    auto* image = new Image(parent, QLatin1String(name));
    image->setGeometry(rect);
    image->tag = tag;
    image->setPicture(picture);
    return image;
}

GroupBox* group(QWidget* parent, const char* name, const QString& caption, QRect rect)
{
    auto* box = new GroupBox(caption, parent, QLatin1String(name));
    box->setGeometry(rect);
    return box;
}

// One row of a gain group: label, track bar, edit, "dB" and, where given, "Mute".
struct GainRow {
    // Every gain row binds a track bar and an edit.
    TrackBar* track;
    Edit* edit;
    // Null when the row is made without a mute name.
    CheckBox* mute;
};

// All parts are placed from one `top` value. With top 18, the label is at y 26, the bar at 18 and
// 30 high, the edit at 22, "dB" at 26 and Mute at 24.
GainRow gainRow(QWidget* holder, int top, const QString& caption, const char* trackName, const char* editName,
                const char* muteName, int min, int max, int frequency, const QString& editText)
{
    label(holder, caption, QPoint(8, top + 8));
    // Zero-initialised, so mute stays null when muteName is null.
    GainRow row{};
    row.track = track(holder, trackName, Qt::Horizontal, min, max, frequency, QRect(72, top, 193, 30));
    row.edit = boundEdit(holder, editName, editText, QRect(272, top + 4, 41, 21));
    label(holder, QStringLiteral("dB"), QPoint(317, top + 8));
    if (muteName)
        row.mute = boundCheck(holder, muteName, QStringLiteral("Mute"), QRect(340, top + 6, 53, 17));
    return row;
}

} // namespace

// The order matters. The central widget must be set before buildRightColumn reads centralWidget().
// buildComponents must run before buildPowerPage, which takes its button pictures from ImageList1.
void TForm1::buildLayout()
{
    setObjectName(QStringLiteral("Form1"));
    setWindowTitle(QStringLiteral("Vexo Controller"));
    QPalette windowColour = palette();
    windowColour.setColor(QPalette::Window, silver);
    // Only the Window role is changed; children that take the window's palette show silver.
    setPalette(windowColour);
    // The window font, which children without a font of their own take over.
    setFont(arialFont(12, true));

    buildMenu();

    auto* client = new QWidget(this);
    // The client is 739 by 524, which is 543 less the 19 pixels of the status bar fixed just
    // below.
    client->setFixedSize(739, 543 - 19);
    setCentralWidget(client);

    StatusBar1 = new StatusBar(this, QStringLiteral("StatusBar1"));
    StatusBar1->setFixedHeight(19);
    // As the menu bar: the system's font and colours, not the window's.
    useSystemLook(*StatusBar1);
    setStatusBar(StatusBar1);

    Image1 = new Image(client, QStringLiteral("Image1"));
    Image1->setGeometry(24, 8, 349, 19);
    Image1->setPicture(bannerPicture(silver));

    PageControl1 = new PageControl(client, QStringLiteral("PageControl1"));
    // The page control and its pages get their own Arial font in place of the window's.
    PageControl1->setFont(arialFont(12));
    PageControl1->setGeometry(24, 36, 458, 453);
    // Pages are added in display order, while their names keep their own numbers. TabSheet9 (ALC)
    // therefore comes fourth and TabSheet10 sixth.
    TabSheet1 = PageControl1->addPage(QStringLiteral("TabSheet1"), QStringLiteral("Power Up/Down"));
    TabSheet2 = PageControl1->addPage(QStringLiteral("TabSheet2"), QStringLiteral("Record"));
    TabSheet3 = PageControl1->addPage(QStringLiteral("TabSheet3"), QStringLiteral("Playback"));
    TabSheet9 = PageControl1->addPage(QStringLiteral("TabSheet9"), QStringLiteral("ALC"));
    TabSheet4 = PageControl1->addPage(QStringLiteral("TabSheet4"), QStringLiteral("Signal Processing 1"));
    TabSheet10 = PageControl1->addPage(QStringLiteral("TabSheet10"), QStringLiteral("Signal Processing 2"));
    TabSheet5 = PageControl1->addPage(QStringLiteral("TabSheet5"), QStringLiteral("Analog Path"));
    TabSheet6 = PageControl1->addPage(QStringLiteral("TabSheet6"), QStringLiteral("Audio Interface"));
    TabSheet7 = PageControl1->addPage(QStringLiteral("TabSheet7"), QStringLiteral("Status detect"));
    TabSheet8 = PageControl1->addPage(QStringLiteral("TabSheet8"), QStringLiteral("Digital Amp"));
    // The power page is shown first.
    PageControl1->setActivePage(TabSheet1);

    buildComponents();
    buildPowerPage();
    buildRecordPage();
    buildPlaybackPage();
    buildAlcPage();
    buildSignalProcessing1Page();
    buildSignalProcessing2Page();
    buildAnalogPathPage();
    buildAudioInterfacePage();
    buildStatusDetectPage();
    buildDigitalAmpPage();
    buildRightColumn();

    // Built last, over the client area, at its rest place (600, 460) and with tag 6, the last
    // index of the rest places.
    imgExit = imageButton(client, "imgExit", QRect(600, 460, 111, 24), 6,
                          buttonPicture(QStringLiteral("EXIT"), 111, ButtonColour::Grey));

    // The client area is fixed; the frame follows it.
    layout()->setSizeConstraint(QLayout::SetFixedSize);
    // The window starts at a fixed place on the screen.
    move(195, 123);
}

void TForm1::buildMenu()
{
    MainMenu1 = new QMenuBar(this);
    MainMenu1->setObjectName(QStringLiteral("MainMenu1"));
    // Menus use the system's font and colours, not the window's.
    useSystemLook(*MainMenu1);
    setMenuBar(MainMenu1);

    // Both the menu and the action that opens it carry the name, so a lookup by name finds either.
    auto submenu = [](QMenu* menu, const char* name) {
        menu->setObjectName(QLatin1String(name));
        menu->menuAction()->setObjectName(QLatin1String(name));
        return menu;
    };
    // Makes a radio item; groupIndex is passed to setRadioItem and tag is stored on the item.
    auto radio = [](QMenu* menu, const char* name, const QString& caption, int groupIndex, int tag) {
        auto* item = new MenuItem(menu, QLatin1String(name), caption);
        item->setRadioItem(groupIndex);
        item->tag = tag;
        return item;
    };

    File1 = submenu(MainMenu1->addMenu(QStringLiteral("&File")), "File1");
    Open1 = new MenuItem(File1, QStringLiteral("Open1"), QStringLiteral("&Open script"));
    SaveRegisterDump = new MenuItem(File1, QStringLiteral("SaveRegisterDump"), QStringLiteral("&Save register snapshot"));
    N1 = new MenuItem(File1, QStringLiteral("N1"), QStringLiteral("-"));
    Exit1 = new MenuItem(File1, QStringLiteral("Exit1"), QStringLiteral("Exit"));

    Settings1 = submenu(MainMenu1->addMenu(QStringLiteral("&Setting")), "Settings1");
    Interface1 = submenu(Settings1->addMenu(QStringLiteral("&Interface")), "Interface1");
    IIC1 = radio(Interface1, "IIC1", QStringLiteral("II&C"), 1, 0);
    SPI1 = radio(Interface1, "SPI1", QStringLiteral("&SPI"), 1, 0);
    // IIC1 starts checked. The register snapshot refuses to run while SPI1 is checked, and Enter
    // in the address edit only reads while IIC1 is checked.
    IIC1->setChecked(true);

    CCB1 = submenu(Settings1->addMenu(QStringLiteral("RX&7310T")), "CCB1");
    PLLSCK1 = submenu(CCB1->addMenu(QStringLiteral("PLL SCK")), "PLLSCK1");
    N256fs1 = radio(PLLSCK1, "N256fs1", QStringLiteral("256fs"), 1, 0);
    N384fs1 = radio(PLLSCK1, "N384fs1", QStringLiteral("384fs"), 1, 1);
    N512fs1 = radio(PLLSCK1, "N512fs1", QStringLiteral("512fs"), 1, 2);
    N512fs2 = radio(PLLSCK1, "N512fs2", QStringLiteral("512fs/2"), 1, 3);
    // Each submenu's first-listed default is set checked here; XIN instead starts at 12.288MHz.
    N256fs1->setChecked(true);

    XIN1 = submenu(CCB1->addMenu(QStringLiteral("XIN SCK")), "XIN1");
    N112896MHz1 = radio(XIN1, "N112896MHz1", QStringLiteral("11.2896MHz"), 2, 0);
    N12288MHz1 = radio(XIN1, "N12288MHz1", QStringLiteral("12.288MHz"), 2, 1);
    N169344MHz1 = radio(XIN1, "N169344MHz1", QStringLiteral("16.9344MHz"), 2, 2);
    N225792MHz1 = radio(XIN1, "N225792MHz1", QStringLiteral("22.5792MHz"), 2, 1);
    N24576MHz1 = radio(XIN1, "N24576MHz1", QStringLiteral("24.576MHz"), 2, 2);
    N338688MHz1 = radio(XIN1, "N338688MHz1", QStringLiteral("33.8688MHz"), 2, 2);
    NoXtal = radio(XIN1, "NoXtal", QStringLiteral("No X'tal"), 2, 8);
    N12288MHz1->setChecked(true);

    CKOUTDiv1 = submenu(CCB1->addMenu(QStringLiteral("CK OUT Div.")), "CKOUTDiv1");
    N111 = radio(CKOUTDiv1, "N111", QStringLiteral("1/1"), 3, 0);
    N121 = radio(CKOUTDiv1, "N121", QStringLiteral("1/2"), 3, 1);
    N111->setChecked(true);

    N2 = new MenuItem(CCB1, QStringLiteral("N2"), QStringLiteral("-"));

    Format1 = submenu(CCB1->addMenu(QStringLiteral("Format")), "Format1");
    LeftJustified1 = radio(Format1, "LeftJustified1", QStringLiteral("Left-Justified"), 4, 0);
    IIS1 = radio(Format1, "IIS1", QStringLiteral("IIS"), 4, 1);
    RightJustified1 = radio(Format1, "RightJustified1", QStringLiteral("Right-Justified"), 4, 4);
    LeftJustified1->setChecked(true);

    About1 = submenu(MainMenu1->addMenu(QStringLiteral("&Help")), "About1");
    About2 = new MenuItem(About1, QStringLiteral("About2"), QStringLiteral("&About"));
}

void TForm1::buildComponents()
{
    // All four pictures are 111 by 24. Index 0 is red "All Power ON", 1 is blue "All Power OFF",
    // and 2 and 3 are the same captions in grey. The power page uses 0 and 1 for the starting
    // pictures.
    ImageList1 = new ImageList(111, 24, this, QStringLiteral("ImageList1"));
    ImageList1->add(buttonPicture(QStringLiteral("All Power ON"), 111, ButtonColour::Red));
    ImageList1->add(buttonPicture(QStringLiteral("All Power OFF"), 111, ButtonColour::Blue));
    ImageList1->add(buttonPicture(QStringLiteral("All Power ON"), 111, ButtonColour::Grey));
    ImageList1->add(buttonPicture(QStringLiteral("All Power OFF"), 111, ButtonColour::Grey));

    // The open and save dialogs share the CSV filter and default extension. The save dialog is the
    // one the snapshot and history saves use.
    OpenDialog1 = new FileDialog(FileDialog::Kind::Open, QStringLiteral("OpenDialog1"),
                                 {{QStringLiteral("CSV"), QStringLiteral("*.csv")},
                                  {QStringLiteral("All Files"), QStringLiteral("*.*")}},
                                 QStringLiteral("csv"), this);
    SaveDialog1 = new FileDialog(FileDialog::Kind::Save, QStringLiteral("SaveDialog1"),
                                 {{QStringLiteral("CSV"), QStringLiteral("*.csv")},
                                  {QStringLiteral("All files"), QStringLiteral("*.*")}},
                                 QStringLiteral("csv"), this);
}

void TForm1::buildPowerPage()
{
    QWidget* page = TabSheet1;
    GroupBox1 = group(page, "GroupBox1", QStringLiteral("Power up/down for each module"), QRect(24, 5, 401, 300));
    QWidget* g = GroupBox1;

    // Left-column check boxes sit 21 pixels apart from y 20, so row 7 (Vcom) lands at y 167.
    auto left = [&](int row, const char* name, const char* caption) {
        return boundCheck(g, name, QLatin1String(caption), QRect(16, 20 + 21 * row, 177, 17));
    };
    cPBIS = left(0, "cPBIS", "Analog bias");
    cPDAL = left(1, "cPDAL", "DAC L-ch (DAL)");
    cPDAR = left(2, "cPDAR", "DAC R-ch (DAR)");
    cPMXL = left(3, "cPMXL", "Mixer L-ch (MXL)");
    cPMXR = left(4, "cPMXR", "Mixer R-ch (MXR)");
    cPADL = left(5, "cPADL", "ADC L-ch (ADL)");
    cPADR = left(6, "cPADR", "ADC R-ch (ADR)");
    cPCOM = left(7, "cPCOM", "Vcom");

    // The right column has nine rows, so its last one (row 8) lands at y 188.
    auto right = [&](int row, const char* name, const char* caption) {
        return boundCheck(g, name, QLatin1String(caption), QRect(200, 20 + 21 * row, 193, 17));
    };
    cPHPC = right(0, "cPHPC", "HPCOM/MONO(HPC)");
    cPHPL = right(1, "cPHPL", "HP/Line out L-ch (HPL)");
    cPHPR = right(2, "cPHPR", "HP/Line out R-ch (HPR)");
    cPSPL = right(3, "cPSPL", "Speaker out L-ch (SPL)");
    cPSPR = right(4, "cPSPR", "Speaker out R-ch (SPR)");
    cPADS = right(5, "cPADS", "Diff amp (D2S)");
    cPMCB = right(6, "cPMCB", "Mic Bias (MCB)");
    cPAIL = right(7, "cPAIL", "Gain AMP L-ch (PG1, PG5)");
    cPAIR = right(8, "cPAIR", "Gain AMP R-ch (PG2, PG6)");

    Label43 = label(g, QStringLiteral("Vcom ramp up/down control"), QPoint(16, 196), "Label43");
    Label43->hide();
    // The combo is still built through its binding row, so it gets a tag and hint and is hooked to
    // the generic handler, even though it is hidden.
    cbCMT = boundCombo(g, "cbCMT",
                       {QStringLiteral("Normal"), QStringLiteral("Slow"), QStringLiteral("Fast"),
                        QStringLiteral("Fstest")},
                       QRect(176, 192, 97, 21));
    cbCMT->hide();

    GroupBox21 = group(g, "GroupBox21", QStringLiteral("Power UP/DOWN time (ms)"), QRect(16, 216, 337, 73));
    QWidget* t = GroupBox21;
    label(t, QStringLiteral("Vcom capacitor:"), QPoint(16, 20));
    // Not a bound combo: its tag is 0, it has no hint, and it starts at index 2, "4.7 uF".
    cbVcomCap = combo(t, "cbVcomCap",
                      {QStringLiteral("1 uF"), QStringLiteral("2.2 uF"), QStringLiteral("4.7 uF"), QStringLiteral("10 uF")},
                      QRect(16, 38, 97, 21), 0, QString(), 2);
    // The four time choices all show the hint for bits 6 to 0 of register 0x7D. Each button's tag
    // is its choice number, 0 to 3.
    auto power = [&](const char* name, const char* caption, QPoint at, int tag) {
        auto* b = new RadioButton(QLatin1String(caption), t, QLatin1String(name));
        b->setGeometry(QRect(at, QSize(89, 17)));
        b->tag = tag;
        b->setToolTip(hint(0x7D, 6, 0));
        return b;
    };
    rbPOW0 = power("rbPOW0", "100/300", QPoint(136, 20), 0);
    rbPOW1 = power("rbPOW1", "250/400", QPoint(136, 44), 1);
    rbPOW2 = power("rbPOW2", "450/750", QPoint(232, 20), 2);
    rbPOW3 = power("rbPOW3", "900/1500", QPoint(232, 44), 3);
    // Starts at 450/750, with the 100/300 choice disabled.
    rbPOW2->setChecked(true);
    rbPOW0->setEnabled(false);

    GroupBox27 = group(page, "GroupBox27", QStringLiteral("Power on/off sequence"), QRect(24, 312, 297, 65));
    // The two power buttons use pictures 0 and 1 of ImageList1 at their rest places, with tags 0
    // and 1.
    imgPON = imageButton(GroupBox27, "imgPON", QRect(27, 25, 111, 24), 0, ImageList1->picture(0));
    imgPOFF = imageButton(GroupBox27, "imgPOFF", QRect(163, 25, 111, 24), 1, ImageList1->picture(1));
}

void TForm1::buildRecordPage()
{
    QWidget* page = TabSheet2;
    GroupBox2 = group(page, "GroupBox2", QStringLiteral("Gain control for ADC input"), QRect(24, 16, 273, 105));
    QWidget* g = GroupBox2;
    label(g, QStringLiteral("L-ch"), QPoint(12, 22));
    label(g, QStringLiteral("(PG3)"), QPoint(8, 36));
    // Both ADC input bars run from -12 to 30 with ticks every 3 positions, and their edits start
    // at "0".
    PG3TrackBar = track(g, "PG3TrackBar", Qt::Horizontal, -12, 30, 3, QRect(48, 20, 153, 30));
    PG3Edit = boundEdit(g, "PG3Edit", QStringLiteral("0"), QRect(204, 24, 41, 21));
    label(g, QStringLiteral("dB"), QPoint(249, 28));
    label(g, QStringLiteral("R-ch"), QPoint(12, 62));
    label(g, QStringLiteral("(PG4)"), QPoint(8, 76));
    PG4TrackBar = track(g, "PG4TrackBar", Qt::Horizontal, -12, 30, 3, QRect(48, 60, 153, 30));
    PG4Edit = boundEdit(g, "PG4Edit", QStringLiteral("0"), QRect(204, 64, 41, 21));
    label(g, QStringLiteral("dB"), QPoint(249, 68));

    GroupBox24 = group(page, "GroupBox24", QStringLiteral("Digital mute (ATR)"), QRect(312, 16, 113, 105));
    cRMUL = boundCheck(GroupBox24, "cRMUL", QStringLiteral("L-ch"), QRect(24, 32, 65, 17));
    cRMUR = boundCheck(GroupBox24, "cRMUR", QStringLiteral("R-ch"), QRect(24, 64, 65, 17));

    label(page, QStringLiteral("Digital out mute control"), QPoint(24, 144));
    cbDSMC = boundCombo(page, "cbDSMC", {QStringLiteral("Wait (10 ms at 48 kHz)"), QStringLiteral("No wait")},
                        QRect(176, 140, 177, 21));
}

void TForm1::buildPlaybackPage()
{
    QWidget* page = TabSheet3;

    GroupBox3 = group(page, "GroupBox3", QStringLiteral("Headphone gain control"), QRect(24, 8, 401, 145));
    // The headphone bars run from 0 to 63 with ticks every 4 and sit at 0, while their edits start
    // with the text "-70".
    auto hpl = gainRow(GroupBox3, 18, QStringLiteral("L-ch (HPL)"), "HPLTrack", "HPLEdit", "cHMUL", 0, 63, 4,
                       QStringLiteral("-70"));
    HPLTrack = hpl.track;
    HPLEdit = hpl.edit;
    cHMUL = hpl.mute;
    auto hpr = gainRow(GroupBox3, 50, QStringLiteral("R-ch (HPR)"), "HPRTrack", "HPREdit", "cHMUR", 0, 63, 4,
                       QStringLiteral("-70"));
    HPRTrack = hpr.track;
    HPREdit = hpr.edit;
    cHMUR = hpr.mute;
    label(GroupBox3, QStringLiteral("Output configuration"), QPoint(8, 90));
    cbHPS = boundCombo(GroupBox3, "cbHPS",
                  {QStringLiteral("Stereo"), QStringLiteral("Mono (Single-ended out)"),
                   QStringLiteral("Mono (Differential out)")},
                  QRect(176, 86, 209, 21));
    label(GroupBox3, QStringLiteral("HP COM/MONO source select"), QPoint(8, 116));
    // Made with combo rather than boundCombo, so its tag stays 0 and its hint, bits 6 to 4 of
    // register 0x4A, is given here.
    cbCMS = combo(GroupBox3, "cbCMS",
                  {QStringLiteral("OFF"), QStringLiteral("Mono"), QStringLiteral("Inverted HPOL"),
                   QStringLiteral("Inverted HPOR")},
                  QRect(176, 112, 209, 21), 0, hint(0x4A, 6, 4));

    GroupBox4 = group(page, "GroupBox4", QStringLiteral("Speaker gain control"), QRect(24, 160, 401, 105));
    auto spl = gainRow(GroupBox4, 18, QStringLiteral("L-ch (SPL)"), "SPLTrack", "SPLEdit", "cSMUL", 0, 63, 4,
                       QStringLiteral("0"));
    SPLTrack = spl.track;
    SPLEdit = spl.edit;
    cSMUL = spl.mute;
    auto spr = gainRow(GroupBox4, 50, QStringLiteral("R-ch (SPR)"), "SPRTrack", "SPREdit", "cSMUR", 0, 63, 4,
                       QStringLiteral("0"));
    SPRTrack = spr.track;
    SPREdit = spr.edit;
    cSMUR = spr.mute;
    label(GroupBox4, QStringLiteral("Output configuration"), QPoint(8, 80));
    cbSPKS = boundCombo(GroupBox4, "cbSPKS", {QStringLiteral("Stereo"), QStringLiteral("Mono")},
                        QRect(176, 76, 209, 21));

    GroupBox5 = group(page, "GroupBox5", QStringLiteral("Digital attenuation (ATP)"), QRect(24, 272, 401, 105));
    // The attenuation bars run from -62 to 0 with ticks every 2.
    auto atpl = gainRow(GroupBox5, 18, QStringLiteral("L-ch"), "ATPLTrack", "ATPLEdit", "cPMUL", -62, 0, 2,
                        QStringLiteral("0"));
    ATPLTrack = atpl.track;
    ATPLEdit = atpl.edit;
    cPMUL = atpl.mute;
    auto atpr = gainRow(GroupBox5, 50, QStringLiteral("R-ch"), "ATPRTrack", "ATPREdit", "cPMUR", -62, 0, 2,
                        QStringLiteral("0"));
    ATPRTrack = atpr.track;
    ATPREdit = atpr.edit;
    cPMUR = atpr.mute;
    label(GroupBox5, QStringLiteral("Digital boost"), QPoint(8, 80));
    cbSPX = boundCombo(GroupBox5, "cbSPX",
                       {QStringLiteral("0dB"), QStringLiteral("+6dB"), QStringLiteral("+12dB"),
                        QStringLiteral("+18dB")},
                       QRect(176, 76, 209, 21));

    // Built through its binding row like the other checks, then hidden.
    cHPCC = boundCheck(page, "cHPCC", QStringLiteral("Connect dummy DAC to HPC"), QRect(24, 360, 201, 17));
    cHPCC->hide();
}

void TForm1::buildAlcPage()
{
    QWidget* page = TabSheet9;
    // The two ALC groups share these item lists, so each pair of combos offers the same choices.
    const QStringList recovery{QStringLiteral("3.4 s"), QStringLiteral("13.6 s")};
    const QStringList attack{QStringLiteral("1 ms"), QStringLiteral("2 ms")};
    const QStringList compression{QStringLiteral("-2 dB"), QStringLiteral("-6dB"), QStringLiteral("-12 dB")};
    const QStringList expansion{QStringLiteral("0 dB"), QStringLiteral("+6dB"), QStringLiteral("+14 dB"),
                                QStringLiteral("+24 dB")};

    struct AlcControls {
        CheckBox* enable;
        ComboBox* recovery;
        ComboBox* attack;
        ComboBox* compression;
        ComboBox* gainLevel;
    };
    // Builds one ALC group: the enable check on the frame line, then four bound combos in two
    // columns. Only the names differ between the record and playback groups.
    auto alcGroup = [&](GroupBox* g, const char* enableName, const QString& enableCaption, const char* recoveryName,
                        const char* attackName, const char* compressionName, const char* gainName) {
        AlcControls c{};
        c.enable = boundFrameCheck(g, enableName, enableCaption);
        label(g, QStringLiteral("Recovery time"), QPoint(16, 36));
        c.recovery = boundCombo(g, recoveryName, recovery, QRect(104, 32, 89, 21));
        label(g, QStringLiteral("Attack time"), QPoint(16, 72));
        c.attack = boundCombo(g, attackName, attack, QRect(104, 68, 89, 21));
        label(g, QStringLiteral("Compression"), QPoint(216, 36));
        c.compression = boundCombo(g, compressionName, compression, QRect(296, 32, 89, 21));
        label(g, QStringLiteral("Expansion"), QPoint(216, 72));
        c.gainLevel = boundCombo(g, gainName, expansion, QRect(296, 68, 89, 21));
        return c;
    };

    // The caption is left empty because the frame check box stands in its place.
    ADC_ALC = group(page, "ADC_ALC", QString(), QRect(24, 16, 401, 105));
    const auto adc = alcGroup(ADC_ALC, "cEnableALC", QStringLiteral("Auto Level Control (Record)"), "cbRecovery",
                              "cbAttack", "cbCompression", "cbGainLevel");
    cEnableALC = adc.enable;
    cbRecovery = adc.recovery;
    cbAttack = adc.attack;
    cbCompression = adc.compression;
    cbGainLevel = adc.gainLevel;

    DAC_ALC = group(page, "DAC_ALC", QString(), QRect(24, 144, 401, 105));
    const auto dac = alcGroup(DAC_ALC, "cEnableALC_DAC", QStringLiteral("Auto Level Control (Playback)"),
                              "cbRecoveryDAC", "cbAttackDAC", "cbCompressionDAC", "cbGainLevelDAC");
    cEnableALC_DAC = dac.enable;
    cbRecoveryDAC = dac.recovery;
    cbAttackDAC = dac.attack;
    cbCompressionDAC = dac.compression;
    cbGainLevelDAC = dac.gainLevel;
    // The playback ALC group is built and bound but hidden.
    DAC_ALC->hide();
}

void TForm1::buildSignalProcessing1Page()
{
    QWidget* page = TabSheet4;
    rgSDAS = new RadioGroup(QStringLiteral("Source"),
                            {QStringLiteral("Digital input (DAC)"), QStringLiteral("Digital output (ADC)")}, 2, page,
                            QStringLiteral("rgSDAS"));
    rgSDAS->setGeometry(16, 8, 273, 52);
    // The radio group is constructed directly, so its tag and hint are set after construction from
    // the row matching its object name.
    markBound(*rgSDAS);
    rgSDAS->setItemIndex(0);

    GroupBox29 = group(page, "GroupBox29", QStringLiteral("Output"), QRect(296, 8, 129, 52));
    cbMXEN =
        boundCombo(GroupBox29, "cbMXEN", {QStringLiteral("Stereo"), QStringLiteral("Mono")}, QRect(16, 20, 97, 21));

    GroupBox20 = group(page, "GroupBox20", QString(), QRect(16, 64, 409, 121));
    QWidget* tone = GroupBox20;
    // Not bound: its tag is 0, its tooltip says it has no register, and it starts checked.
    cToneControl = frameCheck(tone, "cToneControl", QStringLiteral("Tone control"), 0, QStringLiteral("No register"));
    cToneControl->setChecked(true);
    // Each band has a label and edit at x, "dB" at x+37 and a vertical bar at x+60 running from
    // -12 to 12 with ticks every 3. The bands start at x 16, 144 and 272.
    auto band = [&](int x, const QString& caption, const char* editName, const char* trackName, Edit*& editOut,
                    TrackBar*& trackOut) {
        label(tone, caption, QPoint(x, 24));
        editOut = boundEdit(tone, editName, QStringLiteral("0"), QRect(x, 42, 33, 21));
        label(tone, QStringLiteral("dB"), QPoint(x + 37, 46));
        trackOut = track(tone, trackName, Qt::Vertical, -12, 12, 3, QRect(x + 60, 14, 34, 82));
    };
    band(16, QStringLiteral("Bass"), "BassEdit", "BassTrack", BassEdit, BassTrack);
    band(144, QStringLiteral("Mid"), "MidEdit", "MidTrack", MidEdit, MidTrack);
    band(272, QStringLiteral("Treble"), "TrebleEdit", "TrebleTrack", TrebleEdit, TrebleTrack);
    cLPAE = boundCheck(tone, "cLPAE", QStringLiteral("Pre-gain adjustment for bass boost"), QRect(16, 98, 257, 17));

    GroupBox7 = group(page, "GroupBox7", QString(), QRect(16, 192, 409, 57));
    c3DEN = boundFrameCheck(GroupBox7, "c3DEN", QStringLiteral("3&D effect"));
    label(GroupBox7, QStringLiteral("Effect type"), QPoint(16, 28));
    cb3FL0 = boundCombo(GroupBox7, "cb3FL0", {QStringLiteral("Narrow"), QStringLiteral("Wide")}, QRect(88, 24, 97, 21));
    label(GroupBox7, QStringLiteral("Efficiency"), QPoint(216, 28));
    cb3DP = boundCombo(GroupBox7, "cb3DP", percentItems(), QRect(280, 24, 97, 21));

    // Builds one notch filter group: a frame enable check, two coefficient edits and an Update
    // button. Each edit's hint names a register pair (reg, reg+1). The button's hint names one bit
    // of register 0x60.
    auto notch = [&](const char* groupName, int top, const char* enableName, const QString& enableCaption,
                     const char* a1Name, int a1Reg, const char* a2Name, int a2Reg, const char* updateName,
                     int updateBit, GroupBox*& groupOut, CheckBox*& enableOut, Edit*& a1Out, Edit*& a2Out,
                     Button*& updateOut) {
        groupOut = group(page, groupName, QString(), QRect(16, top, 209, 57));
        enableOut = boundFrameCheck(groupOut, enableName, enableCaption);
        label(groupOut, QStringLiteral("a1"), QPoint(8, 28));
        a1Out = edit(groupOut, a1Name, QStringLiteral("0x0000"), QRect(22, 24, 53, 21), 0,
                     QString::fromStdString(registerPairHint(a1Reg, a1Reg + 1)));
        label(groupOut, QStringLiteral("a2"), QPoint(82, 28));
        a2Out = edit(groupOut, a2Name, QStringLiteral("0x0000"), QRect(96, 24, 53, 21), 0,
                     QString::fromStdString(registerPairHint(a2Reg, a2Reg + 1)));
        updateOut = button(groupOut, updateName, QStringLiteral("Update"), QRect(154, 22, 49, 25), hint(0x60, updateBit));
    };
    // Filter 1 uses registers 0x61/0x62 for a1, 0x63/0x64 for a2, and Update bit 4. Filter 2 uses
    // 0x65/0x66, 0x67/0x68 and bit 5.
    notch("GroupBox8", 256, "cNEN1", QStringLiteral("Notch Filter &1 coefficient"), "NF1A1", 0x61, "NF1A2", 0x63,
          "bNFilter1", 4, GroupBox8, cNEN1, NF1A1, NF1A2, bNFilter1);
    notch("GroupBox9", 320, "cNEN2", QStringLiteral("Notch Filter &2 coefficient"), "NF2A1", 0x65, "NF2A2", 0x67,
          "bNFilter2", 5, GroupBox9, cNEN2, NF2A1, NF2A2, bNFilter2);

    GroupBox28 = group(page, "GroupBox28", QStringLiteral("Filter calculator"), QRect(232, 256, 193, 121));
    QWidget* calc = GroupBox28;
    label(calc, QStringLiteral("fc ="), QPoint(8, 26));
    // The calculator edits are unbound and start at 0.4, 0.1 and 44.1. The unit label gives their
    // unit as kHz.
    edF0 = edit(calc, "edF0", QStringLiteral("0.4"), QRect(36, 22, 49, 21), 0, QStringLiteral("Center frequency"));
    label(calc, QStringLiteral("fb ="), QPoint(100, 26));
    edFb = edit(calc, "edFb", QStringLiteral("0.1"), QRect(128, 22, 49, 21), 0, QStringLiteral("Band width"));
    label(calc, QStringLiteral("Fs ="), QPoint(8, 56));
    edFs = edit(calc, "edFs", QStringLiteral("44.1"), QRect(36, 52, 49, 21), 0, QStringLiteral("Sampling frequency"));
    label(calc, QStringLiteral("Unit : kHz"), QPoint(100, 56));
    btnCalc1 = button(calc, "btnCalc1", QStringLiteral("Apply to filter 1"), QRect(6, 86, 89, 25),
                      QStringLiteral("Press here to copy the result into the Notch filter 1 parameter edit box"));
    btnCalc2 = button(calc, "btnCalc2", QStringLiteral("Apply to filter 2"), QRect(98, 86, 89, 25),
                      QStringLiteral("Press here to copy the result into the Notch filter 2 parameter edit box"));
    // Both copy buttons use a smaller font than the page.
    btnCalc1->setFont(arialFont(11));
    btnCalc2->setFont(arialFont(11));
}

void TForm1::buildSignalProcessing2Page()
{
    QWidget* page = TabSheet10;
    // Rows are 40 pixels apart. Row k's label is at y 28+40k and its combo at 24+40k, so row 2's
    // label is at 108 and its combo at 104.
    auto row = [&](int k, const QString& caption) { label(page, caption, QPoint(24, 28 + 40 * k)); };
    row(0, QStringLiteral("DAC over sampling control"));
    cbOVER = boundCombo(page, "cbOVER", {QStringLiteral("128fs"), QStringLiteral("192fs, 256fs, 384fs")},
                        QRect(200, 24, 185, 21));
    row(1, QStringLiteral("Zero cross control"));
    cbZeroX =
        boundCombo(page, "cbZeroX", {QStringLiteral("Disable"), QStringLiteral("Enable")}, QRect(200, 64, 185, 21));
    row(2, QStringLiteral("De-emphasis filter"));
    cbDEM = boundCombo(page, "cbDEM",
                       {QStringLiteral("OFF"), QStringLiteral("32kHz"), QStringLiteral("44.1kHz"),
                        QStringLiteral("48kHz")},
                       QRect(200, 104, 185, 21));
    row(3, QStringLiteral("High Pass Filter"));
    // Not bound: its tag is 0 and its hint, bits 7 to 6 of register 0x51, is given here.
    cbHPF = combo(page, "cbHPF",
                  {QStringLiteral("fc = 4Hz @48kHz"), QStringLiteral("fc = 240Hz @48kHz"), QStringLiteral("Disable")},
                  QRect(200, 144, 185, 21), 0, hint(0x51, 7, 6));
}

void TForm1::buildAnalogPathPage()
{
    QWidget* page = TabSheet5;
    GroupBox10 = group(page, "GroupBox10", QStringLiteral("Analog input"), QRect(24, 16, 401, 73));
    label(GroupBox10, QStringLiteral("MUX1"), QPoint(16, 34));
    cbMUX1 = boundCombo(GroupBox10, "cbMUX1",
                        {QStringLiteral("Disconnected"), QStringLiteral("AIN1L"), QStringLiteral("AIN2L"),
                         QStringLiteral("AIN3L")},
                        QRect(56, 30, 121, 21));
    label(GroupBox10, QStringLiteral("MUX2"), QPoint(216, 34));
    cbMUX2 = boundCombo(GroupBox10, "cbMUX2",
                        {QStringLiteral("Disconnected"), QStringLiteral("AIN1R"), QStringLiteral("AIN2R"),
                         QStringLiteral("AIN3R")},
                        QRect(256, 30, 121, 21));

    rgD2S = new RadioGroup(QStringLiteral("D2S select -> AIN1 type select (MUX3, MUX4)"),
                           {QStringLiteral("Single-ended"), QStringLiteral("Differential")}, 2, page,
                           QStringLiteral("rgD2S"));
    rgD2S->setGeometry(24, 104, 401, 49);
    // Marked after construction, in the same way as rgSDAS.
    markBound(*rgD2S);
    rgD2S->setItemIndex(0);

    GroupBox11 = group(page, "GroupBox11", QStringLiteral("Analog Mixer"), QRect(24, 168, 401, 121));
    GroupBox12 = group(GroupBox11, "GroupBox12", QStringLiteral("L-ch (MXL)"), QRect(16, 16, 177, 89));
    cMXL1 = boundCheck(GroupBox12, "cMXL1", QStringLiteral("Analog in L-ch (SW1)"), QRect(12, 20, 160, 17));
    cMXL0 = boundCheck(GroupBox12, "cMXL0", QStringLiteral("DAC L-ch (SW2)"), QRect(12, 42, 160, 17));
    cMXL2 = boundCheck(GroupBox12, "cMXL2", QStringLiteral("Analog in R-ch (SW3)"), QRect(12, 64, 160, 17));
    GroupBox13 = group(GroupBox11, "GroupBox13", QStringLiteral("R-ch (MXR)"), QRect(208, 16, 177, 89));
    cMXR1 = boundCheck(GroupBox13, "cMXR1", QStringLiteral("Analog in R-ch (SW4)"), QRect(12, 20, 160, 17));
    cMXR0 = boundCheck(GroupBox13, "cMXR0", QStringLiteral("DAC R-ch (SW5)"), QRect(12, 42, 160, 17));
    cMXR2 = boundCheck(GroupBox13, "cMXR2", QStringLiteral("Analog in L-ch (SW6)"), QRect(12, 64, 160, 17));

    cGR20L = boundCheck(page, "cGR20L", QStringLiteral("+20dB for analog in (PG1)"), QRect(24, 304, 185, 17));
    cGR20R = boundCheck(page, "cGR20R", QStringLiteral("+20dB for analog in (PG2)"), QRect(232, 304, 185, 17));

    // Eight steps of 3 dB, from -21 up to 0 dB, shared by the PG5 and PG6 combos.
    const QStringList gains{QStringLiteral("-21 dB"), QStringLiteral("-18 dB"), QStringLiteral("-15 dB"),
                            QStringLiteral("-12 dB"), QStringLiteral("-9 dB"),  QStringLiteral("-6 dB"),
                            QStringLiteral("-3 dB"),  QStringLiteral("0 dB")};
    label(page, QStringLiteral("PG5 Gain"), QPoint(24, 342));
    cbGML = boundCombo(page, "cbGML", gains, QRect(88, 338, 97, 21));
    label(page, QStringLiteral("PG6 Gain"), QPoint(232, 342));
    cbGMR = boundCombo(page, "cbGMR", gains, QRect(296, 338, 97, 21));
}

void TForm1::buildAudioInterfacePage()
{
    QWidget* page = TabSheet6;
    const QStringList formats{QStringLiteral("IIS"), QStringLiteral("Right Justified"), QStringLiteral("Left Justified"),
                              QStringLiteral("DSP")};
    GroupBox6 = group(page, "GroupBox6", QStringLiteral("Audio interface setting 1"), QRect(24, 16, 401, 113));
    label(GroupBox6, QStringLiteral("DAC"), QPoint(16, 36));
    // Both formats start at index 2, "Left Justified".
    cbPFM = boundCombo(GroupBox6, "cbPFM", formats, QRect(48, 32, 129, 21), 2);
    label(GroupBox6, QStringLiteral("ADC"), QPoint(16, 76));
    cbRFM = boundCombo(GroupBox6, "cbRFM", formats, QRect(48, 72, 129, 21), 2);
    label(GroupBox6, QStringLiteral("Master/Slave"), QPoint(200, 36));
    cbMasterSlave = boundCombo(GroupBox6, "cbMasterSlave", {QStringLiteral("Slave"), QStringLiteral("Master")},
                               QRect(288, 32, 97, 21));
    label(GroupBox6, QStringLiteral("Bit length"), QPoint(200, 76));
    // It gets its tag and hint from its row but starts at index 1, "16 bit", and is disabled.
    // bindBindingEvents also skips it, so it only shows its field.
    cbBitLen = boundCombo(GroupBox6, "cbBitLen",
                          {QStringLiteral("20 bit"), QStringLiteral("16 bit"), QStringLiteral("24 bit")},
                          QRect(288, 72, 97, 21), 1);
    cbBitLen->setEnabled(false);

    GroupBox26 = group(page, "GroupBox26", QStringLiteral("Audio interface setting 2"), QRect(24, 152, 401, 105));
    label(GroupBox26, QStringLiteral("MSR"), QPoint(16, 36));
    // MSR offers the 8 three-bit values and NPR, below, the 64 six-bit values, each at the index
    // equal to its value.
    cbMSR = boundCombo(GroupBox26, "cbMSR", binaryItems(3), QRect(56, 32, 97, 21));
    label(GroupBox26, QStringLiteral("BCK"), QPoint(16, 72));
    cbMBST =
        boundCombo(GroupBox26, "cbMBST", {QStringLiteral("Normal"), QStringLiteral("Burst")}, QRect(56, 68, 97, 21));
    label(GroupBox26, QStringLiteral("NPR"), QPoint(200, 36));
    cbNPR = boundCombo(GroupBox26, "cbNPR", binaryItems(6), QRect(240, 32, 97, 21));

    cLoopBack =
        boundCheck(page, "cLoopBack", QStringLiteral("Digital loop back (ADC to DAC)"), QRect(24, 272, 249, 17));
}

void TForm1::buildStatusDetectPage()
{
    QWidget* page = TabSheet7;
    const QStringList holdRelease{QStringLiteral("Hold"), QStringLiteral("Release")};
    // The members are references to the form's fields, so assigning through them fills those
    // fields even while looping over const entries.
    struct Detector {
        CheckBox*& detector;
        const char* detectorName;
        const char* detectorCaption;
        const char* labelCaption;
        bool shown;
        ComboBox*& combo;
        const char* comboName;
        QStringList items;
        CheckBox*& status;
        const char* statusName;
        int statusBit;
    };
    const Detector detectors[] = {
        {cHPDE, "cHPDE", "HP insertion detection", "Headphone detection", true, cbHPDP, "cbHPDP",
         {QStringLiteral("Non invert"), QStringLiteral("Invert")}, rbHPDP, "rbHPDP", 7},
        {cSDHC, "cSDHC", "HP COM short detection", "Short detection recovery", false, cbRLHC, "cbRLHC", holdRelease,
         rdSTHC, "rdSTHC", 4},
        {cSDHL, "cSDHL", "HP short detection (L-ch)", "Short detection recovery", false, cbRLHL, "cbRLHL", holdRelease,
         rdSTHL, "rdSTHL", 2},
        {cSDHR, "cSDHR", "HP short detection (R-ch)", "Short detection recovery", false, cbRLHR, "cbRLHR", holdRelease,
         rdSTHR, "rdSTHR", 3},
        {cSDSL, "cSDSL", "Speaker thermal protection (L-ch)", "Thermal protection recovery", true, cbRLSL, "cbRLSL",
         holdRelease, rdSTSL, "rdSTSL", 0},
        {cSDSR, "cSDSR", "Speaker thermal protection (R-ch)", "Thermal protection recovery", true, cbRLSR, "cbRLSR",
         holdRelease, rdSTSR, "rdSTSR", 1},
    };
    // Six detector groups, 56 pixels apart, at y 8, 64, 120, 176, 232 and 288.
    int top = 8;
    for (const Detector& d : detectors) {
        auto* g = group(page, "", QString(), QRect(40, top, 353, 49));
        d.detector = boundFrameCheck(g, d.detectorName, QLatin1String(d.detectorCaption));
        auto* l = label(g, QLatin1String(d.labelCaption), QPoint(16, 26));
        d.combo = boundCombo(g, d.comboName, d.items, QRect(184, 22, 97, 21));
        // The three short-detection entries are marked not shown, so their label and recovery
        // combo are hidden; their combos are still bound.
        if (!d.shown) {
            l->hide();
            d.combo->hide();
        }
        // The status box is not bound. Its tag is the bit's mask in register 0x4D, so bit 7 gives
        // 128 and bit 0 gives 1.
        d.status = check(g, d.statusName, QStringLiteral("Status"), QRect(292, 24, 57, 17), 1 << d.statusBit,
                         hint(0x4D, d.statusBit));
        top += 56;
    }
    btnStatusRead = button(page, "btnStatusRead", QStringLiteral("Status read"), QRect(312, 352, 75, 25),
                           QString::fromStdString(registerHint(0x4D)));
}

void TForm1::buildDigitalAmpPage()
{
    QWidget* page = TabSheet8;
    cSPSE = boundCheck(page, "cSPSE", QStringLiteral("Use Spectrum Spreading"), QRect(24, 24, 201, 17));
    label(page, QStringLiteral("Spectrum Spreading control"), QPoint(24, 64));
    cbSPS = boundCombo(page, "cbSPS", {QStringLiteral("Low"), QStringLiteral("Mid"), QStringLiteral("High")},
                       QRect(200, 60, 121, 21));
    label(page, QStringLiteral("Switching frequency"), QPoint(24, 100));
    cbDFQ = boundCombo(page, "cbDFQ",
                       {QStringLiteral("1.5MHz"), QStringLiteral("2.25MHz"), QStringLiteral("2.65MHz"),
                        QStringLiteral("3.00MHz")},
                       QRect(200, 96, 121, 21));
}

void TForm1::buildRightColumn()
{
    // centralWidget() must already be set by buildLayout.
    QWidget* client = centralWidget();
    GroupBox23 = group(client, "GroupBox23", QStringLiteral("Register setting history"), QRect(496, 32, 217, 337));
    GroupBox23->setFont(arialFont(12));
    Memo1 = new QPlainTextEdit(GroupBox23);
    Memo1->setObjectName(QStringLiteral("Memo1"));
    Memo1->setGeometry(24, 24, 169, 265);
    Memo1->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    // The Save and Clear buttons take tags 2 and 3 and their rest places.
    imgSave = imageButton(GroupBox23, "imgSave", QRect(28, 298, 79, 24), 2,
                          buttonPicture(QStringLiteral("Save"), 79, ButtonColour::Grey));
    imgClear = imageButton(GroupBox23, "imgClear", QRect(116, 298, 79, 24), 3,
                           buttonPicture(QStringLiteral("Clear"), 79, ButtonColour::Grey));

    GroupBox25 = group(client, "GroupBox25", QStringLiteral("Register direct access"), QRect(496, 376, 217, 65));
    GroupBox25->setFont(arialFont(12));
    label(GroupBox25, QStringLiteral("Address"), QPoint(14, 17))->setFont(arialFont(11));
    label(GroupBox25, QStringLiteral("Data"), QPoint(60, 17))->setFont(arialFont(11));
    // The address edit starts at "0x40" and the data edit at "0x00". ReadClick and WriteClick
    // parse these texts as integers.
    RDA_reg = edit(GroupBox25, "RDA_reg", QStringLiteral("0x40"), QRect(16, 32, 33, 23), 0, QString());
    RDA_data = edit(GroupBox25, "RDA_data", QStringLiteral("0x00"), QRect(56, 32, 33, 23), 0, QString());
    // The Read and Write buttons take tags 4 and 5 and their rest places.
    imgRead = imageButton(GroupBox25, "imgRead", QRect(96, 32, 53, 24), 4,
                          buttonPicture(QStringLiteral("Read"), 53, ButtonColour::Grey));
    imgWrite = imageButton(GroupBox25, "imgWrite", QRect(152, 32, 53, 24), 5,
                           buttonPicture(QStringLiteral("Write"), 53, ButtonColour::Grey));
}
