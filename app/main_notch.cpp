// The notch filter calculator and the two Update buttons.

#include "main.h"

#include "core/notch.h"
#include "core/numbers.h"
#include "errors.h"

namespace {

// The class library's integer conversion: a text that does not convert
// raises its conversion error.
int32_t toInteger(const Edit& edit)
{
    const std::string text = edit.text().toStdString();
    const auto n = vexo::parseInteger(text);
    if (!n)
        throw ConversionError(vexo::integerConversionError(text));
    return *n;
}

void calculateInto(TForm1& form, Edit& a1Edit, Edit& a2Edit)
{
    const vexo::NotchResult r = vexo::calculateNotch(form.edF0->text().toStdString(), form.edFs->text().toStdString(),
                                                     form.edFb->text().toStdString());
    // An error leaves both coefficient edits as they were.
    switch (r.error) {
    case vexo::NotchError::none:
        break;
    case vexo::NotchError::conversion:
        throw ConversionError(vexo::floatConversionError(r.badText));
    case vexo::NotchError::divisionByZero:
        throw DivisionByZeroError();
    case vexo::NotchError::invalidOperation:
        throw InvalidOperationError();
    case vexo::NotchError::overflow:
        throw OverflowError();
    }
    a1Edit.setText(QString::fromStdString(r.a1Text));
    a2Edit.setText(QString::fromStdString(r.a2Text));
}

void updateFilter(TForm1& form, const vexo::NotchFilter& filter, const Edit& a1Edit, const Edit& a2Edit)
{
    // a2 is converted only after a1 has been written.
    const vexo::CoefficientBytes a1 = vexo::coefficientBytes(toInteger(a1Edit));
    form.WriteRegister(filter.a1Low, a1.low);
    form.WriteRegister(filter.a1Low + 1, a1.high);
    const vexo::CoefficientBytes a2 = vexo::coefficientBytes(toInteger(a2Edit));
    form.WriteRegister(filter.a2Low, a2.low);
    form.WriteRegister(filter.a2Low + 1, a2.high);
    // The image never keeps the update bits, so the other filter's bit goes as 0.
    form.WriteRegister(0x60, vexo::notchUpdateValue(form.registerImage.value(0x60), filter));
}

} // namespace

void TForm1::btnCalc1Click(Button*)
{
    calculateInto(*this, *NF1A1, *NF1A2);
}

void TForm1::btnCalc2Click(Button*)
{
    calculateInto(*this, *NF2A1, *NF2A2);
}

void TForm1::bNFilter1Click(Button*)
{
    updateFilter(*this, vexo::notchFilters[0], *NF1A1, *NF1A2);
}

void TForm1::bNFilter2Click(Button*)
{
    updateFilter(*this, vexo::notchFilters[1], *NF2A1, *NF2A2);
}
