// The RX7310T receiver's clock and format words, set from the four radio
// submenus under "RX&7310T".

#include "main.h"

#include "core/receiver.h"

namespace {

// Checks the pick, puts its Tag into the field and sends the whole word;
// the word keeps the pick also when the send fails.
void pick(TForm1& form, MenuItem& item, uint16_t& word, const vexo::ReceiverField& field)
{
    item.setChecked(true);
    word = vexo::updatedReceiverWord(word, field, item.tag);
    form.WriteReceiverWord(field.address, word);
}

} // namespace

void TForm1::bindReceiverEvents()
{
    for (const vexo::ReceiverMenuItem& row : vexo::receiverMenuItems) {
        const QString name = QString::fromLatin1(row.name.data(), static_cast<qsizetype>(row.name.size()));
        auto* item = findChild<MenuItem*>(name);
        if (!item)
            qFatal("The form has no menu item %s", qPrintable(name));
        if (row.field == &vexo::pllSckField)
            item->onClick = [this](MenuItem& sender) { PLL_SCLKClick(&sender); };
        else if (row.field == &vexo::xinSckField)
            item->onClick = [this](MenuItem& sender) { XINClick(&sender); };
        else if (row.field == &vexo::ckOutDivField)
            item->onClick = [this](MenuItem& sender) { CKDIVClick(&sender); };
        else
            item->onClick = [this](MenuItem& sender) { AudioFormatClick(&sender); };
    }
}

void TForm1::setReceiverDefaults()
{
    const vexo::ReceiverWords defaults;
    receiverClockWord = defaults.clock;
    receiverFormatWord = defaults.format;
}

void TForm1::PLL_SCLKClick(MenuItem* Sender)
{
    pick(*this, *Sender, receiverClockWord, vexo::pllSckField);
}

void TForm1::XINClick(MenuItem* Sender)
{
    pick(*this, *Sender, receiverClockWord, vexo::xinSckField);
}

void TForm1::CKDIVClick(MenuItem* Sender)
{
    pick(*this, *Sender, receiverClockWord, vexo::ckOutDivField);
}

void TForm1::AudioFormatClick(MenuItem* Sender)
{
    pick(*this, *Sender, receiverFormatWord, vexo::formatField);
}
