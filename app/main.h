/*
 * Declares the main window: pointers to its menu items and controls grouped by page, tables
 * pairing the core register bindings with the controls that show them, the state the handlers
 * share, and the handlers. Construction runs buildLayout, bindEvents and FormCreate in that order.
 * The first showing runs FormShow, which binds the link library, looks for the board and fills
 * registerImage by reading the codec. Register writes go through WriteRegister, which sends,
 * stores and logs. Closing runs FormClose, which closes the board and unloads the library.
 */
#pragma once

// The main window TForm1: its controls, the state its handlers share, the handlers.

#include "board_library.h"
#include "controls.h"
#include "core/bindings.h"
#include "core/register_image.h"
#include "dialogs.h"
#include "pagecontrol.h"

#include <QMainWindow>

#include <array>
#include <cstdint>

class QFrame;
class QMenu;
class QMenuBar;
class QPlainTextEdit;

// The main window: register panels on ten pages, the history and direct
// access column, the image buttons and the status bar.
class TForm1 : public QMainWindow {
    Q_OBJECT
public:
    explicit TForm1(QWidget* owner = nullptr);

    // ---- Main menu
    QMenuBar* MainMenu1;
    QMenu* File1;
    MenuItem* Open1;
    MenuItem* SaveRegisterDump;
    MenuItem* N1;
    MenuItem* Exit1;
    QMenu* Settings1;
    QMenu* Interface1;
    // selectInterface checks the chosen item and switches the codec entry of deviceTable between
    // I2C at 0x46 and SPI; both clicks are bound in bindAccessEvents.
    MenuItem* IIC1;
    MenuItem* SPI1;
    QMenu* CCB1;
    QMenu* PLLSCK1;
    MenuItem* N256fs1;
    MenuItem* N384fs1;
    MenuItem* N512fs1;
    MenuItem* N512fs2;
    QMenu* XIN1;
    MenuItem* N112896MHz1;
    MenuItem* N12288MHz1;
    MenuItem* N169344MHz1;
    MenuItem* N225792MHz1;
    MenuItem* N24576MHz1;
    MenuItem* N338688MHz1;
    MenuItem* NoXtal;
    QMenu* CKOUTDiv1;
    MenuItem* N111;
    MenuItem* N121;
    MenuItem* N2;
    QMenu* Format1;
    MenuItem* LeftJustified1;
    MenuItem* IIS1;
    MenuItem* RightJustified1;
    QMenu* About1;
    // Its click fills in the library version and port number of AboutDialog, then shows it
    // modally.
    MenuItem* About2;

    // ---- Window regions
    Image* Image1;
    PageControl* PageControl1;
    // FormShow's steps set its simple text: Ready once a board is found, or a notice that none was
    // found.
    StatusBar* StatusBar1;
    // Bound like Exit1 to ExitClick, so clicking it closes the window and, with it, the program.
    Image* imgExit;

    // ---- Page "Power Up/Down"
    TabSheet* TabSheet1;
    GroupBox* GroupBox1;
    CheckBox* cPBIS;
    CheckBox* cPDAL;
    CheckBox* cPDAR;
    CheckBox* cPMXL;
    CheckBox* cPMXR;
    CheckBox* cPADL;
    CheckBox* cPADR;
    CheckBox* cPCOM;
    CheckBox* cPHPC;
    CheckBox* cPHPL;
    CheckBox* cPHPR;
    CheckBox* cPSPL;
    CheckBox* cPSPR;
    CheckBox* cPADS;
    CheckBox* cPMCB;
    CheckBox* cPAIL;
    CheckBox* cPAIR;
    Label* Label43;
    ComboBox* cbCMT;
    GroupBox* GroupBox21;
    ComboBox* cbVcomCap;
    RadioButton* rbPOW0;
    RadioButton* rbPOW1;
    RadioButton* rbPOW2;
    RadioButton* rbPOW3;
    GroupBox* GroupBox27;
    Image* imgPON;
    Image* imgPOFF;

    // ---- Page "Record"
    TabSheet* TabSheet2;
    GroupBox* GroupBox2;
    TrackBar* PG3TrackBar;
    Edit* PG3Edit;
    TrackBar* PG4TrackBar;
    Edit* PG4Edit;
    GroupBox* GroupBox24;
    CheckBox* cRMUL;
    CheckBox* cRMUR;
    ComboBox* cbDSMC;

