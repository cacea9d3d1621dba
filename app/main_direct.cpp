// Direct register access by number, the Enter key in the edits, and the
// pressed look of the image buttons.

#include "main.h"

#include "Prop.h"
#include "core/numbers.h"
#include "errors.h"

namespace {

// Rest places of the image buttons by Tag, as the layout puts them.
struct RestPlace {
    Image* TForm1::*image;
    int32_t left;
    int32_t top;
};
constexpr RestPlace restPlaces[7] = {
    {&TForm1::imgPON, 27, 25},    {&TForm1::imgPOFF, 163, 25}, {&TForm1::imgSave, 28, 298},
    {&TForm1::imgClear, 116, 298}, {&TForm1::imgRead, 96, 32},  {&TForm1::imgWrite, 152, 32},
    {&TForm1::imgExit, 600, 460},
};
constexpr int restHeight = 24;

int32_t typedInteger(const Edit& edit)
{
    const std::string typed = edit.text().toStdString();
    if (const auto value = vexo::parseInteger(typed))
        return *value;
    throw ConversionError(vexo::integerConversionError(typed));
}

} // namespace

void TForm1::bindDirectAccessEvents()
{
    imgRead->onClick = [this](Image& sender) { ReadClick(&sender); };
    imgWrite->onClick = [this](Image& sender) { WriteClick(&sender); };
    RDA_reg->onKeyUp = [this](Edit& sender, int key, Qt::KeyboardModifiers shift) { RDA_regKeyUp(&sender, key, shift); };
    RDA_data->onKeyUp = [this](Edit& sender, int key, Qt::KeyboardModifiers shift) { RDA_dataKeyUp(&sender, key, shift); };
    for (Edit* edit : {RDA_reg, RDA_data, HPLEdit, HPREdit, SPLEdit, SPREdit, ATPLEdit, ATPREdit, PG3Edit, PG4Edit,
                       BassEdit, MidEdit, TrebleEdit})
        edit->onKeyPress = [this](Edit& sender, QChar& key) { KeyPressStopBeep(&sender, key); };
    for (const RestPlace& place : restPlaces) {
        Image* image = this->*place.image;
        image->onMouseDown = [this](Image& sender, Qt::MouseButton button, Qt::KeyboardModifiers shift, QPoint at) {
            imgMouseDown(&sender, button, shift, at);
        };
        image->onMouseUp = [this](Image& sender, Qt::MouseButton button, Qt::KeyboardModifiers shift, QPoint at) {
            imgMouseUp(&sender, button, shift, at);
        };
    }
}

void TForm1::placeImageButtons()
{
    for (int i = 0; i < 7; ++i) {
        buttonLeft[i] = restPlaces[i].left;
        buttonTop[i] = restPlaces[i].top;
        buttonImage[i] = this->*restPlaces[i].image;
    }
    for (int i = 0; i < 7; ++i)
        buttonImage[i]->setGeometry(buttonLeft[i], buttonTop[i], buttonImage[i]->width(), restHeight);
}

void TForm1::ReadClick(Image*)
{
    const int32_t reg = typedInteger(*RDA_reg);
    RDA_data->setText(QStringLiteral("0x") + QString::fromStdString(vexo::toHex(ReadRegister(reg), 2)));
}

// No range test here: the register write keeps the image to its own
// registers, and a value above a byte sends its low byte.
void TForm1::WriteClick(Image*)
{
    const int32_t value = typedInteger(*RDA_data);
    const int32_t reg = typedInteger(*RDA_reg);
    WriteRegister(reg, static_cast<uint32_t>(value));
    RefreshControls();
}

void TForm1::RDA_regKeyUp(Edit*, int Key, Qt::KeyboardModifiers)
{
    // Over SPI the read button is disabled; Enter does not read either.
    if (isEnterKey(Key) && IIC1->isChecked())
        ReadClick(imgRead);
}

void TForm1::RDA_dataKeyUp(Edit*, int Key, Qt::KeyboardModifiers)
{
    if (isEnterKey(Key))
        WriteClick(imgWrite);
}

void TForm1::KeyPressStopBeep(Edit*, QChar& Key)
{
    // The edit would beep at Enter, which it cannot take.
    if (Key == QLatin1Char('\r'))
        Key = QChar(0);
}

// Pressed, the picture moves one pixel right and down and its bottom edge
// stays put.
void TForm1::imgMouseDown(Image* Sender, Qt::MouseButton, Qt::KeyboardModifiers, QPoint)
{
    const int i = Sender->tag;
    buttonImage[i]->setGeometry(buttonLeft[i] + 1, buttonTop[i] + 1, buttonImage[i]->width(), restHeight - 1);
}

void TForm1::imgMouseUp(Image* Sender, Qt::MouseButton, Qt::KeyboardModifiers, QPoint)
{
    const int i = Sender->tag;
    buttonImage[i]->setGeometry(buttonLeft[i], buttonTop[i], buttonImage[i]->width(), restHeight);
}
