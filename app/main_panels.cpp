// The panels whose register arithmetic fits no binding row: the HP COM/MONO
// source, the high-pass filter, the tone switch, the status boxes of register
// 0x4D and the Vcom capacitor with its power-time buttons of register 0x7D.

#include "main.h"

#include "core/panels.h"

#include <initializer_list>

namespace {

constexpr int32_t statusRegister = 0x4D;
constexpr int32_t powerTimeRegister = 0x7D;

} // namespace

void TForm1::bindPanelEvents()
{
    cbCMS->onChange = [this](ComboBox& sender) { cbCMSChange(&sender); };
    cbHPF->onChange = [this](ComboBox& sender) { cbHPFChange(&sender); };
    cToneControl->onClick = [this](CheckBox& sender) { cToneControlClick(&sender); };
    for (CheckBox* box : {rbHPDP, rdSTHC, rdSTHL, rdSTHR, rdSTSL, rdSTSR})
        box->onClick = [this](CheckBox& sender) { StatusClick(&sender); };
    btnStatusRead->onClick = [this](Button& sender) { btnStatusReadClick(&sender); };
    cbVcomCap->onChange = [this](ComboBox& sender) { cbVcomCapChange(&sender); };
    for (RadioButton* button : {rbPOW0, rbPOW1, rbPOW2, rbPOW3})
        button->onClick = [this](RadioButton& sender) { rbPOWClick(&sender); };
    btnCalc1->onClick = [this](Button& sender) { btnCalc1Click(&sender); };
    btnCalc2->onClick = [this](Button& sender) { btnCalc2Click(&sender); };
    bNFilter1->onClick = [this](Button& sender) { bNFilter1Click(&sender); };
    bNFilter2->onClick = [this](Button& sender) { bNFilter2Click(&sender); };
}

void TForm1::cbCMSChange(ComboBox*)
{
    WriteRegister(0x4A, vexo::cmsValue(registerImage.value(0x4A), cbCMS->itemIndex()));
}

void TForm1::cbHPFChange(ComboBox*)
{
    WriteRegister(0x51, vexo::hpfValue(registerImage.value(0x51), cbHPF->itemIndex()));
}

void TForm1::cToneControlClick(CheckBox*)
{
    const bool on = cToneControl->isChecked();
    for (QWidget* w : std::initializer_list<QWidget*>{BassEdit, MidEdit, TrebleEdit, BassTrack, MidTrack,
                                                      TrebleTrack, cLPAE})
        w->setEnabled(on);
    for (const vexo::RegisterWrite& w : vexo::toneControlWrites(on, cLPAE->isChecked(), BassTrack->position(),
                                                                MidTrack->position(), TrebleTrack->position()))
        WriteRegister(w.reg, w.value);
}

void TForm1::StatusClick(CheckBox* Sender)
{
    // The box shows what the codec reports now; a change of state runs this
    // handler again, which reads once more.
    const uint8_t v = ReadRegister(statusRegister);
    Sender->setChecked((v & Sender->tag) != 0);
}

void TForm1::btnStatusReadClick(Button*)
{
    const uint8_t v = ReadRegister(statusRegister);
    // Each box that changes reads 0x4D again before the next one is set.
    for (CheckBox* box : {rbHPDP, rdSTHC, rdSTHL, rdSTHR, rdSTSL, rdSTSR})
        box->setChecked((v & box->tag) != 0);
}

void TForm1::cbVcomCapChange(ComboBox*)
{
    RadioButton* const buttons[] = {rbPOW0, rbPOW1, rbPOW2, rbPOW3};
    // Unchecking runs no click, so nothing is written until a time is picked.
    for (RadioButton* b : buttons)
        b->setChecked(false);
    const std::array<bool, 4> enabled = vexo::powerTimeButtonsEnabled(cbVcomCap->itemIndex());
    for (std::size_t k = 0; k < enabled.size(); ++k)
        buttons[k]->setEnabled(enabled[k]);
}

void TForm1::rbPOWClick(RadioButton* Sender)
{
    WriteRegister(powerTimeRegister,
                  vexo::powerTimeValue(cbVcomCap->itemIndex(), Sender->tag, cHPCC->isChecked()));
}