    // ---- Page "Playback"
    TabSheet* TabSheet3;
    GroupBox* GroupBox3;
    TrackBar* HPLTrack;
    Edit* HPLEdit;
    CheckBox* cHMUL;
    TrackBar* HPRTrack;
    Edit* HPREdit;
    CheckBox* cHMUR;
    ComboBox* cbHPS;
    ComboBox* cbCMS;
    GroupBox* GroupBox4;
    TrackBar* SPLTrack;
    Edit* SPLEdit;
    CheckBox* cSMUL;
    TrackBar* SPRTrack;
    Edit* SPREdit;
    CheckBox* cSMUR;
    ComboBox* cbSPKS;
    GroupBox* GroupBox5;
    TrackBar* ATPLTrack;
    Edit* ATPLEdit;
    CheckBox* cPMUL;
    TrackBar* ATPRTrack;
    Edit* ATPREdit;
    CheckBox* cPMUR;
    ComboBox* cbSPX;
    CheckBox* cHPCC;

    // ---- Page "ALC"
    TabSheet* TabSheet9;
    GroupBox* ADC_ALC;
    CheckBox* cEnableALC;
    ComboBox* cbRecovery;
    ComboBox* cbAttack;
    ComboBox* cbCompression;
    ComboBox* cbGainLevel;
    GroupBox* DAC_ALC;
    CheckBox* cEnableALC_DAC;
    ComboBox* cbRecoveryDAC;
    ComboBox* cbAttackDAC;
    ComboBox* cbCompressionDAC;
    ComboBox* cbGainLevelDAC;

    // ---- Page "Signal Processing 1"
    TabSheet* TabSheet4;
    RadioGroup* rgSDAS;
    GroupBox* GroupBox29;
    ComboBox* cbMXEN;
    GroupBox* GroupBox20;
    CheckBox* cToneControl;
    Edit* BassEdit;
    TrackBar* BassTrack;
    Edit* MidEdit;
    TrackBar* MidTrack;
    Edit* TrebleEdit;
    TrackBar* TrebleTrack;
    CheckBox* cLPAE;
    GroupBox* GroupBox7;
    CheckBox* c3DEN;
    ComboBox* cb3FL0;
    ComboBox* cb3DP;
    GroupBox* GroupBox8;
    CheckBox* cNEN1;
    Edit* NF1A1;
    Edit* NF1A2;
    Button* bNFilter1;
    GroupBox* GroupBox9;
    CheckBox* cNEN2;
    Edit* NF2A1;
    Edit* NF2A2;
    Button* bNFilter2;
    GroupBox* GroupBox28;
    Edit* edF0;
    Edit* edFb;
    Edit* edFs;
    Button* btnCalc1;
    Button* btnCalc2;

    // ---- Page "Signal Processing 2"
    TabSheet* TabSheet10;
    ComboBox* cbOVER;
    ComboBox* cbZeroX;
    ComboBox* cbDEM;
    ComboBox* cbHPF;

    // ---- Page "Analog Path"
    TabSheet* TabSheet5;
    GroupBox* GroupBox10;
    ComboBox* cbMUX1;
    ComboBox* cbMUX2;
    RadioGroup* rgD2S;
    GroupBox* GroupBox11;
    GroupBox* GroupBox12;
    CheckBox* cMXL1;
    CheckBox* cMXL0;
    CheckBox* cMXL2;
    GroupBox* GroupBox13;
    CheckBox* cMXR1;
    CheckBox* cMXR0;
    CheckBox* cMXR2;
    CheckBox* cGR20L;
    CheckBox* cGR20R;
    ComboBox* cbGML;
    ComboBox* cbGMR;

    // ---- Page "Audio Interface"
    TabSheet* TabSheet6;
    GroupBox* GroupBox6;
    ComboBox* cbPFM;
    ComboBox* cbRFM;
    ComboBox* cbMasterSlave;
    ComboBox* cbBitLen;
    GroupBox* GroupBox26;
    ComboBox* cbMSR;
    ComboBox* cbMBST;
    ComboBox* cbNPR;
    CheckBox* cLoopBack;

