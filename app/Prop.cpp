#include "Prop.h"

#include "core/gain.h"
#include "core/notch.h"
#include "core/panels.h"
#include "main.h"

#include <array>
#include <initializer_list>
#include <utility>

// Every value set here that changes runs the control's own handler, as the
// user's change would: the gain and tone tracks, check boxes, radio groups,
// status boxes and power-time buttons write (or, for the status boxes, read)
// again. Each step reads the image as the earlier steps' writes left it.
void RefreshControls()
{
    TForm1& f = *Form1;
    const vexo::RegisterImage& image = f.registerImage;

    // Takes the focus from any edit, whose text the refresh may replace.
    f.PageControl1->setFocus();

    // Gain tracks; the tone rows come later.
    for (std::size_t i = 0; i < 8; ++i) {
        const TForm1::TrackRow& row = f.trackBindings[i];
        row.trackBar->setPosition(vexo::refreshPosition(image.value(row.binding.reg), row.binding));
        row.edit->setText(QString::fromStdString(vexo::trackEditText(row.binding, row.trackBar->position())));
    }

    for (const TForm1::CheckRow& row : f.checkBindings)
        row.checkBox->setChecked(vexo::checkState(image.value(row.binding.reg), row.binding));

    // A code without an item leaves the box with no selection.
    for (const TForm1::ComboRow& row : f.comboBindings)
        row.comboBox->setItemIndex(vexo::comboCode(image.value(row.binding.reg), row.binding));

    for (const TForm1::RadioRow& row : f.radioBindings)
        row.radioGroup->setItemIndex(vexo::radioItem(image.value(row.binding.reg), row.binding));

    // Tone bands: a field of 0 is the tone function switched off.
    for (std::size_t i = 8; i < 11; ++i) {
        const TForm1::TrackRow& row = f.trackBindings[i];
        if ((image.value(row.binding.reg) & 0x1F) == 0) {
            // Bass off at start-up lets the rest of this refresh reach the board.
            if (i == 8)
                f.suppressDeviceWrite = false;
            row.trackBar->setPosition(0);
            row.edit->setText(QStringLiteral("0"));
        } else {
            row.trackBar->setPosition(vexo::refreshPosition(image.value(row.binding.reg), row.binding));
            row.edit->setText(QString::fromStdString(vexo::trackEditText(row.binding, row.trackBar->position())));
        }
    }

    const std::pair<Edit*, int32_t> coefficients[] = {
        {f.NF1A1, vexo::notchFilters[0].a1Low},
        {f.NF1A2, vexo::notchFilters[0].a2Low},
        {f.NF2A1, vexo::notchFilters[1].a1Low},
        {f.NF2A2, vexo::notchFilters[1].a2Low},
    };
    // High byte, in the register above, first.
    for (const auto& [edit, low] : coefficients)
        edit->setText(QString::fromStdString(vexo::coefficientText(image.value(low + 1), image.value(low))));

    // From the image, not from a new read; a box that changes reads the codec.
    const uint8_t status = image.value(0x4D);
    for (CheckBox* box : {f.rbHPDP, f.rdSTHC, f.rdSTHL, f.rdSTHR, f.rdSTSL, f.rdSTSR})
        box->setChecked((status & box->tag) != 0);

    // rbPOW0 to rbPOW3 in turn; the one that becomes checked writes 0x7D.
    RadioButton* const powerTime[] = {f.rbPOW0, f.rbPOW1, f.rbPOW2, f.rbPOW3};
    const std::array<bool, 4> checked = vexo::powerTimeButtonsChecked(f.cbVcomCap->itemIndex(), image.value(0x7D));
    for (std::size_t k = 0; k < checked.size(); ++k)
        powerTime[k]->setChecked(checked[k]);
}