    // ---- Page "Status detect"
    TabSheet* TabSheet7;
    CheckBox* cHPDE;
    ComboBox* cbHPDP;
    // rbHPDP and the five rdST check boxes below are enabled only while I2C is selected;
    // selectInterface disables them for SPI.
    CheckBox* rbHPDP;
    CheckBox* cSDHC;
    ComboBox* cbRLHC;
    CheckBox* rdSTHC;
    CheckBox* cSDHL;
    ComboBox* cbRLHL;
    CheckBox* rdSTHL;
    CheckBox* cSDHR;
    ComboBox* cbRLHR;
    CheckBox* rdSTHR;
    CheckBox* cSDSL;
    ComboBox* cbRLSL;
    CheckBox* rdSTSL;
    CheckBox* cSDSR;
    ComboBox* cbRLSR;
    CheckBox* rdSTSR;
    Button* btnStatusRead;

    // ---- Page "Digital Amp"
    TabSheet* TabSheet8;
    CheckBox* cSPSE;
    ComboBox* cbSPS;
    ComboBox* cbDFQ;

    // ---- History and direct access
    GroupBox* GroupBox23;
    // FormShow clears it on the first showing; from finishStartUp on, WriteRegister appends one
    // history line per register write.
    QPlainTextEdit* Memo1;
    Image* imgSave;
    Image* imgClear;
    GroupBox* GroupBox25;
    Edit* RDA_reg;
    Edit* RDA_data;
    // Disabled by selectInterface while SPI is selected, together with the status boxes.
    Image* imgRead;
    Image* imgWrite;

    // ---- Components
    ImageList* ImageList1;
    // Each keeps the last chosen file name, so its next showing starts from it.
    FileDialog* OpenDialog1;
    FileDialog* SaveDialog1;

    // ---- Rows of the binding tables with the controls they bind
    struct TrackRow {
        vexo::TrackBinding binding;
        TrackBar* trackBar = nullptr;
        Edit* edit = nullptr;
    };
    // One entry of vexo::checkBindings with its check box.
    struct CheckRow {
        vexo::CheckBinding binding;
        CheckBox* checkBox = nullptr;
    };
    // One entry of vexo::comboBindings with its combo box.
    struct ComboRow {
        vexo::ComboBinding binding;
        ComboBox* comboBox = nullptr;
    };
    // One entry of vexo::radioBindings with its radio group.
    struct RadioRow {
        vexo::RadioBinding binding;
        RadioGroup* radioGroup = nullptr;
    };

    // ---- State shared by the handlers
    DeviceEntry deviceTable[deviceCount]{};
    // Holds the library from a successful load in bindLibrary until FormClose, and stays set when
    // the version check rejects the library. WriteReceiverWord, selectInterface and About2Click
    // test it before calling in.
    void* libraryHandle = nullptr;
    // The library's five entry points; all null while none is bound.
    TollanEntryPoints entryPoints{};
    bool trackEventsEnabled = false;
    // Stays portNone until initProc finds a board and becomes portNone again in FormClose; while
    // it is portNone, WriteRegister sends nothing and ReadRegister gives 0.
    int32_t portNumber = portNone;
    // Copy of the codec registers. FormShow sets the start-up masks, stores the 41 values read
    // from first upward, then sets the read-back masks; every later WriteRegister stores into it
    // as well.
    vexo::RegisterImage registerImage;
    // Each array has one row for each entry of the matching core table, its size fixed at compile
    // time.
    std::array<TrackRow, vexo::trackBindings.size()> trackBindings{};
    std::array<CheckRow, vexo::checkBindings.size()> checkBindings{};
    std::array<ComboRow, vexo::comboBindings.size()> comboBindings{};
    std::array<RadioRow, vexo::radioBindings.size()> radioBindings{};
    // While true, WriteRegister still stores and logs but sends nothing to the board. FormCreate
    // and findBoard set it; only finishStartUp clears it.
    bool suppressDeviceWrite = false;
    // Turned on only by finishStartUp, so writes made during the start-up leave no history lines.
    bool historyEnabled = false;
    // Words for the receiver; WriteReceiverWord sends a word as two bytes, high byte first.
    uint16_t receiverClockWord = 0;
    uint16_t receiverFormatWord = 0;
    // Rest positions and images of the seven image buttons, by Tag.
    int32_t buttonLeft[7]{};
    int32_t buttonTop[7]{};
    Image* buttonImage[7]{};

    // ---- Register access
    void WriteRegister(int32_t reg, uint32_t value);
    // Gives 0 without a board; a failed read shows the library's error text in a message box.
    uint8_t ReadRegister(int32_t reg);
    // Sends two bytes to the receiver device; needs only a loaded library, not a found board.
    void WriteReceiverWord(int32_t address, uint16_t word);

    // ---- Handlers
    void FormCreate();
    void FormShow();
    void FormClose();
    void ExitClick(QObject* Sender);
    void IIC1Click(QObject* Sender);
    void SPI1Click(QObject* Sender);
    void About2Click(QObject* Sender);
    void CheckBoxChecked(CheckBox* Sender);
    void ComboBoxChange(ComboBox* Sender);
    void RadioGroupClick(RadioGroup* Sender);
    void TrackChange(TrackBar* Sender);
    void TrackEditKeyUp(Edit* Sender, int Key, Qt::KeyboardModifiers Shift);
    // Special panels
    void cbCMSChange(ComboBox* Sender);
    void cbHPFChange(ComboBox* Sender);
    void cToneControlClick(CheckBox* Sender);
    void StatusClick(CheckBox* Sender);
    void btnStatusReadClick(Button* Sender);
    void cbVcomCapChange(ComboBox* Sender);
    void rbPOWClick(RadioButton* Sender);
    // Notch filter calculator
    void btnCalc1Click(Button* Sender);
    void btnCalc2Click(Button* Sender);
    void bNFilter1Click(Button* Sender);
    void bNFilter2Click(Button* Sender);
    // Scripts and power sequences
    bool RunScript(const QString& fileName);
    void Open1Click(MenuItem* Sender);
    void bPONClick(Image* Sender);
    void bPOFFClick(Image* Sender);
    // Snapshot and history files
    void SaveRegisterDumpClick(MenuItem* Sender);
    void bSaveHistryClick(Image* Sender);
    void bClearHistryClick(Image* Sender);
    // Receiver menus
    void PLL_SCLKClick(MenuItem* Sender);
    void XINClick(MenuItem* Sender);
    void CKDIVClick(MenuItem* Sender);
    void AudioFormatClick(MenuItem* Sender);
    // Direct register access and image buttons
    void ReadClick(Image* Sender);
    void WriteClick(Image* Sender);
    void RDA_regKeyUp(Edit* Sender, int Key, Qt::KeyboardModifiers Shift);
    void RDA_dataKeyUp(Edit* Sender, int Key, Qt::KeyboardModifiers Shift);
    void KeyPressStopBeep(Edit* Sender, QChar& Key);
    void imgMouseDown(Image* Sender, Qt::MouseButton Button, Qt::KeyboardModifiers Shift, QPoint at);
    void imgMouseUp(Image* Sender, Qt::MouseButton Button, Qt::KeyboardModifiers Shift, QPoint at);

signals:
    // The window has closed; being the main window, the program ends.
    void formClosed();

protected:
    // showEvent runs FormShow once; closeEvent runs FormClose, accepts the close and emits
    // formClosed.
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void buildLayout();
    void buildMenu();
    void buildPowerPage();
    void buildRecordPage();
    void buildPlaybackPage();
    void buildAlcPage();
    void buildSignalProcessing1Page();
    void buildSignalProcessing2Page();
    void buildAnalogPathPage();
    void buildAudioInterfacePage();
    void buildStatusDetectPage();
    void buildDigitalAmpPage();
    void buildRightColumn();
    void buildComponents();
    // The form's event bindings, one share per area.
    void bindEvents();
    void bindAccessEvents();
    void bindBindingEvents();
    void bindPanelEvents();
    void bindScriptEvents();
    void bindFileEvents();
    void bindReceiverEvents();
    void bindDirectAccessEvents();

    // FormCreate's shares.
    void setDefaultDeviceTable();
    void fillBindingTables();
    void setReceiverDefaults();
    void placeImageButtons();
    void setPowerSequenceButtons();

    // FormShow's steps; bindLibrary and findBoard give false when the
    // start-up ends there.
    void showLoadingSplash();
    bool bindLibrary();
    bool findBoard();
    void readRegisterImage();
    void finishStartUp();
    void hideSplash();
    // Writes one byte to the interface device and returns the library's status, unchecked.
    int32_t writeInterfaceRegister(int32_t reg, uint8_t value);
    // Checks item, enables the I2C-only controls for iic, sets the codec's table entry, and, when
    // a library is loaded, hands the new table to the board.
    void selectInterface(MenuItem* item, bool iic);

    // Set by the first showEvent, so hiding and showing the window again does not repeat the
    // start-up.
    bool shownBefore_ = false;
};

// Null until runApplication creates the window, and null again once that function has freed it.
extern TForm1* Form1;
